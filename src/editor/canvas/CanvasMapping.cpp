#include "editor/canvas/CanvasMapping.h"

#include <algorithm>

QRectF CanvasMapping::contentRect() const {
    const double w = pixelSize.width(), h = pixelSize.height();
    const double bw = viewSize.width(), bh = viewSize.height();
    if (w <= 0 || h <= 0 || bw <= 0 || bh <= 0)
        return QRectF(QPointF(0, 0), viewSize);
    const double s = std::min(bw / w, bh / h) * zoom;
    return QRectF((bw - w * s) * 0.5, (bh - h * s) * 0.5, w * s, h * s);
}

double CanvasMapping::imageScale() const {
    const double width = pixelSize.width() < 1 ? 1 : pixelSize.width();
    return std::max(contentRect().width() / width, 0.0001);
}

QPointF CanvasMapping::viewPoint(const QPointF& imagePoint) const {
    const QRectF c = contentRect();
    const double s = imageScale();
    return QPointF(c.x() + imagePoint.x() * s, c.y() + imagePoint.y() * s);
}

QPointF CanvasMapping::imagePoint(const QPointF& viewPoint) const {
    const QRectF c = contentRect();
    const double s = imageScale();
    return QPointF((viewPoint.x() - c.x()) / s, (viewPoint.y() - c.y()) / s);
}

QRectF CanvasMapping::viewRect(const QRectF& imageRect) const {
    const QRectF r = imageRect.normalized();
    const QRectF c = contentRect();
    const double s = imageScale();
    return QRectF(c.x() + s * r.x(), c.y() + s * r.y(), s * r.width(), s * r.height());
}

QRectF CanvasMapping::imageRect(const QRectF& viewRect) const {
    const QRectF v = viewRect.normalized();
    const QPointF topLeft = imagePoint(v.topLeft());
    const QPointF bottomRight = imagePoint(v.bottomRight());
    return QRectF(topLeft, bottomRight);
}
