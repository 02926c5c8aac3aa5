#pragma once
// Pixel size and length of each capture file shown in the library, read once per file on
// a worker and kept in memory while the library view lives. Main thread.
#include "library/RecentCapturesStore.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QSizeF>
#include <optional>

class MediaDecoders;

class CaptureMetadataCache : public QObject {
    Q_OBJECT
public:
    struct Metadata {
        std::optional<QSizeF> pixelSize;
        std::optional<double> duration;

        bool operator==(const Metadata&) const = default;
        // The length for time-based files, else "1920 × 1080", else none.
        std::optional<QString> summary() const;
    };

    // `decoders` must outlive every read started, and be safe to use from a worker.
    explicit CaptureMetadataCache(MediaDecoders& decoders, QObject* parent = nullptr);

    // Starts reading the file unless it is read or being read; the result arrives later.
    void load(const RecentCaptureEntry& entry);
    const QHash<QUrl, Metadata>& byURL() const { return byURL_; }
    std::optional<Metadata> metadata(const QUrl& url) const;
    // Forgets a file, so that a later load reads it again.
    void remove(const QUrl& url);
    bool isReading(const QUrl& url) const { return inFlight_.contains(url); }

    // Reads one file; never fails (what cannot be read is absent). Any thread.
    static Metadata read(const QUrl& url, bool isTimeBased, MediaDecoders& decoders);

signals:
    // An entry was stored or removed.
    void changed(const QUrl& url);

private:
    MediaDecoders& decoders_;
    QHash<QUrl, Metadata> byURL_;
    QSet<QUrl> inFlight_;
};
