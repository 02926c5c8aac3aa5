#include "annotation/ElementRotation.h"
#include "annotation/AnnotationElement.h"
#include "annotation/AnnotationMath.h"
#include "annotation/LeaderSupport.h"
#include <cmath>

using Case = AnnotationKind::Case;

namespace ElementRotation {

bool supportsRotation(const AnnotationKind& kind) {
    switch (kind.kind()) {
    case Case::watermark:
    case Case::arrow:
    case Case::line:
    case Case::highlighter:
        return false;
    default:
        return true;
    }
}

double degrees(const AnnotationElement& element) {
    return supportsRotation(element.kind) ? element.style.rotation.value_or(0) : 0;
}

QPointF center(const AnnotationElement& element) {
    if (element.geometry.asPoint())
        return AnnotationMath::mid(LeaderSupport::bodyRect(element));
    return AnnotationMath::mid(element.geometry.boundingBox());
}

QPointF rotate(const QPointF& point, const QPointF& center, double degrees) {
    if (degrees == 0)
        return point;
    const double theta = AnnotationMath::degreesToRadians(degrees);
    const double c = std::cos(theta), s = std::sin(theta);
    const QPointF d = point - center;
    return QPointF(center.x() + d.x() * c - d.y() * s, center.y() + d.x() * s + d.y() * c);
}

QPointF toWorld(const QPointF& point, const AnnotationElement& element) {
    const double angle = degrees(element);
    return angle == 0 ? point : rotate(point, center(element), angle);
}

QPointF toLocal(const QPointF& point, const AnnotationElement& element) {
    const double angle = degrees(element);
    return angle == 0 ? point : rotate(point, center(element), -angle);
}

QList<QPointF> worldCorners(const QRectF& rect, const AnnotationElement& element) {
    using namespace AnnotationMath;
    const QList<QPointF> corners{{minX(rect), minY(rect)},
                                 {maxX(rect), minY(rect)},
                                 {maxX(rect), maxY(rect)},
                                 {minX(rect), maxY(rect)}};
    const double angle = degrees(element);
    if (angle == 0)
        return corners;
    const QPointF pivot = center(element);
    QList<QPointF> turned;
    for (const QPointF& p : corners)
        turned.append(rotate(p, pivot, angle));
    return turned;
}

QRectF worldBounds(const QRectF& rect, const AnnotationElement& element) {
    if (degrees(element) == 0)
        return rect;
    const QList<QPointF> corners = worldCorners(rect, element);
    double x0 = corners[0].x(), y0 = corners[0].y(), x1 = x0, y1 = y0;
    for (const QPointF& p : corners) {
        x0 = std::min(x0, p.x());
        y0 = std::min(y0, p.y());
        x1 = std::max(x1, p.x());
        y1 = std::max(y1, p.y());
    }
    return QRectF(x0, y0, x1 - x0, y1 - y0);
}

} // namespace ElementRotation
