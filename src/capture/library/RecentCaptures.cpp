#include "capture/library/RecentCaptures.h"

#include "capture/card/CaptureDeletion.h"
#include "capture/output/CaptureOutputPolicy.h"
#include "platform/ClipboardTypes.h"
#include "shared/build/BuildTarget.h"
#include "shared/services/ByteCount.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSet>
#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

QString pathExtension(const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1);
}

bool isMediaExtension(const QString& extension) {
    return ClipboardTypes::isImageFileExtension(extension) ||
           ClipboardTypes::isVideoFileExtension(extension) || ClipboardTypes::isAudioFileExtension(extension);
}

QDateTime modificationTime(const struct stat& info) {
    const qint64 milliseconds = qint64(info.st_mtim.tv_sec) * 1000 + qint64(info.st_mtim.tv_nsec) / 1000000;
    return QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::UTC);
}

void sortNewestFirst(QList<RecentCaptureEntry>& entries) {
    std::stable_sort(
        entries.begin(), entries.end(),
        [](const RecentCaptureEntry& a, const RecentCaptureEntry& b) { return a.addedAt > b.addedAt; });
}

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

// A regular file, not through a link.
bool isRegularFile(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

QString RecentCaptureEntry::displayName() const {
    return url.fileName();
}

bool RecentCaptureEntry::isVideo() const {
    return ClipboardTypes::isVideoFileExtension(pathExtension(url.fileName()));
}

bool RecentCaptureEntry::isAudio() const {
    return ClipboardTypes::isAudioFileExtension(pathExtension(url.fileName()));
}

QString RecentCaptureEntry::formattedSize() const {
    return ByteCount::format(byteSize);
}

QDateTime RecentCaptureEntry::distantPast() {
    static const QDateTime past(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
    return past;
}

RecentCaptures::RecentCaptures(PreferencesStore& defaults, Clock clock, CaptureFileSystem fileSystem)
    : defaults_(defaults),
      clock_(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTimeUtc(); })),
      fileSystem_(std::move(fileSystem)) {}

void RecentCaptures::record(const QUrl& fileURL) {
    qint64 size = 0;
    struct stat info {};
    if (::stat(QFile::encodeName(fileURL.toLocalFile()).constData(), &info) == 0)
        size = info.st_size;
    QList<Entry> next = entries_;
    next.removeIf([&](const Entry& entry) { return entry.url == fileURL; });
    next.append(Entry{fileURL, clock_(), size});
    publish(trimmed(std::move(next)));
    if (onRecorded)
        onRecorded();
}

QString RecentCaptures::folderURL() const {
    return CaptureSaveFolder::captures().configuredURL(defaults_, fileSystem_);
}

QStringList RecentCaptures::captureFolders(const BuildTarget& target) const {
    QStringList candidates{folderURL()};
    try {
        candidates.append(CaptureOutputPolicy::picturesFolder(target));
    } catch (const CaptureFolderError&) {
    }
    QStringList folders;
    QSet<QString> seen;
    for (const QString& candidate : candidates) {
        const QString standardized = QDir::cleanPath(QDir(candidate).absolutePath());
        if (seen.contains(standardized))
            continue;
        seen.insert(standardized);
        folders.append(candidate);
    }
    return folders;
}

QList<RecentCaptures::Entry> RecentCaptures::scanFolder(const QString& folder, const StatFunction& statItem) {
    QList<Entry> found;
    const std::unique_ptr<DIR, DirCloser> dir(::opendir(QFile::encodeName(folder).constData()));
    if (!dir)
        return found;
    const int folderFd = ::dirfd(dir.get());
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    while (const dirent* item = ::readdir(dir.get())) {
        if (item->d_name[0] == '.')
            continue;
        // Only regular files are captures: no folders named like images, no links.
        if (item->d_type != DT_REG && item->d_type != DT_UNKNOWN)
            continue;
        const QString name = QFile::decodeName(item->d_name);
        if (!isMediaExtension(pathExtension(name)))
            continue;
        struct stat info {};
        const bool read = statItem ? statItem(folderFd, item->d_name, &info) == 0
                                   : ::fstatat(folderFd, item->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0;
        if (read && !S_ISREG(info.st_mode))
            continue;
        if (!read && item->d_type != DT_REG)
            continue;
        found.append(Entry{QUrl::fromLocalFile(prefix + name),
                           read ? modificationTime(info) : Entry::distantPast(),
                           read ? qint64(info.st_size) : 0});
    }
    return found;
}

void RecentCaptures::loadFromDisk(const BuildTarget& target) {
    QList<Entry> found;
    for (const QString& folder : captureFolders(target))
        found.append(scanFolder(folder, statItem));
    publish(trimmed(std::move(found)));
}

void RecentCaptures::pruneMissing() {
    QList<Entry> kept = entries_;
    kept.removeIf([](const Entry& entry) { return !QFileInfo::exists(entry.url.toLocalFile()); });
    publish(std::move(kept));
}

QList<RecentCaptures::Entry> RecentCaptures::trimmed(QList<Entry> entries) {
    sortNewestFirst(entries);
    if (entries.size() > limit)
        entries.resize(limit);
    return entries;
}

QList<RecentCaptures::Entry> RecentCaptures::excess(QList<Entry> entries, qint64 limit) {
    if (limit < 1 || limit >= entries.size())
        return {};
    sortNewestFirst(entries);
    return entries.mid(qsizetype(limit));
}

int RecentCaptures::enforceRetentionLimit(qint64 limit) {
    if (limit < 1)
        return 0;
    // Only files our own writers named count and go: the save folder may be one the user
    // keeps photos in.
    const BuildTarget target = BuildTarget::current();
    QSet<QString> folders;
    for (const QString& folder : captureFolders(target))
        folders.insert(QDir::cleanPath(QDir(folder).absolutePath()));
    QList<Entry> own = entries_;
    own.removeIf([&](const Entry& entry) {
        const QFileInfo file(entry.url.toLocalFile());
        return !CaptureOutputPolicy::isOwnCaptureFileName(file.fileName(), target) ||
               !folders.contains(QDir::cleanPath(file.absolutePath())) || !isRegularFile(file.filePath());
    });
    const QList<Entry> over = excess(std::move(own), limit);
    if (over.isEmpty())
        return 0;
    QList<QUrl> urls;
    for (const Entry& entry : over)
        urls.append(entry.url);
    CaptureDeletion::trashWithoutAsking(urls, [weak = QPointer<RecentCaptures>(this)](bool) {
        if (weak)
            weak->rescanAfterTrash({});
    });
    return int(urls.size());
}

void RecentCaptures::clearAll(std::function<void(int)> completion) {
    QList<QUrl> urls;
    for (const Entry& entry : entries_)
        urls.append(entry.url);
    if (urls.isEmpty()) {
        completion(0);
        return;
    }
    const int count = int(urls.size());
    CaptureDeletion::trashWithoutAsking(
        urls, [weak = QPointer<RecentCaptures>(this), count, completion = std::move(completion)](bool) {
            if (weak) {
                weak->rescanAfterTrash([completion, count] { completion(count); });
                return;
            }
            completion(count);
        });
}

// The rescan waits for the main loop's next turn, after the work under way.
void RecentCaptures::rescanAfterTrash(std::function<void()> then) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [weak = QPointer<RecentCaptures>(this), then = std::move(then)] {
            if (weak)
                weak->loadFromDisk(BuildTarget::current());
            if (then)
                then();
        },
        Qt::QueuedConnection);
}

void RecentCaptures::publish(QList<Entry> entries) {
    entries_ = std::move(entries);
    emit entriesChanged();
}
