#include "annotation/render/MosaicEngine.h"
#include "annotation/AnnotationMath.h"
#include "annotation/render/ImageFilters.h"
#include <cmath>

MosaicEngine::MosaicEngine(QImage base, Use use) : m_baseImage(std::move(base)), m_use(use) {}

const QImage& MosaicEngine::filterInput() {
    // A document without censor regions never pays for the conversion.
    if (m_base.isNull() && !m_baseImage.isNull())
        m_base = m_baseImage.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return m_base;
}

bool MosaicEngine::takesPatch(const QRect& area) {
    if (m_use != Use::singleRender)
        return false;
    const qint64 whole = qint64(m_baseImage.width()) * m_baseImage.height();
    const qint64 pixels = qint64(area.width()) * area.height();
    // Many regions over the same picture: one whole pass costs less than their patches.
    if (m_patchPixels + pixels > whole)
        return false;
    m_patchPixels += pixels;
    return true;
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
    if (filterInput().isNull())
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
    if (filterInput().isNull())
        return std::nullopt;
    ++m_filterRuns;
    QImage image = ImageFilters::copied(m_base);
    if (image.isNull())
        return std::nullopt;
    ImageFilters::gaussianBlur(image, key);
    store(m_blurCache, key, image);
    return image;
}

std::optional<MosaicEngine::Patch> MosaicEngine::pixelated(double blockSize, const QRect& area) {
    const double key = pixelKey(blockSize);
    const QRect wanted = area.intersected(extent());
    if (m_pixelCache.contains(key) || !takesPatch(wanted)) {
        std::optional<QImage> whole = pixelated(blockSize);
        return whole ? std::optional<Patch>(Patch{std::move(*whole), {}}) : std::nullopt;
    }
    if (filterInput().isNull())
        return std::nullopt;
    if (wanted.isEmpty())
        return Patch{};
    ++m_filterRuns;
    return Patch{ImageFilters::pixelated(m_base, int(key), wanted), wanted.topLeft()};
}

std::optional<MosaicEngine::Patch> MosaicEngine::blurred(double radius, const QRect& area) {
    const double key = blurKey(radius);
    const QRect wanted = area.intersected(extent());
    const int reach = ImageFilters::gaussianBlurReach(key);
    // The blur reads this far around the area; within the base, edges repeat as for the whole.
    const QRect read = wanted.adjusted(-reach, -reach, reach, reach).intersected(extent());
    if (m_blurCache.contains(key) || !takesPatch(read)) {
        std::optional<QImage> whole = blurred(radius);
        return whole ? std::optional<Patch>(Patch{std::move(*whole), {}}) : std::nullopt;
    }
    if (filterInput().isNull())
        return std::nullopt;
    if (wanted.isEmpty())
        return Patch{};
    ++m_filterRuns;
    auto* blurred = new QImage(ImageFilters::copied(m_base, read));
    if (blurred->isNull()) {
        delete blurred;
        return std::nullopt;
    }
    ImageFilters::gaussianBlur(*blurred, key);
    // The patch is a window on the blurred copy, which it keeps until it goes: no second copy.
    const QPoint inside = wanted.topLeft() - read.topLeft();
    uchar* first = blurred->bits() + inside.y() * blurred->bytesPerLine() + inside.x() * 4;
    QImage window(
        first, wanted.width(), wanted.height(), blurred->bytesPerLine(), blurred->format(),
        [](void* held) { delete static_cast<QImage*>(held); }, blurred);
    if (window.isNull()) {
        delete blurred;
        return std::nullopt;
    }
    return Patch{window, wanted.topLeft()};
}
