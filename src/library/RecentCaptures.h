#pragma once
// The one list of capture files: rebuilt from the capture folders by each scan, told of
// each delivered file in between, newest first and at most `limit` long. Main thread;
// nothing is saved.
#include "library/RecentCapturesStore.h"
#include "shared/services/CaptureSaveFolder.h"

#include <QObject>
#include <QStringList>

class PreferencesStore;
struct stat;

class RecentCaptures final : public QObject, public RecentCapturesStore {
    Q_OBJECT
public:
    using Entry = RecentCaptureEntry;
    using Clock = std::function<QDateTime()>;
    // Reads one item of an open folder without following links, as fstatat does.
    using StatFunction = std::function<int(int folderFd, const char* name, struct stat* out)>;

    static constexpr int limit = 500;

    // `defaults` holds the save-folder choice and must outlive the store.
    explicit RecentCaptures(PreferencesStore& defaults, Clock clock = {},
                            CaptureFileSystem fileSystem = CaptureFileSystem::standard());

    void record(const QUrl& fileURL) override;
    void loadFromDisk(const BuildTarget& target) override;
    void reload(const BuildTarget& target) { loadFromDisk(target); }
    void pruneMissing() override;
    int enforceRetentionLimit(qint64 limit) override;
    // Trashes every listed capture without asking, rescans, then reports how many were
    // handed to the trash (0 at once for an empty list).
    void clearAll(std::function<void(int)> completion);
    QList<Entry> entries() const override { return entries_; }

    // The configured save folder.
    QString folderURL() const;
    // The folders a scan reads: the save folder and the product's Pictures folder, once each.
    QStringList captureFolders(const BuildTarget& target) const;

    // Newest first (stable), cut to `limit`.
    static QList<Entry> trimmed(QList<Entry> entries);
    // The entries beyond the newest `limit`, newest first; none for a limit below 1.
    static QList<Entry> excess(QList<Entry> entries, qint64 limit);
    // The media files directly in the folder: regular files only, hidden names skipped.
    static QList<Entry> scanFolder(const QString& folder, const StatFunction& statItem = {});
    // The newest `count` of those, newest first (equal dates in the folder's order): what a
    // scan keeps, without making entries for the rest.
    static QList<Entry> scanNewest(const QString& folder, qsizetype count, const StatFunction& statItem = {});

    // Only tests replace it.
    StatFunction statItem;

signals:
    // Every change of the list, also one that leaves it equal.
    void entriesChanged();

private:
    void publish(QList<Entry> entries);
    void rescanAfterTrash(std::function<void()> then);

    PreferencesStore& defaults_;
    Clock clock_;
    CaptureFileSystem fileSystem_;
    QList<Entry> entries_;
};
