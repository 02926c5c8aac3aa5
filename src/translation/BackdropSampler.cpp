#include "translation/BackdropSampler.h"

#include <QColorSpace>
#include <QPainter>
#include <array>
#include <cmath>

namespace BackdropSampler {

namespace {

constexpr int ringWidth = 3;
constexpr int bucketCount = 4096;
constexpr double minimumContrast = 4.5;
constexpr double textShareOfInside = 0.03;

Colors fallback() {
    return {RGBAColor::Palette::white, RGBAColor::Palette::black};
}

// The centre of a 4-bit-per-channel bucket.
RGBAColor bucketColor(int bucket) {
    auto channel = [](int nibble) { return (nibble * 16 + 8) / 255.0; };
    return {channel((bucket >> 8) & 0xF), channel((bucket >> 4) & 0xF), channel(bucket & 0xF), 1.0};
}

double linearized(double c) {
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

bool isFinite(const QRectF& r) {
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) &&
           std::isfinite(r.height());
}

} // namespace

std::optional<Pixels> Pixels::make(const QImage& image, const QRect& region) {
    const QRect cut = region.intersected(image.rect());
    if (image.isNull() || cut.isEmpty())
        return std::nullopt;
    QImage source = image.copy(cut);
    if (source.isNull())
        return std::nullopt;
    if (source.colorSpace().isValid() && source.colorSpace() != QColorSpace(QColorSpace::SRgb))
        source.convertToColorSpace(QColorSpace::SRgb);

    const double scale = std::min(double(maxSampleSide) / std::max(cut.width(), cut.height()), 1.0);
    const int width = std::max(int(cut.width() * scale), 1);
    const int height = std::max(int(cut.height() * scale), 1);
    QImage bitmap(width, height, QImage::Format_RGBA8888_Premultiplied);
    if (bitmap.isNull())
        return std::nullopt;
    bitmap.fill(Qt::transparent);
    {
        QPainter painter(&bitmap);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QRectF(0, 0, width, height), source, QRectF(source.rect()));
    }
    Pixels pixels;
    pixels.width = width;
    pixels.height = height;
    pixels.bytesPerRow = 4 * width;
    pixels.bytes.reserve(pixels.bytesPerRow * height);
    for (int y = 0; y < height; ++y)
        pixels.bytes.append(reinterpret_cast<const char*>(bitmap.constScanLine(y)), pixels.bytesPerRow);
    return pixels;
}

Colors colors(const QImage& image, const QRectF& box) {
    if (image.isNull() || !isFinite(box))
        return fallback();
    const QRectF bounds(0, 0, image.width(), image.height());
    const QRectF textBox = box.normalized();
    const QRectF grown = textBox.adjusted(-ringWidth, -ringWidth, ringWidth, ringWidth).intersected(bounds);
    if (grown.isEmpty())
        return fallback();
    const int left = int(std::floor(grown.left()));
    const int top = int(std::floor(grown.top()));
    const int right = int(std::ceil(grown.right()));
    const int bottom = int(std::ceil(grown.bottom()));
    if (right - left < 2 || bottom - top < 2)
        return fallback();
    const QRect region(left, top, right - left, bottom - top);
    const std::optional<Pixels> sample = Pixels::make(image, region);
    if (!sample)
        return fallback();

    // The text box in the sample's grid, one grid pixel in from every side so that
    // edge pixels blended with the ring count for neither.
    const double sx = double(sample->width) / region.width();
    const double sy = double(sample->height) / region.height();
    const QRectF inner = textBox.intersected(bounds);
    double innerLeft = 0, innerTop = 0, innerRight = 0, innerBottom = 0;
    if (!inner.isEmpty()) {
        innerLeft = sx * (inner.left() - region.left()) + 1;
        innerTop = sy * (inner.top() - region.top()) + 1;
        innerRight = sx * (inner.left() - region.left()) + sx * inner.width() - 1;
        innerBottom = sy * (inner.top() - region.top()) + sy * inner.height() - 1;
    }

    std::array<int, bucketCount> inside{};
    std::array<int, bucketCount> ring{};
    int insideTotal = 0;
    int ringTotal = 0;
    const auto* bytes = reinterpret_cast<const uchar*>(sample->bytes.constData());
    for (int y = 0; y < sample->height; ++y) {
        const uchar* row = bytes + y * sample->bytesPerRow;
        const double cy = y + 0.5;
        for (int x = 0; x < sample->width; ++x) {
            const uchar* p = row + 4 * x;
            const int bucket = (p[0] >> 4) << 8 | (p[1] & 0xF0) | (p[2] >> 4);
            const double cx = x + 0.5;
            if (cx >= innerLeft && cx < innerRight && cy >= innerTop && cy < innerBottom) {
                ++inside[bucket];
                ++insideTotal;
            } else {
                ++ring[bucket];
                ++ringTotal;
            }
        }
    }

    auto mostFrequent = [](const std::array<int, bucketCount>& counts) {
        int best = 0;
        for (int b = 1; b < bucketCount; ++b)
            if (counts[b] > counts[best])
                best = b;
        return best;
    };
    const int backdropBucket = ringTotal > 0     ? mostFrequent(ring)
                               : insideTotal > 0 ? mostFrequent(inside)
                                                 : 0xFFF;
    const RGBAColor backdrop = bucketColor(backdropBucket);

    const int minCount = std::max(int(insideTotal * textShareOfInside), 2);
    std::optional<RGBAColor> candidate;
    double farthest = -1;
    for (int b = 0; b < bucketCount; ++b) {
        if (inside[b] < minCount || b == backdropBucket)
            continue;
        const RGBAColor color = bucketColor(b);
        const double d = distance(color, backdrop);
        if (d > farthest) {
            farthest = d;
            candidate = color;
        }
    }
    if (candidate && contrastRatio(*candidate, backdrop) >= minimumContrast)
        return {backdrop, *candidate};
    return {backdrop, luminance(backdrop) > 0.5 ? RGBAColor::Palette::black : RGBAColor::Palette::white};
}

QList<Colors> unified(const QList<Colors>& colors, double tolerance) {
    if (colors.size() < 2)
        return colors;
    auto near = [tolerance](const Colors& a, const Colors& b) {
        return distance(a.backdrop, b.backdrop) <= tolerance;
    };
    qsizetype reference = 0;
    qsizetype referenceCount = -1;
    for (qsizetype i = 0; i < colors.size(); ++i) {
        qsizetype count = 0;
        for (const Colors& other : colors)
            count += near(colors[i], other) ? 1 : 0;
        if (count > referenceCount) {
            referenceCount = count;
            reference = i;
        }
    }
    QList<Colors> result = colors;
    const Colors shared = colors[reference];
    for (Colors& entry : result)
        if (near(entry, shared))
            entry = shared;
    return result;
}

double luminance(const RGBAColor& color) {
    return 0.2126 * linearized(color.red) + 0.7152 * linearized(color.green) +
           0.0722 * linearized(color.blue);
}

double contrastRatio(const RGBAColor& a, const RGBAColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

double distance(const RGBAColor& a, const RGBAColor& b) {
    const double dr = a.red - b.red, dg = a.green - b.green, db = a.blue - b.blue;
    return std::sqrt(dr * dr + dg * dg + db * db);
}

} // namespace BackdropSampler
