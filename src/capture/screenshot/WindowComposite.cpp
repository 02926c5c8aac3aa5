#include "capture/screenshot/WindowComposite.h"

#include <QColorSpace>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace WindowComposite {

std::optional<QRectF> unionOf(const QList<QRectF>& rects) {
    if (rects.isEmpty())
        return std::nullopt;
    // Corner by corner, so that a rectangle of no size still counts as its point
    // (QRectF::united skips such rectangles).
    QRectF first = rects.first().normalized();
    double left = first.left(), top = first.top(), right = first.right(), bottom = first.bottom();
    for (qsizetype i = 1; i < rects.size(); ++i) {
        const QRectF r = rects[i].normalized();
        left = std::min(left, r.left());
        top = std::min(top, r.top());
        right = std::max(right, r.right());
        bottom = std::max(bottom, r.bottom());
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

std::optional<QRectF> unionOf(const QList<Layer>& layers) {
    QList<QRectF> frames;
    frames.reserve(layers.size());
    for (const Layer& layer : layers)
        frames.append(layer.frame);
    return unionOf(frames);
}

QImage render(const QList<Layer>& layers, const QRectF& rect, double scale) {
    if (layers.isEmpty())
        return {};
    const double s = std::isfinite(scale) ? std::max(scale, 1.0) : 1.0;
    const double width = std::round(s * rect.width());
    const double height = std::round(s * rect.height());
    if (!(width >= 1 && height >= 1))
        return {};
    if (width > double(maximumPixelSide) || height > double(maximumPixelSide) ||
        width * height * 4 > double(maximumBytes))
        return {};
    const int w = int(width);
    const int h = int(height);
    QImage bitmap(w, h, QImage::Format_ARGB32_Premultiplied);
    if (bitmap.isNull())
        return {};
    // Untagged pixels stay untagged: claiming a wider space for them would shift their colours.
    const QColorSpace space = layers.first().image.colorSpace();
    if (space.isValid())
        bitmap.setColorSpace(space);
    bitmap.fill(Qt::transparent);
    QPainter painter(&bitmap);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const Layer& layer : layers) {
        if (layer.image.isNull())
            continue;
        const double x = std::round(s * (layer.frame.left() - rect.left()));
        // Offsets are from the bottom edge upwards; the bitmap's rows run downwards.
        const double lower = std::round(s * (layer.frame.top() - rect.top()));
        const double top = h - lower - layer.image.height();
        const QRectF pixels(0, 0, layer.image.width(), layer.image.height());
        painter.drawImage(QRectF(x, top, pixels.width(), pixels.height()), layer.image, pixels);
    }
    painter.end();
    return bitmap;
}

QRect pixelRect(const QRectF& r, double viewHeight, double scale) {
    const double left = std::floor(r.left() * scale);
    const double top = std::floor((viewHeight - r.bottom()) * scale);
    const double right = std::ceil(r.right() * scale);
    const double bottom = std::ceil((viewHeight - r.top()) * scale);
    return QRect(int(left), int(top), int(right - left), int(bottom - top));
}

QPoint elementOffsetPixels(const QRectF& from, const QRectF& to, double viewHeight, double scale) {
    const QRect a = pixelRect(from, viewHeight, scale);
    const QRect b = pixelRect(to, viewHeight, scale);
    return {a.left() - b.left(), a.top() - b.top()};
}

QPointF removeBadgeCentre(const QRectF& frame, const QSizeF& viewSize,
                          const std::optional<QRectF>& keepClear) {
    // y upwards: the frame's top() is its minimum y, bottom() its maximum.
    double x = std::min(std::max(frame.left() + removeBadgeInset, removeBadgeInset),
                        viewSize.width() - removeBadgeInset);
    const double y = std::min(std::max(frame.bottom() - removeBadgeInset, removeBadgeInset),
                              viewSize.height() - removeBadgeInset);
    if (keepClear) {
        // The nearest point of the area to the centre, within the hit radius: the two overlap.
        const double nearX = std::clamp(x, keepClear->left(), keepClear->right());
        const double nearY = std::clamp(y, keepClear->top(), keepClear->bottom());
        if (std::hypot(x - nearX, y - nearY) <= removeBadgeHitRadius)
            x = std::min(keepClear->right() + removeBadgeHitRadius + 1, viewSize.width() - removeBadgeInset);
    }
    return {x, y};
}

bool removeBadgeContains(const QPointF& centre, const QPointF& point) {
    return std::hypot(point.x() - centre.x(), point.y() - centre.y()) <= removeBadgeHitRadius;
}

void drawRemoveBadge(QPainter& painter, const QPointF& centre) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(0.1f, 0.1f, 0.1f, 0.85f));
    const double radius = removeBadgeDiameter / 2;
    painter.drawEllipse(centre, radius, radius);
    painter.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
    constexpr double arm = 3.78;
    painter.drawLine(centre + QPointF(-arm, -arm), centre + QPointF(arm, arm));
    painter.drawLine(centre + QPointF(-arm, arm), centre + QPointF(arm, -arm));
    painter.restore();
}

void drawOutline(QPainter& painter, const QRectF& frame) {
    painter.save();
    QPen pen(QColor::fromRgbF(0.3f, 0.75f, 1.0f, 0.9f), 1);
    pen.setDashPattern({5, 3});
    pen.setDashOffset(0);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(frame.adjusted(0.5, 0.5, -0.5, -0.5));
    painter.restore();
}

} // namespace WindowComposite
