#include "shared/services/CaptureSaveFolder.h"

#include "platform/PreferencesStore.h"
#include "platform/StandardFolders.h"
#include "platform/SystemLog.h"
#include "shared/build/BuildTarget.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Creates the directory with its parents; an existing directory counts as success.
std::optional<QString> createDirectory(const QString& path) {
    const QFileInfo info(path);
    if (info.isDir())
        return std::nullopt;
    if (info.exists())
        return QStringLiteral("a file is in the way");
    if (!QDir().mkpath(path))
        return QStringLiteral("the folder could not be created");
    return std::nullopt;
}

} // namespace

CaptureFileSystem CaptureFileSystem::standard() {
    return {[]() -> std::optional<QString> { return StandardFolders::pictures(); }, QDir::homePath()};
}

const CaptureSaveFolder& CaptureSaveFolder::captures() {
    static const CaptureSaveFolder folder{
        QStringLiteral("capture.saveFolderBookmark"), QStringLiteral("capture.saveFolder"),
        [](const CaptureFileSystem& fileSystem) {
            const std::optional<QString> pictures =
                fileSystem.picturesDirectory ? fileSystem.picturesDirectory() : std::nullopt;
            const QString base =
                pictures && !pictures->isEmpty() ? *pictures : fileSystem.homeDirectory + "/Pictures";
            return QDir::cleanPath(base + "/" + BuildTarget::current().captureFolderName());
        }};
    return folder;
}

QString CaptureSaveFolder::defaultURL(const CaptureFileSystem& fileSystem) const {
    return defaultFolder(fileSystem);
}

QString CaptureSaveFolder::createdDefaultURL(const CaptureFileSystem& fileSystem) const {
    const QString url = defaultURL(fileSystem);
    if (const auto error = createDirectory(url))
        throw CaptureFolderError(QStringLiteral("%1: %2").arg(url, *error).toStdString());
    return url;
}

std::optional<QByteArray> CaptureSaveFolder::bookmarkData(const QString& folder) {
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder))
        return std::nullopt;
    return QDir::cleanPath(folder).toUtf8();
}

std::optional<QString> CaptureSaveFolder::resolveBookmark(const QByteArray& data) {
    const QString path = QString::fromUtf8(data);
    if (path.isEmpty() || !QDir::isAbsolutePath(path) || path.contains(QChar(0)))
        return std::nullopt;
    return QDir::cleanPath(path);
}

void CaptureSaveFolder::migrateLegacyPathIfNeeded(PreferencesStore& defaults,
                                                  const CaptureFileSystem& fileSystem) const {
    const std::optional<QString> legacy = defaults.stringForKey(legacyPathKey);
    if (!legacy || legacy->isEmpty())
        return;
    if (defaults.dataForKey(bookmarkKey)) {
        defaults.removeObject(legacyPathKey);
        return;
    }
    QString path = *legacy;
    if (path == QStringLiteral("~") || path.startsWith(QStringLiteral("~/")))
        path = fileSystem.homeDirectory + path.mid(1);
    if (const auto data = bookmarkData(path))
        defaults.setData(bookmarkKey, *data);
    else
        consoleLine(QStringLiteral("could not migrate ") + bookmarkKey + QStringLiteral(" folder ") + path +
                    QStringLiteral(" to a bookmark"));
    // A legacy path is tried once; the default applies when it could not be kept.
    defaults.removeObject(legacyPathKey);
}

QString CaptureSaveFolder::configuredURL(PreferencesStore& defaults,
                                         const CaptureFileSystem& fileSystem) const {
    migrateLegacyPathIfNeeded(defaults, fileSystem);
    if (const auto data = defaults.dataForKey(bookmarkKey))
        if (const auto folder = resolveBookmark(*data))
            return *folder;
    return defaultURL(fileSystem);
}

bool CaptureSaveFolder::hasCustomFolder(PreferencesStore& defaults) const {
    migrateLegacyPathIfNeeded(defaults, CaptureFileSystem::standard());
    return defaults.dataForKey(bookmarkKey).has_value();
}

bool CaptureSaveFolder::setFolder(const QString& folder, PreferencesStore& defaults) const {
    const auto data = bookmarkData(folder);
    if (!data) {
        consoleLine(QStringLiteral("could not bookmark ") + bookmarkKey + QStringLiteral(" folder ") +
                    folder + QStringLiteral("; keeping previous choice"));
        return false;
    }
    defaults.setData(bookmarkKey, *data);
    defaults.removeObject(legacyPathKey);
    return true;
}

void CaptureSaveFolder::reset(PreferencesStore& defaults) const {
    defaults.removeObject(bookmarkKey);
    defaults.removeObject(legacyPathKey);
}

CaptureSaveFolder::Access CaptureSaveFolder::beginAccess(PreferencesStore& defaults,
                                                         const CaptureFileSystem& fileSystem) const {
    migrateLegacyPathIfNeeded(defaults, fileSystem);
    if (const auto data = defaults.dataForKey(bookmarkKey)) {
        // An unresolvable bookmark is left in place and the default is used silently.
        if (const auto folder = resolveBookmark(*data)) {
            const auto error = createDirectory(*folder);
            if (!error)
                return {*folder, nullptr};
            consoleLine(QStringLiteral("configured folder unusable (") + *folder + QStringLiteral("): ") +
                        *error + QStringLiteral("; falling back to the default"));
        }
    }
    return {createdDefaultURL(fileSystem), nullptr};
}
