#include "shared/services/PrivateTemporaryFolder.h"

#include "platform/StandardFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <unistd.h>

namespace {
constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ExeOwner | QFileDevice::ReadUser |
                                               QFileDevice::WriteUser | QFileDevice::ExeUser;
constexpr QFileDevice::Permissions othersAccess = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                  QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                  QFileDevice::WriteOther | QFileDevice::ExeOther;
} // namespace

PrivateTemporaryFolder::PrivateTemporaryFolder(QString path) : path_(std::move(path)) {}

QString PrivateTemporaryFolder::inRuntimeFolder(const QString& name) {
    // Qt checks that the runtime folder belongs to this user and is 0700.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        return {};
    return QDir(runtime).filePath(name);
}

QString PrivateTemporaryFolder::inCacheFolder(const QString& displayName, const QString& name) {
    const QString caches = StandardFolders::caches(displayName);
    if (caches.isEmpty() || !QDir::isAbsolutePath(caches))
        return {};
    return QDir(caches).filePath(name);
}

QString PrivateTemporaryFolder::sanitizedExtension(const QString& extension) {
    QString result;
    for (const QChar c : extension) {
        if (result.size() == maximumExtensionLength)
            break;
        if (c.unicode() < 128 && c.isLetterOrNumber())
            result.append(c);
    }
    return result;
}

bool PrivateTemporaryFolder::prepare() {
    if (path_.isEmpty())
        return false;
    QFileInfo info(path_);
    if (!info.exists() && !info.isSymLink()) {
        // The cache folder may not exist yet; the runtime folder always does.
        const QString parent = info.absolutePath();
        if (!QFileInfo::exists(parent) && !QDir().mkpath(parent))
            return false;
        // A recording starting at the same moment may make it first: then it is checked
        // below like any folder found.
        if (!QDir().mkdir(path_, ownerOnly) && !QFileInfo::exists(path_))
            return false;
        info.refresh();
    }
    if (info.isSymLink() || !info.isDir() || info.ownerId() != static_cast<uint>(::geteuid()))
        return false;
    if (info.permissions() & othersAccess)
        return QFile::setPermissions(path_, ownerOnly);
    return true;
}

std::optional<QString> PrivateTemporaryFolder::writeNewFile(const QString& fileName, const QByteArray& data) {
    if (fileName.isEmpty() || fileName.contains(u'/') || fileName == u"." || fileName == u"..")
        return std::nullopt;
    const QString filePath = QDir(path_).filePath(fileName);
    QFile file(filePath);
    // NewOnly refuses any existing entry, a symbolic link included.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return std::nullopt;
    ownFiles_.append(filePath);
    if (file.write(data) != data.size() || !file.flush()) {
        file.close();
        QFile::remove(filePath);
        ownFiles_.removeAll(filePath);
        return std::nullopt;
    }
    file.close();
    return filePath;
}

std::optional<QString> PrivateTemporaryFolder::reserveNewFile(const QString& fileName) {
    if (fileName.isEmpty() || fileName.contains(u'/') || fileName == u"." || fileName == u"..")
        return std::nullopt;
    const QString filePath = QDir(path_).filePath(fileName);
    QFile file(filePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return std::nullopt;
    file.close();
    ownFiles_.append(filePath);
    return filePath;
}

void PrivateTemporaryFolder::removeOwnFiles() {
    for (const QString& filePath : std::as_const(ownFiles_))
        QFile::remove(filePath);
    ownFiles_.clear();
    // Succeeds only when nothing else is left in it.
    QDir().rmdir(path_);
}
