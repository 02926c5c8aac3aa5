#include "screen/RegionBadgeLayout.h"

#include <algorithm>
#include <cmath>

namespace RegionBadgeLayout {
namespace {

bool isLeft(Corner c) {
    return c == Corner::topLeft || c == Corner::bottomLeft;
}
bool isTop(Corner c) {
    return c == Corner::topLeft || c == Corner::topRight;
}

// Whole containment, edges included (QRectF::contains treats edges loosely for floats).
bool containsRect(const QRectF& outer, const QRectF& inner) {
    return inner.left() >= outer.left() && inner.right() <= outer.right() && inner.top() >= outer.top() &&
           inner.bottom() <= outer.bottom();
}

double clampedX(double x, double width, const QRectF& inner) {
    return std::min(std::max(x, inner.left()), std::max(inner.right() - width, inner.left()));
}

} // namespace

std::pair<Slot, QRectF> placement(const QSizeF& badgeSize, const QRectF& region, const QRectF& bounds,
                                  Corner corner, const QList<QRectF>& avoiding) {
    const double w = badgeSize.width(), h = badgeSize.height();
    const QRectF inner = bounds.adjusted(margin, margin, -margin, -margin);
    // y grows upwards here: region.bottom() in QRectF terms is the selection's maxY.
    const double minY = region.top(), maxY = region.bottom();
    const double x = clampedX(isLeft(corner) ? region.left() : region.right() - w, w, inner);
    const QRectF above(x, maxY + gap, w, h);
    const QRectF below(x, minY - gap - h, w, h);
    auto fits = [&](const QRectF& candidate) {
        return containsRect(inner, candidate) &&
               std::none_of(avoiding.begin(), avoiding.end(),
                            [&](const QRectF& other) { return other.intersects(candidate); });
    };
    const std::pair<Slot, QRectF> first =
        isTop(corner) ? std::pair{Slot::above, above} : std::pair{Slot::below, below};
    const std::pair<Slot, QRectF> second =
        isTop(corner) ? std::pair{Slot::below, below} : std::pair{Slot::above, above};
    if (fits(first.second))
        return first;
    if (fits(second.second))
        return second;
    const double insideX =
        clampedX(isLeft(corner) ? region.left() + gap : region.right() - gap - w, w, inner);
    const double insideY = isTop(corner) ? maxY - gap - h : minY + gap;
    return {Slot::inside, QRectF(insideX, insideY, w, h)};
}

QRectF frame(const QSizeF& badgeSize, const QRectF& region, const QRectF& bounds, Corner corner,
             const QList<QRectF>& avoiding) {
    return placement(badgeSize, region, bounds, corner, avoiding).second;
}

Corner nearestCorner(const QPointF& point, const QRectF& rect) {
    const std::array<std::pair<Corner, QPointF>, 4> corners = {{
        {Corner::topLeft, QPointF(rect.left(), rect.bottom())},
        {Corner::topRight, QPointF(rect.right(), rect.bottom())},
        {Corner::bottomLeft, QPointF(rect.left(), rect.top())},
        {Corner::bottomRight, QPointF(rect.right(), rect.top())},
    }};
    Corner best = Corner::topLeft;
    double bestDistance = INFINITY;
    for (const auto& [corner, at] : corners) {
        const double d = std::hypot(point.x() - at.x(), point.y() - at.y());
        if (d < bestDistance) {
            bestDistance = d;
            best = corner;
        }
    }
    return best;
}

} // namespace RegionBadgeLayout
