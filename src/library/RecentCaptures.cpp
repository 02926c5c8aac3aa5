#include "library/RecentCaptures.h"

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
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <span>
#include <sys/stat.h>
#include <vector>

namespace {

QString pathExtension(const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1);
}

bool isMediaExtension(const QString& extension) {
    return ClipboardTypes::isImageFileExtension(extension) ||
           ClipboardTypes::isVideoFileExtension(extension) || ClipboardTypes::isAudioFileExtension(extension);
}

qint64 millisecondsOf(const struct stat& info) {
    return qint64(info.st_mtim.tv_sec) * 1000 + qint64(info.st_mtim.tv_nsec) / 1000000;
}

void sortNewestFirst(QList<RecentCaptureEntry>& entries) {
    std::stable_sort(
        entries.begin(), entries.end(),
        [](const RecentCaptureEntry& a, const RecentCaptureEntry& b) { return a.addedAt > b.addedAt; });
}

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

// The media extensions in lower case, as bytes, for a scan that looks at raw names; the
// longest one bounds what is worth looking up.
struct MediaExtensions {
    QSet<QByteArray> names;
    qsizetype longest = 0;
};

const MediaExtensions& mediaExtensions() {
    static const MediaExtensions extensions = [] {
        MediaExtensions made;
        for (const QSet<QString>* set :
             {&ClipboardTypes::imageFileExtensions(), &ClipboardTypes::videoFileExtensions(),
              &ClipboardTypes::audioFileExtensions()})
            for (const QString& extension : *set) {
                made.names.insert(extension.toLower().toUtf8());
                made.longest = std::max(made.longest, extension.size());
            }
        return made;
    }();
    return extensions;
}

// Whether a raw file name ends in a media extension, letter case aside. Names are read
// as bytes so that the many files that are no captures cost no decoding; an extension
// with bytes beyond ASCII is decoded and judged like any other name.
bool hasMediaExtension(const char* name, size_t length) {
    const char* dot = static_cast<const char*>(::memrchr(name, '.', length));
    if (!dot || dot + 1 == name + length)
        return false;
    const QByteArray extension = QByteArray::fromRawData(dot + 1, qsizetype(name + length - (dot + 1)));
    const auto decoded = [&] { return isMediaExtension(QFile::decodeName(extension)); };
    char lower[16];
    if (size_t(extension.size()) > sizeof lower)
        return decoded();
    for (qsizetype i = 0; i < extension.size(); ++i) {
        const auto byte = static_cast<unsigned char>(extension[i]);
        if (byte >= 0x80)
            return decoded();
        lower[i] = char(byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte);
    }
    const MediaExtensions& media = mediaExtensions();
    return extension.size() <= media.longest &&
           media.names.contains(QByteArray::fromRawData(lower, extension.size()));
}

// A regular file, not through a link.
bool isRegularFile(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

// The path of a raw name in the folder, made in one piece: the URL made from it then
// shares its text.
QString pathIn(const QString& prefix, const char* name, size_t length) {
    const bool ascii = std::all_of(name, name + length, [](char byte) { return (byte & 0x80) == 0; });
    if (!ascii)
        return prefix + QFile::decodeName(QByteArray(name, qsizetype(length)));
    QString path;
    path.reserve(prefix.size() + qsizetype(length));
    path.append(prefix);
    path.append(QLatin1StringView(name, qsizetype(length)));
    return path;
}

// A media file a scan found, before anything of Qt is made for it.
struct FoundFile {
    // Milliseconds since the epoch; distantPast's when the file could not be read.
    qint64 modified = 0;
    bool dated = false;
    qint64 size = 0;
    // Its name in the listing's name bytes.
    qsizetype nameAt = 0;
    qsizetype nameLength = 0;
};

struct FolderListing {
    QByteArray names;
    std::vector<FoundFile> files;
};

// The media files directly in the folder: regular files only, hidden names skipped, in the
// folder's own order. Nothing per file but its bytes: most files of a full folder are cut
// from the list, and a scan's cost is mostly the memory it touches.
FolderListing listFolder(const QString& folder, const RecentCaptures::StatFunction& statItem) {
    FolderListing listing;
    const std::unique_ptr<DIR, DirCloser> dir(::opendir(QFile::encodeName(folder).constData()));
    if (!dir)
        return listing;
    const int folderFd = ::dirfd(dir.get());
    const qint64 distantPast = RecentCaptureEntry::distantPast().toMSecsSinceEpoch();
    while (const dirent* item = ::readdir(dir.get())) {
        if (item->d_name[0] == '.')
            continue;
        // Only regular files are captures: no folders named like images, no links.
        if (item->d_type != DT_REG && item->d_type != DT_UNKNOWN)
            continue;
        const size_t length = std::strlen(item->d_name);
        if (!hasMediaExtension(item->d_name, length))
            continue;
        struct stat info {};
        const bool read = statItem ? statItem(folderFd, item->d_name, &info) == 0
                                   : ::fstatat(folderFd, item->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0;
        if (read && !S_ISREG(info.st_mode))
            continue;
        if (!read && item->d_type != DT_REG)
            continue;
        listing.files.push_back({read ? millisecondsOf(info) : distantPast, read,
                                 read ? qint64(info.st_size) : 0, listing.names.size(), qsizetype(length)});
        listing.names.append(item->d_name, qsizetype(length));
    }
    return listing;
}

QList<RecentCaptureEntry> entriesOf(const QString& folder, const FolderListing& listing,
                                    std::span<const FoundFile> files) {
    QList<RecentCaptureEntry> entries;
    entries.reserve(qsizetype(files.size()));
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    for (const FoundFile& file : files)
        entries.append(
            RecentCaptureEntry{QUrl::fromLocalFile(pathIn(prefix, listing.names.constData() + file.nameAt,
                                                          size_t(file.nameLength))),
                               file.dated ? QDateTime::fromMSecsSinceEpoch(file.modified, Qt::UTC)
                                          : RecentCaptureEntry::distantPast(),
                               file.size});
    return entries;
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
    const FolderListing listing = listFolder(folder, statItem);
    return entriesOf(folder, listing, listing.files);
}

QList<RecentCaptures::Entry> RecentCaptures::scanNewest(const QString& folder, qsizetype count,
                                                        const StatFunction& statItem) {
    FolderListing listing = listFolder(folder, statItem);
    std::stable_sort(listing.files.begin(), listing.files.end(),
                     [](const FoundFile& a, const FoundFile& b) { return a.modified > b.modified; });
    const auto kept =
        std::span(listing.files).first(size_t(std::clamp<qsizetype>(count, 0, listing.files.size())));
    return entriesOf(folder, listing, kept);
}

void RecentCaptures::loadFromDisk(const BuildTarget& target) {
    // The newest `limit` of each folder hold the newest `limit` of all.
    QList<Entry> found;
    for (const QString& folder : captureFolders(target))
        found.append(scanNewest(folder, limit, statItem));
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
    const bool changed = entries != entries_;
    entries_ = std::move(entries);
    emit entriesChanged();
    if (changed && onEntriesChanged)
        onEntriesChanged();
}
