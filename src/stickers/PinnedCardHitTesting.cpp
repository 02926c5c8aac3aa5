#include "stickers/PinnedCardHitTesting.h"

namespace {
bool contains(const QRectF& bounds, const QPointF& p) {
    return p.x() >= bounds.left() && p.x() < bounds.right() && p.y() >= bounds.top() &&
           p.y() < bounds.bottom();
}
} // namespace

std::optional<PinnedImageResizeEdge> PinnedCardEdgeHitTester::edge(const QRectF& bounds, const QPointF& point,
                                                                   double threshold, double corner) {
    if (!contains(bounds, point))
        return std::nullopt;
    // y upwards: the rectangle's largest y (Qt's bottom()) is the card's top.
    const double dl = point.x() - bounds.left();
    const double dr = bounds.right() - point.x();
    const double dt = bounds.bottom() - point.y();
    const double db = point.y() - bounds.top();
    if (dt <= corner && (dl <= corner || dr <= corner))
        return dl <= corner ? PinnedImageResizeEdge::topLeft : PinnedImageResizeEdge::topRight;
    if (db <= corner && (dl <= corner || dr <= corner))
        return dl <= corner ? PinnedImageResizeEdge::bottomLeft : PinnedImageResizeEdge::bottomRight;
    if (dl <= threshold)
        return PinnedImageResizeEdge::left;
    if (dr <= threshold)
        return PinnedImageResizeEdge::right;
    if (dt <= threshold)
        return PinnedImageResizeEdge::top;
    if (db <= threshold)
        return PinnedImageResizeEdge::bottom;
    return std::nullopt;
}

bool PinnedCardHitPolicy::yieldsToContent(const QPointF& point, const QRectF& bounds, double reservedBottom) {
    return contains(bounds, point) && point.y() - bounds.top() <= reservedBottom &&
           !PinnedCardEdgeHitTester::edge(bounds, point, PinnedCardEdgeHitTester::threshold,
                                          PinnedCardEdgeHitTester::cornerSize);
}
