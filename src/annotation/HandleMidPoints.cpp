// Adding and removing mid points (and path points) of the HandleLayout namespace.
#include "annotation/AnnotationMath.h"
#include "annotation/HandleLayout.h"
#include "annotation/HitTesting.h"
#include "annotation/LeaderSupport.h"
#include "annotation/SegmentCurve.h"

using Case = AnnotationKind::Case;

namespace HandleLayout {
namespace {

// The index of the sample segment nearest to p; a later one wins only when strictly nearer.
qsizetype nearestSampleSegment(const QList<QPointF>& samples, const QPointF& p) {
    qsizetype best = 0;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (qsizetype i = 0; i + 1 < samples.size(); ++i) {
        const double d = HitTesting::distanceToSegment(p, samples[i], samples[i + 1]);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

// Where a new mid point goes in `mids`, between chain points k and k + 1.
qsizetype nearestGap(const QPointF& p, const QPointF& a, const QPointF& b, const QList<QPointF>& mids) {
    if (mids.isEmpty())
        return 0;
    QList<QPointF> chain{a};
    chain.append(mids);
    chain.append(b);
    const qsizetype k = nearestSampleSegment(SegmentCurve::splineSamples(chain, 16), p) / 16;
    return std::min(k, mids.size());
}

AnnotationElement withMidPointInserted(AnnotationElement element, const QPointF& a, const QPointF& b,
                                       const QPointF& p) {
    AnnotationStyle& style = element.style;
    QList<QPointF> mids = style.midPoints.value_or(QList<QPointF>());
    if (mids.isEmpty() && style.curvature != 0) {
        // The bend becomes a mid point at its apex, so the curve keeps its shape.
        mids = {SegmentCurve::apex(a, b, style.curvature)};
        style.curvature = 0;
    }
    mids.insert(nearestGap(p, a, b, mids), p);
    style.midPoints = mids;
    return element;
}

} // namespace

AnnotationElement insertingMidPoint(const AnnotationElement& element, const QPointF& p) {
    if (const Geometry::Segment* s = element.geometry.asSegment())
        return withMidPointInserted(element, s->from, s->to, p);
    if (element.geometry.asPoint()) {
        if (!LeaderSupport::supportsLeader(element.kind) || !element.style.leaderTip)
            return element;
        const QPointF start = LeaderSupport::leaderStart(element).value_or(LeaderSupport::center(element));
        return withMidPointInserted(element, start, *element.style.leaderTip, p);
    }
    if (const QList<QPointF>* points = element.geometry.asPath()) {
        if (points->size() < 2)
            return element;
        const bool twoPoints = points->size() == 2;
        const QList<QPointF> samples = twoPoints ? *points : SegmentCurve::splineSamples(*points, 8);
        const qsizetype segment = nearestSampleSegment(samples, p);
        const qsizetype k = twoPoints ? segment : segment / 8;
        QList<QPointF> inserted = *points;
        inserted.insert(std::min(k + 1, inserted.size()), p);
        return AnnotationElement{element.id, element.kind, Geometry::path(inserted), element.style};
    }
    return element;
}

AnnotationElement removingMidPoint(const AnnotationElement& element, int index) {
    if (const QList<QPointF>* points = element.geometry.asPath()) {
        if (points->size() < 3 || index < 0 || index >= points->size())
            return element;
        QList<QPointF> remaining = *points;
        remaining.removeAt(index);
        return AnnotationElement{element.id, element.kind, Geometry::path(remaining), element.style};
    }
    const std::optional<QList<QPointF>>& mids = element.style.midPoints;
    if (!mids || index < 0 || index >= mids->size())
        return element;
    AnnotationStyle style = element.style;
    if (mids->size() == 1) {
        style.midPoints.reset(); // an emptied list becomes absent
    } else {
        QList<QPointF> remaining = *mids;
        remaining.removeAt(index);
        style.midPoints.emplace(std::move(remaining));
    }
    return AnnotationElement{element.id, element.kind, element.geometry, std::move(style)};
}

} // namespace HandleLayout
