#include "capture/screenshot/LoupeGeometry.h"

#include <algorithm>
#include <cmath>

namespace LoupeGeometry {

int drawnZoom(double loupeZoom) {
    if (!std::isfinite(loupeZoom))
        return 8;
    return int(std::clamp(std::round(loupeZoom), 2.0, 32.0));
}

std::optional<Sample> sample(const QPointF& point, double scale, double viewHeight, const QSize& imageSize,
                             double loupeZoom) {
    if (scale <= 0)
        return std::nullopt;
    Sample s;
    s.zoom = drawnZoom(loupeZoom);
    s.pixelPoints = s.zoom / scale;
    s.side = int(std::ceil(diameter / s.pixelPoints)) | 1;
    const int half = (s.side - 1) / 2;
    if (imageSize.width() < s.side || imageSize.height() < s.side)
        return std::nullopt;
    const double px = std::floor(point.x() * scale);
    const double py = std::floor(scale * (viewHeight - point.y()));
    s.centerPixel = QPoint(int(std::clamp(px, double(half), double(imageSize.width() - half - 1))),
                           int(std::clamp(py, double(half), double(imageSize.height() - half - 1))));
    s.crop = QRect(s.centerPixel.x() - half, s.centerPixel.y() - half, s.side, s.side);
    return s;
}

QRectF placement(const QPointF& p, double d, const QRectF& bounds, const std::optional<QRectF>& avoiding) {
    const QRectF area = bounds.adjusted(edgeMargin, edgeMargin, -edgeMargin, -edgeMargin);
    const std::array<QRectF, 4> candidates = {
        QRectF(p.x() + pointerOffset, p.y() + pointerOffset, d, d),
        QRectF(p.x() - pointerOffset - d, p.y() + pointerOffset, d, d),
        QRectF(p.x() + pointerOffset, p.y() - pointerOffset - d, d, d),
        QRectF(p.x() - pointerOffset - d, p.y() - pointerOffset - d, d, d),
    };
    if (avoiding)
        for (const QRectF& c : candidates)
            if (area.contains(c) && !c.intersects(*avoiding))
                return c;
    for (const QRectF& c : candidates)
        if (area.contains(c))
            return c;
    const double x = std::min(std::max(p.x() + pointerOffset, area.left()), area.right() - d);
    const double y = std::min(std::max(p.y() + pointerOffset, area.top()), area.bottom() - d);
    return {x, y, d, d};
}

std::optional<Layout> layout(const QPointF& point, double scale, const QRectF& bounds, const QSize& imageSize,
                             double loupeZoom, const std::optional<QRectF>& avoiding) {
    const auto s = sample(point, scale, bounds.height(), imageSize, loupeZoom);
    if (!s)
        return std::nullopt;
    Layout l;
    l.sample = *s;
    l.loupe = placement(point, diameter, bounds, avoiding);
    const double u = s->pixelPoints;
    const double side = u * s->side;
    const QPointF mid = l.loupe.center();
    // On device pixels, so that every source pixel covers the same number of them.
    const double ox = std::round(scale * (mid.x() - side / 2)) / scale;
    const double oy = std::round(scale * (mid.y() - side / 2)) / scale;
    l.drawn = QRectF(ox, oy, side, side);
    const QPointF c = l.drawn.center();
    const QRectF& L = l.loupe;
    l.crosshair = {
        QLineF(c.x(), L.top(), c.x(), c.y() - u / 2), QLineF(c.x(), c.y() + u / 2, c.x(), L.bottom()),
        QLineF(L.left(), c.y(), c.x() - u / 2, c.y()), QLineF(c.x() + u / 2, c.y(), L.right(), c.y())};
    return l;
}

QString coordinateLabel(const QPointF& point, double scale, double viewHeight, int zoom) {
    const auto x = qint64(std::trunc(point.x() * scale));
    const auto y = qint64(std::trunc(scale * (viewHeight - point.y())));
    return QStringLiteral("%1, %2  \u00d7%3").arg(x).arg(y).arg(zoom);
}

QRectF labelBox(const QRectF& loupe, const QSizeF& text) {
    // In view space "top" is the smaller y: the box lies under the loupe.
    return {loupe.center().x() - text.width() / 2 - 4, loupe.top() - text.height() - 8, text.width() + 8,
            text.height() + 4};
}

QRectF colorTagBox(const QRectF& loupe, const QSizeF& text, const QRectF& bounds) {
    const double width = text.width() + 27;
    const double height = std::max(text.height(), 12.0) + 5;
    double x = loupe.center().x() - width / 2;
    double y = loupe.bottom() + tagGap;
    if (y + height > bounds.height() - tagEdgeInset)
        y = loupe.top() - height - tagBelowGap;
    x = std::min(std::max(x, tagEdgeInset), bounds.width() - width - tagEdgeInset);
    return {x, y, width, height};
}

QRectF colorSwatch(const QRectF& tag) {
    return {tag.left() + 5, tag.center().y() - 6, 12, 12};
}

} // namespace LoupeGeometry
