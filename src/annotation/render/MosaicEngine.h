#pragma once
#include <QHash>
#include <QImage>
#include <optional>

// Full-size pixellated and blurred copies of one base image, cached by strength so
// that dragging a censor region or moving its slider does not filter again. Used by
// one thread at a time; each holder owns its own engine.
class MosaicEngine {
public:
    // Entries per cache; the next distinct key empties the cache first.
    static constexpr int maximumEntries = 6;
    // Bytes per cache: a new copy that would pass it empties the cache first, so a
    // 5K capture keeps two copies instead of six.
    static constexpr qint64 cacheByteLimit = qint64(160) << 20;
    // Largest block size honoured (whole-number conversion stays in range).
    static constexpr double maximumBlockSize = 1 << 20;

    explicit MosaicEngine(QImage base);

    const QImage& baseImage() const { return m_baseImage; }
    QRect extent() const { return m_baseImage.rect(); }

    // Nothing when the base image has no pixels.
    std::optional<QImage> pixelated(double blockSize);
    std::optional<QImage> blurred(double radius);

    // The cache keys: block size rounded and raised to at least 1, radius rounded
    // and raised to at least 0.
    static double pixelKey(double blockSize);
    static double blurKey(double radius);

    int pixelCacheCount() const { return int(m_pixelCache.size()); }
    int blurCacheCount() const { return int(m_blurCache.size()); }
    bool hasPixelKey(double key) const { return m_pixelCache.contains(key); }
    int filterRuns() const { return m_filterRuns; }

private:
    static void store(QHash<double, QImage>& cache, double key, const QImage& image);

    QImage m_baseImage;
    QImage m_base; // premultiplied ARGB32, what the filters read
    QHash<double, QImage> m_pixelCache;
    QHash<double, QImage> m_blurCache;
    int m_filterRuns = 0;
};
