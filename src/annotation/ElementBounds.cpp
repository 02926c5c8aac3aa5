#include "annotation/ElementBounds.h"
#include "annotation/AnnotationElement.h"
#include "annotation/AnnotationMath.h"
#include "annotation/LeaderSupport.h"
#include "annotation/SegmentCurve.h"
#include "annotation/TextMeasuring.h"

using namespace AnnotationMath;
using Case = AnnotationKind::Case;

namespace ElementBounds {

QSizeF textSize(const QString& text, double fontSize) {
    const std::shared_ptr<const TextMeasuring> measuring = TextMeasuring::current();
    const double lineHeight = measuring->lineHeight(fontSize);
    const QStringList lines = text.split(u'\n');
    double widest = 0;
    for (const QString& line : lines)
        widest =
            std::max(widest, measuring->lineWidth(line.isEmpty() ? QStringLiteral(" ") : line, fontSize));
    const double width = std::max(widest, 0.6 * fontSize);
    const double n = std::max<double>(lines.size(), 1);
    return QSizeF(width, n * lineHeight + 0.25 * lineHeight * (n - 1));
}

QRectF visualBox(const AnnotationElement& element) {
    const AnnotationStyle& style = element.style;
    const QPointF* point = element.geometry.asPoint();
    const bool isText = element.kind.is(Case::text);
    const bool isBadge = element.kind.is(Case::stepBadge);

    if (point && (isText || isBadge)) {
        QRectF box;
        if (isText) {
            const QSizeF size = textSize(*element.kind.textPayload(), style.fontSize);
            box = QRectF(point->x() - 6, point->y() - 6, size.width() + 12, size.height() + 12);
        } else {
            const double r = std::max(style.fontSize, 12.0);
            box = QRectF(point->x() - r, point->y() - r, 2 * r, 2 * r);
        }
        if (style.leaderTip) {
            box = unitedWithPoint(box, *style.leaderTip);
            if (style.curvature != 0) {
                const QPointF start =
                    LeaderSupport::leaderStart(element).value_or(mid(LeaderSupport::bodyRect(element)));
                box = unitedWithPoint(box, SegmentCurve::control(start, *style.leaderTip, style.curvature));
            }
        }
        return box;
    }

    if (const Geometry::Segment* s = element.geometry.asSegment()) {
        QRectF box = element.geometry.boundingBox();
        if (style.midPoints && !style.midPoints->isEmpty()) {
            for (const QPointF& m : *style.midPoints)
                box = unitedWithPoint(box, m);
        } else if (style.curvature != 0) {
            box = unitedWithPoint(box, SegmentCurve::control(s->from, s->to, style.curvature));
        }
        return box;
    }
    return element.geometry.boundingBox();
}

} // namespace ElementBounds
