#include "stickers/session/StickerGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

// Edges count as inside, as the hit tests and anchors treat them.
bool containsClosed(const QRectF& rect, const QPointF& point) {
    return point.x() >= rect.left() && point.x() <= rect.right() && point.y() >= rect.top() &&
           point.y() <= rect.bottom();
}

// The value moved into [low, high]; the smaller of the two bounds is the lower one.
double limited(double value, double a, double b) {
    return std::clamp(value, std::min(a, b), std::max(a, b));
}

} // namespace

QRectF StickerScaleGeometry::frameKeepingAnchor(const QPointF& anchor, const QRectF& oldFrame,
                                                const QSizeF& newSize) {
    if (oldFrame.width() > 0 && oldFrame.height() > 0 && containsClosed(oldFrame, anchor)) {
        const double fx = (anchor.x() - oldFrame.left()) / oldFrame.width();
        const double fy = (anchor.y() - oldFrame.top()) / oldFrame.height();
        return {QPointF(std::round(anchor.x() - newSize.width() * fx),
                        std::round(anchor.y() - newSize.height() * fy)),
                newSize};
    }
    const QPointF centre = oldFrame.center();
    return {
        QPointF(std::round(centre.x() - newSize.width() / 2), std::round(centre.y() - newSize.height() / 2)),
        newSize};
}

QRectF StickerScaleGeometry::frameShifted(const QRectF& container, const QRectF& frame) {
    const double x = limited(frame.left(), container.left(), container.right() - frame.width());
    const double y = limited(frame.top(), container.top(), container.bottom() - frame.height());
    return {QPointF(x, y), frame.size()};
}

bool StickerViewportGeometry::isCropped(const QSizeF& virtualSize, const QSizeF& windowSize) {
    return windowSize.height() < virtualSize.height() - 0.5 || windowSize.width() < virtualSize.width() - 0.5;
}

QRectF StickerViewportGeometry::virtualFrameKeepingAnchor(const QPointF& anchorScreen,
                                                          const QRectF& oldWindowFrame,
                                                          const QPointF& oldVirtualOrigin, double scaleRatio,
                                                          const QSizeF& newVirtualSize) {
    const QPointF anchor =
        containsClosed(oldWindowFrame, anchorScreen) ? anchorScreen : oldWindowFrame.center();
    return {QPointF(std::round(anchor.x() - scaleRatio * (anchor.x() - oldVirtualOrigin.x())),
                    std::round(anchor.y() - scaleRatio * (anchor.y() - oldVirtualOrigin.y()))),
            newVirtualSize};
}

QRectF StickerViewportGeometry::windowFrame(const QRectF& virtualFrame, const std::optional<QRectF>& screen,
                                            double maxLength) {
    if (!screen || (virtualFrame.width() <= maxLength && virtualFrame.height() <= maxLength))
        return virtualFrame;
    const double minX = std::max(virtualFrame.left(), screen->left());
    const double maxX = std::min(virtualFrame.right(), screen->right());
    const double minY = std::max(virtualFrame.top(), screen->top());
    const double maxY = std::min(virtualFrame.bottom(), screen->bottom());
    return {minX, minY, std::max(maxX - minX, 1.0), std::max(maxY - minY, 1.0)};
}

std::optional<StickerResizeEdge> StickerTextResizeEdgeHitTester::edge(const QRectF& frame, const QPointF& p,
                                                                      double threshold) {
    if (!containsClosed(frame.adjusted(-threshold, -threshold, threshold, threshold), p))
        return std::nullopt;
    // y grows upwards: the top edge is the larger y.
    if (std::abs(p.x() - frame.left()) <= threshold)
        return StickerResizeEdge::left;
    if (std::abs(p.x() - frame.right()) <= threshold)
        return StickerResizeEdge::right;
    if (std::abs(p.y() - frame.bottom()) <= threshold)
        return StickerResizeEdge::top;
    if (std::abs(p.y() - frame.top()) <= threshold)
        return StickerResizeEdge::bottom;
    return std::nullopt;
}

std::optional<StickerResizeEdge> StickerTextScrollResizeHitTester::edge(const QRectF& bounds,
                                                                        const QPointF& p, bool isFlipped,
                                                                        double standardThreshold,
                                                                        double trailingThreshold,
                                                                        double cornerThreshold) {
    if (!containsClosed(bounds, p))
        return std::nullopt;
    const double left = p.x() - bounds.left();
    const double right = bounds.right() - p.x();
    // QRectF's top() is its smallest y: the visual top of a flipped (y-down) view.
    const double top = isFlipped ? p.y() - bounds.top() : bounds.bottom() - p.y();
    const double bottom = isFlipped ? bounds.bottom() - p.y() : p.y() - bounds.top();
    if (right <= cornerThreshold && bottom <= cornerThreshold)
        return StickerResizeEdge::bottomRight;
    if (left <= standardThreshold)
        return StickerResizeEdge::left;
    if (right <= trailingThreshold)
        return StickerResizeEdge::right;
    if (top <= standardThreshold)
        return StickerResizeEdge::top;
    if (bottom <= standardThreshold)
        return StickerResizeEdge::bottom;
    return std::nullopt;
}
