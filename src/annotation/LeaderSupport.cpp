#include "annotation/LeaderSupport.h"
#include "annotation/AnnotationElement.h"
#include "annotation/AnnotationMath.h"
#include "annotation/ElementBounds.h"
#include "annotation/ElementRotation.h"
#include "annotation/SegmentCurve.h"

using namespace AnnotationMath;
using Case = AnnotationKind::Case;

namespace LeaderSupport {
namespace {

// The leader's path from the body centre to the tip.
QList<QPointF> exitSamples(const QPointF& center, const QPointF& tip, const AnnotationStyle& style) {
    if (style.midPoints && !style.midPoints->isEmpty()) {
        QList<QPointF> chain{center};
        chain.append(*style.midPoints);
        chain.append(tip);
        return SegmentCurve::splineSamples(chain, 12);
    }
    const QPointF k =
        style.curvature != 0 ? SegmentCurve::control(center, tip, style.curvature) : (center + tip) / 2;
    QList<QPointF> samples;
    samples.reserve(49);
    for (int i = 0; i <= 48; ++i) {
        const double u = i / 48.0;
        const double v = 1 - u;
        samples.append(center * (v * v) + k * (2 * u * v) + tip * (u * u));
    }
    return samples;
}

} // namespace

bool supportsLeader(const AnnotationKind& kind) {
    return kind.is(Case::text) || kind.is(Case::stepBadge);
}

std::optional<QPointF> tip(const AnnotationElement& element) {
    return element.style.leaderTip;
}

QRectF bodyRect(const AnnotationElement& element) {
    const bool isText = element.kind.is(Case::text);
    const bool isBadge = element.kind.is(Case::stepBadge);
    if (!isText && !isBadge)
        return element.geometry.boundingBox();
    const QPointF* p = element.geometry.asPoint();
    if (!p)
        return QRectF();
    if (isText)
        return QRectF(*p, ElementBounds::textSize(*element.kind.textPayload(), element.style.fontSize));
    const double r = std::max(element.style.fontSize, 12.0);
    return QRectF(p->x() - r, p->y() - r, 2 * r, 2 * r);
}

QPointF center(const AnnotationElement& element) {
    return mid(bodyRect(element));
}

std::optional<QPointF> leaderStart(const AnnotationElement& element) {
    const AnnotationStyle& style = element.style;
    if (!style.leaderTip)
        return std::nullopt;
    const QPointF c = center(element);
    const QList<QPointF> samples = exitSamples(c, *style.leaderTip, style);

    if (element.kind.is(Case::stepBadge)) {
        const double r = std::max(style.fontSize, 12.0);
        for (const QPointF& s : samples)
            if (distance(c, s) > r)
                return s;
        return std::nullopt;
    }
    if (element.kind.is(Case::text)) {
        const QRectF zone = grownBy(bodyRect(element), style.fontSize / 5);
        const double angle = style.rotation.value_or(0);
        const QPointF pivot = ElementRotation::center(element);
        for (const QPointF& s : samples) {
            const QPointF local = angle != 0 ? ElementRotation::rotate(s, pivot, -angle) : s;
            if (!containsPoint(zone, local))
                return s;
        }
        return std::nullopt;
    }
    return c;
}

void removeLeader(AnnotationElement& element) {
    element.style.leaderTip.reset();
    element.style.leaderWidth.reset();
    element.style.curvature = 0;
}

} // namespace LeaderSupport
