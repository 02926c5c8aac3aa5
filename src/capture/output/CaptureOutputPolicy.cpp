#include "capture/output/CaptureOutputPolicy.h"

#include "platform/StandardFolders.h"
#include "platform/SystemLog.h"
#include "shared/build/BuildTarget.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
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

// Gives the finished file its name without replacing anything there.
// Returns 0, or the errno of the failure.
int commitWithoutReplacing(const QByteArray& from, const QByteArray& to) {
    if (::link(from.constData(), to.constData()) == 0)
        return 0;
    const int linkError = errno;
    if (linkError == EEXIST || linkError == EXDEV)
        return linkError;
    // Some file systems have no hard links; renaming exclusively does the same there.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    return errno;
}

// Links (or renames) the file to the name or the first free numbered name in the folder.
// After a link the file also keeps its old name. None, with the errno in `error`, on failure.
std::optional<QString> commitUnderFreeName(const QString& from, const QString& folder,
                                           const QString& fileName, int& error) {
    const QByteArray fromPath = QFile::encodeName(from);
    for (int number = 1; number <= maxNumberedNames; ++number) {
        const QString target = folder + "/" + numberedName(fileName, number);
        error = commitWithoutReplacing(fromPath, QFile::encodeName(target));
        if (error == EEXIST)
            continue;
        if (error != 0)
            return std::nullopt;
        return target;
    }
    error = EEXIST;
    return std::nullopt;
}

// Puts the file's data on disk before it gets its name, and makes it readable like any
// file the user saves (temporary files start private).
bool settle(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced && QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                     QFile::ReadOther);
}

bool copyFile(const QString& source, const QString& path) {
    QFile in(source);
    QFile out(path);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 read = in.read(buffer.data(), buffer.size());
        if (read < 0)
            return false;
        if (read == 0)
            return out.flush();
        if (out.write(buffer.constData(), read) != read)
            return false;
    }
}

} // namespace

QString CaptureOutputPolicy::screenshotFilename(const QDateTime& date, const BuildTarget& target,
                                                const QString& ext) {
    const QString stamp =
        QLocale::c().toString(date.toLocalTime(), QStringLiteral("yyyy-MM-dd 'at' HH.mm.ss"));
    return target.displayName() + QStringLiteral(" Screenshot ") + stamp + "." + ext;
}

bool CaptureOutputPolicy::isOwnCaptureFileName(const QString& fileName, const BuildTarget& target) {
    static const QString stamp =
        QStringLiteral(R"( \d{4}-\d{2}-\d{2} at \d{2}\.\d{2}\.\d{2}(?: \([1-9]\d*\))?\.)");
    const QString product = QRegularExpression::escape(target.displayName());
    // Screenshots (scroll captures too) are PNG; recordings MOV, MP4 or GIF; audio M4A.
    const QRegularExpression pattern(
        QStringLiteral("^%1(?: Screenshot%2png| Recording%2(?:mov|mp4|gif)| Audio%2m4a)$")
            .arg(product, stamp));
    return pattern.match(fileName).hasMatch();
}

QString CaptureOutputPolicy::picturesFolder(const BuildTarget& target) {
    const QString folder = QDir::cleanPath(StandardFolders::pictures() + "/" + target.displayName());
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        throw CaptureFolderError(QStringLiteral("could not create %1").arg(folder).toStdString());
    return folder;
}

std::optional<QString> CaptureOutputPolicy::writeExclusively(const QByteArray& data, const QString& folder,
                                                             const QString& fileName, QString* reason) {
    QString writeError;
    auto written = writeExclusively(
        folder, fileName,
        [&data, &writeError](const QString& path) {
            QFile file(path);
            errno = 0;
            const bool whole = file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                               file.write(data) == data.size() && file.flush();
            // The system's own word first: after a short write (a full disk, a size limit) the
            // file knows only that it failed.
            if (!whole)
                writeError = errno != 0 ? qt_error_string(errno) : file.errorString();
            return whole;
        },
        reason);
    if (!written && reason && !writeError.isEmpty())
        *reason = writeError;
    return written;
}

std::optional<QString> CaptureOutputPolicy::writeExclusively(const QString& folder, const QString& fileName,
                                                             const std::function<bool(const QString&)>& write,
                                                             QString* reason) {
    const auto fail = [reason](const QString& why) -> std::optional<QString> {
        if (reason)
            *reason = why;
        return std::nullopt;
    };
    // Writers that go by the extension (muxers, image writers) see the final one.
    const QString suffix = QFileInfo(fileName).suffix();
    QTemporaryFile temporary(folder + QStringLiteral("/.capture-XXXXXX.part") +
                             (suffix.isEmpty() ? QString() : "." + suffix));
    if (!temporary.open())
        return fail(temporary.errorString());
    temporary.close();
    // The temporary object removes its name on every way out: a failure leaves nothing.
    const QString path = temporary.fileName();
    if (!write(path))
        return fail({});
    if (!settle(path))
        return fail(qt_error_string(errno));
    int error = 0;
    auto named = commitUnderFreeName(path, folder, fileName, error);
    if (!named)
        return fail(qt_error_string(error));
    return named;
}

std::optional<QString> CaptureOutputPolicy::moveExclusively(const QString& source, const QString& folder,
                                                            const QString& fileName) {
    if (!settle(source))
        return std::nullopt;
    int error = 0;
    if (auto target = commitUnderFreeName(source, folder, fileName, error)) {
        // After a link the source name remains; after an exclusive rename it is gone already.
        QFile::remove(source);
        return target;
    }
    if (error != EXDEV)
        return std::nullopt;
    auto target =
        writeExclusively(folder, fileName, [&source](const QString& path) { return copyFile(source, path); });
    if (target)
        QFile::remove(source);
    return target;
}

CaptureFileOutcome CaptureOutputPolicy::writePNGToDisk(const QByteArray& png, const QDateTime& date,
                                                       const BuildTarget& target, PreferencesStore& defaults,
                                                       const CaptureFileSystem& fileSystem) {
    try {
        return CaptureSaveFolder::captures().withFolder(defaults, fileSystem, [&](const QString& folder) {
            QString reason;
            if (auto path = writeExclusively(
                    png, folder, screenshotFilename(date, target, QStringLiteral("png")), &reason))
                return CaptureFileOutcome(std::move(path));
            return CaptureFileOutcome::failed(folder, reason);
        });
    } catch (const CaptureFolderError& error) {
        // The message names the folder that could not be made.
        return CaptureFileOutcome::failed({}, QString::fromUtf8(error.what()));
    }
}
