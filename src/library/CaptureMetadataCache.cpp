#include "library/CaptureMetadataCache.h"

#include "platform/MediaDecoders.h"
#include "shared/recording/RecordingDestination.h"

#include <QFutureWatcher>
#include <QImageReader>
#include <QtConcurrent>
#include <cmath>

std::optional<QString> CaptureMetadataCache::Metadata::summary() const {
    if (duration)
        return RecordingDestination::durationString(*duration);
    if (pixelSize)
        return QStringLiteral("%1 \u00d7 %2")
            .arg(qint64(std::trunc(pixelSize->width())))
            .arg(qint64(std::trunc(pixelSize->height())));
    return std::nullopt;
}

CaptureMetadataCache::CaptureMetadataCache(MediaDecoders& decoders, QObject* parent)
    : QObject(parent), decoders_(decoders) {}

std::optional<CaptureMetadataCache::Metadata> CaptureMetadataCache::metadata(const QUrl& url) const {
    const auto found = byURL_.constFind(url);
    if (found == byURL_.cend())
        return std::nullopt;
    return *found;
}

void CaptureMetadataCache::load(const RecentCaptureEntry& entry) {
    const QUrl url = entry.url;
    if (byURL_.contains(url) || inFlight_.contains(url))
        return;
    inFlight_.insert(url);
    const bool isTimeBased = entry.isVideo() || entry.isAudio();
    auto* watcher = new QFutureWatcher<Metadata>(this);
    connect(watcher, &QFutureWatcher<Metadata>::finished, this, [this, watcher, url] {
        byURL_.insert(url, watcher->result());
        inFlight_.remove(url);
        watcher->deleteLater();
        emit changed(url);
    });
    MediaDecoders* decoders = &decoders_;
    watcher->setFuture(
        QtConcurrent::run([url, isTimeBased, decoders] { return read(url, isTimeBased, *decoders); }));
}

void CaptureMetadataCache::remove(const QUrl& url) {
    if (byURL_.remove(url))
        emit changed(url);
}

CaptureMetadataCache::Metadata CaptureMetadataCache::read(const QUrl& url, bool isTimeBased,
                                                          MediaDecoders& decoders) {
    Metadata metadata;
    const QString path = url.toLocalFile();
    if (isTimeBased) {
        const MediaTimeline timeline = decoders.timeline(path);
        if (timeline.durationSeconds && std::isfinite(*timeline.durationSeconds))
            metadata.duration = timeline.durationSeconds;
        if (timeline.videoSize && timeline.videoSize->width() > 0)
            metadata.pixelSize = timeline.videoSize;
        return metadata;
    }
    // The header only, as stored: no orientation applied, no pixels decoded.
    QImageReader reader(path);
    reader.setAutoTransform(false);
    const QSize size = reader.size();
    if (size.isValid())
        metadata.pixelSize = QSizeF(size);
    return metadata;
}
