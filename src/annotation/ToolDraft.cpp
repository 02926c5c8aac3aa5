#include "annotation/ToolDraft.h"
#include "annotation/AnnotationMath.h"
#include <cmath>

namespace ToolDraft {

QRectF rect(const QPointF& a, const QPointF& b) {
    return QRectF(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::abs(a.x() - b.x()),
                  std::abs(a.y() - b.y()));
}

QRectF dragRect(const QPointF& start, const QPointF& current, bool constrained, bool fromCenter) {
    double dx = current.x() - start.x();
    double dy = current.y() - start.y();
    if (constrained) {
        const double s = std::abs(dx) > std::abs(dy) ? std::abs(dx) : std::abs(dy);
        dx = dx < 0 ? -s : s;
        dy = dy < 0 ? -s : s;
    }
    if (fromCenter)
        return QRectF(start.x() - std::abs(dx), start.y() - std::abs(dy), 2 * std::abs(dx), 2 * std::abs(dy));
    return rect(start, QPointF(start.x() + dx, start.y() + dy));
}

QPointF snappedToAngle(const QPointF& start, const QPointF& point, double stepDegrees,
                       double toleranceDegrees) {
    const double length = AnnotationMath::distance(start, point);
    if (!(length > 0))
        return point;
    const double step = AnnotationMath::degreesToRadians(stepDegrees);
    const double angle = std::atan2(point.y() - start.y(), point.x() - start.x());
    const double snapped = step * std::round(angle / step);
    if (std::abs(angle - snapped) <= AnnotationMath::degreesToRadians(toleranceDegrees))
        return start + QPointF(std::cos(snapped), std::sin(snapped)) * length;
    return point;
}

Geometry translate(const Geometry& geometry, const QSizeF& offset) {
    return geometry.translated(QPointF(offset.width(), offset.height()));
}

std::optional<AnnotationElement> element(AnnotationTool tool, const QPointF& start, const QPointF& current,
                                         const AnnotationStyle& style, const QString& stepLabel,
                                         bool constrained, bool fromCenter, const QUuid& id) {
    const QPointF end = constrained ? snappedToAngle(start, current, 30, 2) : current;
    auto made = [&](AnnotationKind kind, Geometry geometry) {
        return std::optional<AnnotationElement>(
            AnnotationElement{id, std::move(kind), std::move(geometry), style});
    };
    auto boxed = [&](AnnotationKind kind) {
        return made(std::move(kind), Geometry::rect(dragRect(start, current, constrained, fromCenter)));
    };
    switch (tool) {
    case AnnotationTool::arrow:
        return made(AnnotationKind::arrow(), Geometry::segment(start, end));
    case AnnotationTool::line:
        return made(AnnotationKind::line(), Geometry::segment(start, end));
    case AnnotationTool::rectangle:
        return boxed(AnnotationKind::rectangle());
    case AnnotationTool::ellipse:
        return boxed(AnnotationKind::ellipse());
    case AnnotationTool::mosaic:
        return boxed(AnnotationKind::mosaic());
    case AnnotationTool::blur:
        return boxed(AnnotationKind::blur());
    case AnnotationTool::spotlight:
        return boxed(AnnotationKind::spotlight());
    case AnnotationTool::magnifier: {
        const double r = std::max(std::abs(current.x() - start.x()), std::abs(current.y() - start.y()));
        return made(AnnotationKind::magnifier(),
                    Geometry::rect(QRectF(start.x() - r, start.y() - r, 2 * r, 2 * r)));
    }
    case AnnotationTool::freehand:
        return made(AnnotationKind::freehand(), Geometry::path({start, current}));
    case AnnotationTool::highlighter:
        return made(AnnotationKind::highlighter(), Geometry::path({start, current}));
    case AnnotationTool::stepBadge:
        return made(AnnotationKind::stepBadge(stepLabel), Geometry::point(start));
    case AnnotationTool::select:
    case AnnotationTool::text:
    case AnnotationTool::watermark:
    case AnnotationTool::crop:
        break;
    }
    return std::nullopt;
}

} // namespace ToolDraft
