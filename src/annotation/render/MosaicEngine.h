#pragma once
#include <QHash>
#include <QImage>
#include <optional>

// Full-size pixellated and blurred copies of one base image, cached by strength so
// that dragging a censor region or moving its slider does not filter again. Used by
// one thread at a time; each holder owns its own engine.
class MosaicEngine {
public:
    // A canvas keeps whole filtered copies for the frames to come; a single render filters
    // only the areas its regions cover (until those add up to more than the whole image).
    enum class Use { canvas, singleRender };

    // Filtered pixels of `area`, placed at `origin` in the base image's pixels. The image
    // is null when the area lies outside the base.
    struct Patch {
        QImage image;
        QPoint origin;
    };

    // Entries per cache; the next distinct key empties the cache first.
    static constexpr int maximumEntries = 6;
    // Bytes per cache: a new copy that would pass it empties the cache first, so a
    // 5K capture keeps two copies instead of six.
    static constexpr qint64 cacheByteLimit = qint64(160) << 20;
    // Largest block size honoured (whole-number conversion stays in range).
    static constexpr double maximumBlockSize = 1 << 20;

    explicit MosaicEngine(QImage base, Use use = Use::canvas);

    const QImage& baseImage() const { return m_baseImage; }
    QRect extent() const { return m_baseImage.rect(); }

    // Nothing when the base image has no pixels.
    std::optional<QImage> pixelated(double blockSize);
    std::optional<QImage> blurred(double radius);
    // At least `area` of the same (a canvas engine gives its whole cached copy).
    std::optional<Patch> pixelated(double blockSize, const QRect& area);
    std::optional<Patch> blurred(double radius, const QRect& area);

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
    const QImage& filterInput();
    // Whether a single render should filter `area` alone, counting it if so.
    bool takesPatch(const QRect& area);

    QImage m_baseImage;
    QImage m_base; // premultiplied ARGB32, what the filters read; made on first use
    Use m_use;
    qint64 m_patchPixels = 0;
    QHash<double, QImage> m_pixelCache;
    QHash<double, QImage> m_blurCache;
    int m_filterRuns = 0;
};
