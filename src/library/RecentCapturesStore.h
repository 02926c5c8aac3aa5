#pragma once
// The recent-captures list as the application sees it: the delivery records into it, the
// tray lists it, the retention limit trims it. RecentCaptures implements it.
#include "capture/output/CaptureRecents.h"

#include <QDateTime>
#include <QList>
#include <QUrl>
#include <functional>

struct BuildTarget;

// One capture file of the list.
struct RecentCaptureEntry {
    QUrl url;
    // When recorded: the store's clock then; when scanned: the file's modification time,
    // or distantPast() when that could not be read.
    QDateTime addedAt;
    qint64 byteSize = 0;

    bool operator==(const RecentCaptureEntry&) const = default;

    const QUrl& id() const { return url; }
    QString displayName() const;
    bool isVideo() const;
    bool isAudio() const;
    QString formattedSize() const;

    static QDateTime distantPast();
};

class RecentCapturesStore : public CaptureRecents {
public:
    // Runs after every recorded capture.
    std::function<void()> onRecorded;
    // Runs after each change of the list: a scan that found other files, a recorded
    // capture, a file found missing.
    std::function<void()> onEntriesChanged;
    // Trashes our own captures beyond the newest `limit` (0 or less: no limit) and rescans
    // once the trash is done; returns how many were handed to the trash.
    virtual int enforceRetentionLimit(qint64 limit) = 0;
    // Replaces the list with a fresh scan of the capture folders.
    virtual void loadFromDisk(const BuildTarget& target) = 0;
    // Newest first.
    virtual QList<RecentCaptureEntry> entries() const = 0;
    // Forgets the files that no longer exist.
    virtual void pruneMissing() = 0;
};
