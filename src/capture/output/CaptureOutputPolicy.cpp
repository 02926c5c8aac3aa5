#include "capture/output/CaptureOutputPolicy.h"

#include "platform/StandardFolders.h"
#include "platform/SystemLog.h"
#include "shared/build/BuildTarget.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryFile>
#include <cerrno>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace {

constexpr int maxNumberedNames = 10000;

QString numberedName(const QString& fileName, int number) {
    if (number == 1)
        return fileName;
    const QFileInfo info(fileName);
    const QString suffix = info.suffix(); // the stamp itself holds dots
    const QString stem = suffix.isEmpty() ? fileName : fileName.left(fileName.size() - suffix.size() - 1);
    const QString numbered = stem + QStringLiteral(" (%1)").arg(number);
    return suffix.isEmpty() ? numbered : numbered + "." + suffix;
}

// Gives the finished temporary file its name without replacing anything there.
// Returns 0, or the errno of the failure.
int commitWithoutReplacing(const QByteArray& from, const QByteArray& to) {
    if (::link(from.constData(), to.constData()) == 0)
        return 0;
    const int linkError = errno;
    if (linkError == EEXIST)
        return EEXIST;
    // Some file systems have no hard links; renaming exclusively does the same there.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    return errno;
}

} // namespace

QString CaptureOutputPolicy::screenshotFilename(const QDateTime& date, const BuildTarget& target,
                                                const QString& ext) {
    const QString stamp =
        QLocale::c().toString(date.toLocalTime(), QStringLiteral("yyyy-MM-dd 'at' HH.mm.ss"));
    return target.displayName() + QStringLiteral(" Screenshot ") + stamp + "." + ext;
}

QString CaptureOutputPolicy::picturesFolder(const BuildTarget& target) {
    const QString folder = QDir::cleanPath(StandardFolders::pictures() + "/" + target.displayName());
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        throw CaptureFolderError(QStringLiteral("could not create %1").arg(folder).toStdString());
    return folder;
}

std::optional<QString> CaptureOutputPolicy::writeExclusively(const QByteArray& data, const QString& folder,
                                                             const QString& fileName) {
    QTemporaryFile temporary(folder + QStringLiteral("/.capture-XXXXXX.part"));
    if (!temporary.open())
        return std::nullopt;
    if (temporary.write(data) != data.size() || !temporary.flush() || ::fsync(temporary.handle()) != 0)
        return std::nullopt;
    // Readable like any file the user saves; the temporary file starts private.
    temporary.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    const QByteArray temporaryPath = QFile::encodeName(temporary.fileName());
    for (int number = 1; number <= maxNumberedNames; ++number) {
        const QString target = folder + "/" + numberedName(fileName, number);
        const int error = commitWithoutReplacing(temporaryPath, QFile::encodeName(target));
        if (error == EEXIST)
            continue;
        if (error != 0)
            return std::nullopt;
        // After a link the temporary name still exists and goes with the object.
        return target;
    }
    return std::nullopt;
}

std::optional<QString> CaptureOutputPolicy::writePNGToDisk(const QByteArray& png, const QDateTime& date,
                                                           const BuildTarget& target,
                                                           PreferencesStore& defaults,
                                                           const CaptureFileSystem& fileSystem) {
    try {
        return CaptureSaveFolder::captures().withFolder(defaults, fileSystem, [&](const QString& folder) {
            return writeExclusively(png, folder, screenshotFilename(date, target, QStringLiteral("png")));
        });
    } catch (const CaptureFolderError&) {
        return std::nullopt;
    }
}
