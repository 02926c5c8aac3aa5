#include "screen/WindowImageTrimmer.h"

#include <algorithm>

namespace {

// The alpha of a strip of the image as 32-bit ARGB rows, read in place when the image
// already is in that form, else converted strip by strip.
class AlphaStrip {
public:
    AlphaStrip(const QImage& image, const QRect& rect) : rect_(rect) {
        if (image.format() == QImage::Format_ARGB32 ||
            image.format() == QImage::Format_ARGB32_Premultiplied) {
            source_ = &image;
            return;
        }
        converted_ = image.copy(rect).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    bool isValid() const { return source_ || !converted_.isNull(); }
    // Row r and column c, relative to the strip.
    bool opaque(int r, int c) const { return qAlpha(row(r)[c]) > WindowImageTrimmer::opaqueAlphaAbove; }
    const QRgb* row(int r) const {
        if (source_)
            return reinterpret_cast<const QRgb*>(source_->constScanLine(rect_.y() + r)) + rect_.x();
        return reinterpret_cast<const QRgb*>(converted_.constScanLine(r));
    }

private:
    QRect rect_;
    const QImage* source_ = nullptr;
    QImage converted_;
};

// The first row of the strip, in the given order, with an opaque pixel.
std::optional<int> firstOpaqueRow(const AlphaStrip& strip, int height, int width, bool fromBottom) {
    for (int i = 0; i < height; ++i) {
        const int r = fromBottom ? height - 1 - i : i;
        const QRgb* row = strip.row(r);
        for (int c = 0; c < width; ++c)
            if (qAlpha(row[c]) > WindowImageTrimmer::opaqueAlphaAbove)
                return r;
    }
    return std::nullopt;
}

// The first column of the strip, in the given order, with an opaque pixel. Scanned
// row by row (memory order); the smallest (or largest) column found is the same.
std::optional<int> firstOpaqueColumn(const AlphaStrip& strip, int height, int width, bool fromRight) {
    std::optional<int> best;
    for (int r = 0; r < height; ++r) {
        const QRgb* row = strip.row(r);
        if (!fromRight) {
            const int end = best ? *best : width;
            for (int c = 0; c < end; ++c)
                if (qAlpha(row[c]) > WindowImageTrimmer::opaqueAlphaAbove) {
                    best = c;
                    break;
                }
            if (best == 0)
                break;
        } else {
            const int end = best ? *best : -1;
            for (int c = width - 1; c > end; --c)
                if (qAlpha(row[c]) > WindowImageTrimmer::opaqueAlphaAbove) {
                    best = c;
                    break;
                }
            if (best == width - 1)
                break;
        }
    }
    return best;
}

// The box of the image without copying its pixels: the crop shares the image's buffer
// and keeps it alive, so trimming costs no more than the edge scans.
QImage sharedCrop(const QImage& image, const QRect& box) {
    if (image.depth() % 8 != 0)
        return image.copy(box);
    auto* keep = new QImage(image);
    const uchar* start = keep->constScanLine(box.y()) + qsizetype(box.x()) * (keep->depth() / 8);
    QImage crop(
        start, box.width(), box.height(), keep->bytesPerLine(), keep->format(),
        [](void* held) { delete static_cast<QImage*>(held); }, keep);
    crop.setDevicePixelRatio(image.devicePixelRatio());
    return crop;
}

} // namespace

std::optional<TrimmedWindowImage> WindowImageTrimmer::trimmedToOpaqueContent(const QImage& image) {
    if (image.isNull() || !image.hasAlphaChannel())
        return std::nullopt;
    const int W = image.width(), H = image.height();
    if (W < 1 || H < 1)
        return std::nullopt;

    std::optional<int> top;
    for (int y = 0; y < std::min(H, bandLimit) && !top;) {
        const int h = std::min(stripSize, H - y);
        AlphaStrip strip(image, QRect(0, y, W, h));
        if (!strip.isValid())
            return std::nullopt;
        if (auto r = firstOpaqueRow(strip, h, W, false))
            top = y + *r;
        y += h;
    }
    if (!top)
        return std::nullopt;

    std::optional<int> bottom;
    for (int read = 0; read < std::min(H, bandLimit) && !bottom;) {
        const int h = std::min(stripSize, H - read);
        const int y = H - read - h;
        AlphaStrip strip(image, QRect(0, y, W, h));
        if (!strip.isValid())
            return std::nullopt;
        if (auto r = firstOpaqueRow(strip, h, W, true)) {
            bottom = y + *r;
            if (*bottom < *top)
                return std::nullopt;
        }
        read += h;
    }
    if (!bottom)
        return std::nullopt;

    const int rows = *bottom - *top + 1;
    std::optional<int> left;
    for (int x = 0; x < std::min(W, bandLimit) && !left;) {
        const int w = std::min(stripSize, W - x);
        AlphaStrip strip(image, QRect(x, *top, w, rows));
        if (!strip.isValid())
            return std::nullopt;
        if (auto c = firstOpaqueColumn(strip, rows, w, false))
            left = x + *c;
        x += w;
    }
    if (!left)
        return std::nullopt;

    std::optional<int> right;
    for (int read = 0; read < std::min(W, bandLimit) && !right;) {
        const int w = std::min(stripSize, W - read);
        const int x = W - read - w;
        AlphaStrip strip(image, QRect(x, *top, w, rows));
        if (!strip.isValid())
            return std::nullopt;
        if (auto c = firstOpaqueColumn(strip, rows, w, true)) {
            right = x + *c;
            if (*right < *left)
                return std::nullopt;
        }
        read += w;
    }
    if (!right)
        return std::nullopt;

    const QRect box(*left, *top, *right - *left + 1, rows);
    if (box.width() >= W && box.height() >= H)
        return std::nullopt;
    QImage cut = sharedCrop(image, box);
    if (cut.isNull())
        return std::nullopt;
    return TrimmedWindowImage{std::move(cut), box};
}

QHash<quint32, TrimmedWindowImage> WindowImageTrimmer::trims(const QHash<quint32, QImage>& images) {
    QHash<quint32, TrimmedWindowImage> result;
    for (auto it = images.constBegin(); it != images.constEnd(); ++it)
        if (auto trimmed = trimmedToOpaqueContent(it.value()))
            result.insert(it.key(), *trimmed);
    return result;
}
