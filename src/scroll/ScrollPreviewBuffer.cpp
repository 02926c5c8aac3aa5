#include "scroll/ScrollPreviewBuffer.h"

#include "scroll/ScrollTranspose.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

// Scaled draws are cheap and slightly smoothed; the preview is small.
void paintScaled(QImage& target, const QRect& rect, const QImage& source) {
    QPainter painter(&target);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(rect, source);
}

} // namespace

void ScrollPreviewBuffer::reset() {
    ctx_ = QImage();
    usedPx_ = 0;
    capacityPx_ = 0;
    width_ = 0;
    scale_ = 1.0;
    transposed_ = false;
}

void ScrollPreviewBuffer::begin(int frameWidth, bool transposed) {
    if (frameWidth < 1)
        return;
    width_ = std::min(frameWidth, bufferWidth);
    scale_ = double(width_) / double(frameWidth);
    transposed_ = transposed;
    usedPx_ = 0;
    capacityPx_ = 0;
    ctx_ = QImage();
    growTo(initialRows);
}

int ScrollPreviewBuffer::stripHeight(int frameRows) const {
    return std::max(int(std::lround(scale_ * frameRows)), 1);
}

void ScrollPreviewBuffer::growTo(int target) {
    const int capacity = std::max(usedPx_, target);
    if (width_ < 1 || capacity < 1)
        return;
    QImage bitmap(width_, capacity, QImage::Format_ARGB32_Premultiplied);
    if (bitmap.isNull())
        return;
    bitmap.fill(Qt::transparent);
    if (!ctx_.isNull() && usedPx_ >= 1) {
        QPainter painter(&bitmap);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QPoint(0, 0), ctx_, QRect(0, 0, width_, usedPx_));
    }
    ctx_ = std::move(bitmap);
    capacityPx_ = capacity;
}

void ScrollPreviewBuffer::draw(const QImage& image, int row, int height) {
    paintScaled(ctx_, QRect(0, row, width_, height), image);
}

void ScrollPreviewBuffer::append(const QImage& strip) {
    if (width_ < 1 || strip.isNull())
        return;
    const int h = stripHeight(strip.height());
    if (usedPx_ + h > maxRows) {
        if (!transposed_)
            return;
        if (std::lround(scale_ * strip.height()) > keptRowsWhenFull - 1)
            return;
        dropOldestKeeping(keptRowsWhenFull);
    }
    if (capacityPx_ < usedPx_ + h)
        growTo(std::min(std::max(usedPx_ + h, 2 * capacityPx_), maxRows));
    if (ctx_.isNull() || capacityPx_ < usedPx_ + h)
        return;
    draw(strip, usedPx_, h);
    usedPx_ += h;
}

void ScrollPreviewBuffer::insert(const QImage& strip, int stitchRow) {
    if (width_ < 1 || strip.isNull())
        return;
    const int h = stripHeight(strip.height());
    if (usedPx_ + h > maxRows)
        return;
    if (capacityPx_ < usedPx_ + h)
        growTo(std::min(std::max(usedPx_ + h, 2 * capacityPx_), maxRows));
    if (ctx_.isNull() || capacityPx_ < usedPx_ + h)
        return;
    const int split = std::clamp(int(std::lround(scale_ * stitchRow)), 0, usedPx_);
    // Copied out first: the moved rows overlap their old place. Without the copy the rows
    // stay, and the strip still goes in.
    const QImage moved = split < usedPx_ ? ctx_.copy(0, split, width_, usedPx_ - split) : QImage();
    QPainter painter(&ctx_);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    if (!moved.isNull())
        painter.drawImage(QPoint(0, split + h), moved);
    painter.fillRect(QRect(0, split, width_, h), Qt::transparent);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(QRect(0, split, width_, h), strip);
    painter.end();
    usedPx_ += h;
}

void ScrollPreviewBuffer::dropOldestKeeping(int keep) {
    if (ctx_.isNull() || keep >= usedPx_)
        return;
    const QImage newest = ctx_.copy(0, usedPx_ - keep, width_, keep);
    if (newest.isNull())
        return;
    ctx_.fill(Qt::transparent);
    QPainter painter(&ctx_);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPoint(0, 0), newest);
    painter.end();
    usedPx_ = keep;
}

void ScrollPreviewBuffer::rebuild(int frameWidth, bool transposed, const QImage& composed) {
    begin(frameWidth, transposed);
    if (composed.isNull() || width_ < 1 || composed.width() < 1)
        return;
    int h = std::max(int(std::lround(double(composed.height()) * width_ / composed.width())), 1);
    QImage source = composed;
    if (h > maxRows) {
        // Only the end of a very long image fits.
        const int keep = std::max(int(qint64(composed.height()) * keptRowsWhenFull / h), 1);
        source = composed.copy(0, composed.height() - keep, composed.width(), keep);
        if (source.isNull())
            return;
        h = keptRowsWhenFull;
    }
    if (capacityPx_ < h)
        growTo(h);
    if (ctx_.isNull() || capacityPx_ < h)
        return;
    draw(source, 0, h);
    usedPx_ = h;
}

QImage ScrollPreviewBuffer::snapshot() const {
    if (ctx_.isNull() || usedPx_ < 1)
        return QImage();
    QImage result;
    if (!transposed_) {
        result = ctx_.copy(0, 0, width_, usedPx_);
    } else {
        const int t = std::min(usedPx_, 3 * width_);
        const QImage newest = ctx_.copy(0, usedPx_ - t, width_, t);
        if (newest.isNull())
            return QImage();
        result = ScrollTranspose::transposed(newest);
    }
    if (result.isNull())
        return QImage();
    const double w = result.width(), hgt = result.height();
    const double f = std::min(snapshotMaxWidth / w, snapshotMaxHeight / hgt);
    if (f >= 1)
        return result;
    const int sw = std::max(int(std::floor(f * w)), 1);
    const int sh = std::max(int(std::floor(f * hgt)), 1);
    QImage scaled(sw, sh, QImage::Format_ARGB32_Premultiplied);
    if (scaled.isNull())
        return result;
    scaled.fill(Qt::transparent);
    paintScaled(scaled, scaled.rect(), result);
    return scaled;
}
