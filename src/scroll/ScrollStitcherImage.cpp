// The long image: its pieces, composites for the preview and the result, band-by-band
// PNG encoding and document windows for the matching code.
#include "platform/PngWriter.h"
#include "scroll/ScrollStitcher.h"
#include "scroll/ScrollTranspose.h"
#include "scroll/StitchRowSource.h"

#include <QBuffer>
#include <QColorSpace>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {
QImage newBitmap(int width, int height) {
    if (width < 1 || height < 1)
        return {};
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    image.fill(Qt::transparent);
    image.setColorSpace(QColorSpace(QColorSpace::SRgb));
    return image;
}

ScrollImagePiece rowsOf(const QImage& image, int top, int height) {
    return ScrollImagePiece{image, QRect(0, top, image.width(), height)};
}
} // namespace

std::vector<ScrollImagePiece> ScrollStitcher::pieces(bool includeTail) const {
    std::vector<ScrollImagePiece> result;
    if (strips_.empty() || frameWidth_ < 1)
        return result;
    const QImage& first = strips_.front();
    const int cut = seeded_ ? firstBottom_ : staticBottom_;
    const int kept = first.height() - std::max(cut, 0);
    if (kept < 1)
        return result;
    const int insert = std::min(kept, firstTop_);
    if (seeded_ && firstTop_ >= 1 && !prepended_.empty() && insert >= 1 && kept - insert >= 1) {
        // The header stays on top; rows revealed above the first frame go below it.
        result.push_back(rowsOf(first, 0, insert));
        for (const QImage& strip : prepended_)
            result.push_back(rowsOf(strip, 0, strip.height()));
        result.push_back(rowsOf(first, insert, kept - insert));
    } else {
        for (const QImage& strip : prepended_)
            result.push_back(rowsOf(strip, 0, strip.height()));
        result.push_back(rowsOf(first, 0, kept));
    }
    for (std::size_t i = 1; i < strips_.size(); ++i)
        result.push_back(rowsOf(strips_[i], 0, strips_[i].height()));
    if (includeTail) {
        if (seeded_ && !deepestFrame_.isNull()) {
            const int n = std::min(frameHeight_ - (capturedDocBottom_ - deepestViewDocTop_), frameHeight_);
            if (n > 0)
                result.push_back(rowsOf(deepestFrame_, deepestFrame_.height() - n, n));
        } else if (!seeded_ && !lastFrame_.isNull() && staticBottom_ > 0) {
            const int n = std::min(staticBottom_, lastFrame_.height());
            result.push_back(rowsOf(lastFrame_, lastFrame_.height() - n, n));
        }
    }
    return result;
}

QImage ScrollStitcher::composited(std::optional<int> maxWidth, std::optional<int> maxHeight,
                                  bool includeTail) const {
    const std::vector<ScrollImagePiece> parts = pieces(includeTail);
    if (parts.empty() || frameWidth_ < 1)
        return {};
    int total = 0;
    for (const ScrollImagePiece& p : parts)
        total += p.height();
    if (total < 1)
        return {};
    double scale = 1.0;
    if (maxWidth)
        scale = std::min(double(*maxWidth) / double(frameWidth_), 1.0);
    if (maxHeight)
        scale = std::min(scale, double(*maxHeight) / double(total));
    const int outWidth = std::max(int(scale * frameWidth_), 1);
    std::vector<int> heights;
    int outHeight = 0;
    for (const ScrollImagePiece& p : parts) {
        heights.push_back(std::max(int(scale * p.height()), 1));
        outHeight += heights.back();
    }
    QImage image = newBitmap(outWidth, outHeight);
    if (image.isNull())
        return {};
    QPainter painter(&image);
    // The preview favours speed over smoothness when it scales.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    int y = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        painter.drawImage(QRect(0, y, outWidth, heights[i]), parts[i].image, parts[i].rect);
        y += heights[i];
    }
    painter.end();
    return image;
}

QImage ScrollStitcher::finalize() const {
    const QImage image = composited(std::nullopt, std::nullopt, true);
    if (image.isNull() || axis_ == ScrollAxis::vertical)
        return image;
    return ScrollTranspose::transposed(image);
}

bool ScrollStitcher::writePNG(QIODevice* device, int rowsPerBand) const {
    std::vector<ScrollImagePiece> parts = pieces(true);
    if (parts.empty() || frameWidth_ < 1)
        return false;
    StitchRowSource source(std::move(parts), frameWidth_, rowsPerBand, axis_ == ScrollAxis::horizontal);
    if (source.height() < 1)
        return false;
    // Pulled one row at a time, so that only the source's band and the writer's window
    // are ever in memory.
    PngWriter writer(device, QSize(source.width(), source.height()), PngWriter::Samples::rgba,
                     QColorSpace(QColorSpace::SRgb));
    for (int y = 0; y < source.height() && writer.ok(); ++y)
        writer.appendRows(source.row(y), source.rowBytes(), 1, QImage::Format_RGBA8888_Premultiplied);
    return writer.finish();
}

std::optional<QByteArray> ScrollStitcher::encodePNG(int rowsPerBand) const {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !writePNG(&buffer, rowsPerBand))
        return std::nullopt;
    buffer.close();
    return bytes;
}

QImage ScrollStitcher::docWindowImage(int lo, int hi) const {
    if (frameWidth_ < 1 || hi <= lo)
        return {};
    QImage window = newBitmap(frameWidth_, hi - lo);
    if (window.isNull())
        return {};
    QPainter painter(&window);
    for (std::size_t i = 0; i < strips_.size(); ++i) {
        const int start = stripDocStarts_[i];
        const int extent = i == 0 ? frameHeight_ - std::max(firstBottom_, 0) : strips_[i].height();
        if (start + extent <= lo || start >= hi)
            continue;
        // Later strips are drawn over earlier ones.
        painter.drawImage(QPoint(0, start - lo), strips_[i]);
    }
    painter.end();
    return window;
}

QImage ScrollStitcher::detached(const QImage& image) {
    if (image.isNull() || image.width() < 1 || image.height() < 1)
        return {};
    QImage copy = image.copy();
    return copy.isNull() ? image : copy;
}
