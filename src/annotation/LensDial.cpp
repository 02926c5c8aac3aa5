#include "annotation/LensDial.h"
#include "annotation/AnnotationMath.h"
#include <algorithm>
#include <cmath>

namespace LensDial {

QPointF center(const QRectF& lens) {
    const QRectF r = AnnotationMath::standardized(lens);
    const double h = r.height();
    const double lift = h / 2 - 16;
    const double cap = 0.22 * h + 10;
    const double offset = lift >= 0 ? std::min(lift, cap) : 0;
    return QPointF(AnnotationMath::midX(r), AnnotationMath::midY(r) + offset);
}

double ringRadius(const QRectF& lens) {
    const double h = AnnotationMath::standardized(lens).height();
    return std::min(std::max(0.24 * h, 26.0), 42.0);
}

QPointF dotPosition(const QRectF& lens) {
    const QPointF c = center(lens);
    return QPointF(c.x() + ringRadius(lens), c.y());
}

double zoom(double startZoom, double draggedBy) {
    const double v = startZoom + draggedBy / pointsPerZoomUnit;
    if (!(v >= zoomRange.lowerBound))
        return zoomRange.lowerBound;
    return std::round(std::min(v, zoomRange.upperBound) * 10) / 10;
}

double ringSwell(double startZoom, double currentZoom) {
    return std::min(std::max((currentZoom - startZoom) * 4, -12.0), 16.0);
}

} // namespace LensDial
