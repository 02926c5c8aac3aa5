#include "annotation/render/MosaicEngine.h"
#include "annotation/AnnotationMath.h"
#include "annotation/render/ImageFilters.h"
#include <cmath>

MosaicEngine::MosaicEngine(QImage base)
    : m_baseImage(std::move(base)), m_base(m_baseImage.convertToFormat(QImage::Format_ARGB32_Premultiplied)) {
}

double MosaicEngine::pixelKey(double blockSize) {
    const double key = AnnotationMath::rounded(blockSize);
    if (!(key >= 1))
        return 1;
    return std::min(key, maximumBlockSize);
}

double MosaicEngine::blurKey(double radius) {
    const double key = AnnotationMath::rounded(radius);
    if (!(key >= 0))
        return 0;
    return std::min(key, ImageFilters::maximumSigma);
}

void MosaicEngine::store(QHash<double, QImage>& cache, double key, const QImage& image) {
    qint64 bytes = image.sizeInBytes();
    for (const QImage& held : std::as_const(cache))
        bytes += held.sizeInBytes();
    if (cache.size() > maximumEntries - 1 || bytes > cacheByteLimit)
        cache.clear();
    cache.insert(key, image);
}

std::optional<QImage> MosaicEngine::pixelated(double blockSize) {
    const double key = pixelKey(blockSize);
    if (const auto found = m_pixelCache.constFind(key); found != m_pixelCache.cend())
        return *found;
    if (m_base.isNull())
        return std::nullopt;
    ++m_filterRuns;
    QImage image = ImageFilters::pixelated(m_base, int(key));
    if (image.isNull())
        return std::nullopt;
    store(m_pixelCache, key, image);
    return image;
}

std::optional<QImage> MosaicEngine::blurred(double radius) {
    const double key = blurKey(radius);
    if (const auto found = m_blurCache.constFind(key); found != m_blurCache.cend())
        return *found;
    if (m_base.isNull())
        return std::nullopt;
    ++m_filterRuns;
    QImage image = ImageFilters::copied(m_base);
    if (image.isNull())
        return std::nullopt;
    ImageFilters::gaussianBlur(image, key);
    store(m_blurCache, key, image);
    return image;
}
