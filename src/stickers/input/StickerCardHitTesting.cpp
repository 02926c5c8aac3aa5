#include "stickers/input/StickerCardHitTesting.h"

namespace {
bool contains(const QRectF& bounds, const QPointF& p) {
    return p.x() >= bounds.left() && p.x() < bounds.right() && p.y() >= bounds.top() &&
           p.y() < bounds.bottom();
}
} // namespace

std::optional<StickerResizeEdge> StickerCardEdgeHitTester::edge(const QRectF& bounds, const QPointF& point,
                                                                double threshold, double corner) {
    if (!contains(bounds, point))
        return std::nullopt;
    // y upwards: the rectangle's largest y (Qt's bottom()) is the card's top.
    const double dl = point.x() - bounds.left();
    const double dr = bounds.right() - point.x();
    const double dt = bounds.bottom() - point.y();
    const double db = point.y() - bounds.top();
    if (dt <= corner && (dl <= corner || dr <= corner))
        return dl <= corner ? StickerResizeEdge::topLeft : StickerResizeEdge::topRight;
    if (db <= corner && (dl <= corner || dr <= corner))
        return dl <= corner ? StickerResizeEdge::bottomLeft : StickerResizeEdge::bottomRight;
    if (dl <= threshold)
        return StickerResizeEdge::left;
    if (dr <= threshold)
        return StickerResizeEdge::right;
    if (dt <= threshold)
        return StickerResizeEdge::top;
    if (db <= threshold)
        return StickerResizeEdge::bottom;
    return std::nullopt;
}

bool StickerCardHitPolicy::yieldsToContent(const QPointF& point, const QRectF& bounds,
                                           double reservedBottom) {
    return contains(bounds, point) && point.y() - bounds.top() <= reservedBottom &&
           !StickerCardEdgeHitTester::edge(bounds, point, StickerCardEdgeHitTester::threshold,
                                           StickerCardEdgeHitTester::cornerSize);
}
