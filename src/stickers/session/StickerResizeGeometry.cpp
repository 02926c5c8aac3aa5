#include "stickers/session/StickerResizeGeometry.h"

#include <QImage>
#include <algorithm>
#include <cmath>

namespace {

using Edge = StickerResizeEdge;

// In y-up coordinates QRectF's top() is the smallest y: name the edges as they show.
double minX(const QRectF& r) {
    return r.left();
}
double maxX(const QRectF& r) {
    return r.right();
}
double minY(const QRectF& r) {
    return r.top();
}
double maxY(const QRectF& r) {
    return r.bottom();
}

bool isLeft(Edge edge) {
    return edge == Edge::left || edge == Edge::topLeft || edge == Edge::bottomLeft;
}
bool isRight(Edge edge) {
    return edge == Edge::right || edge == Edge::topRight || edge == Edge::bottomRight;
}
bool isTop(Edge edge) {
    return edge == Edge::top || edge == Edge::topLeft || edge == Edge::topRight;
}
bool isBottom(Edge edge) {
    return edge == Edge::bottom || edge == Edge::bottomLeft || edge == Edge::bottomRight;
}
bool isCorner(Edge edge) {
    return (isLeft(edge) || isRight(edge)) && (isTop(edge) || isBottom(edge));
}

double widthCandidate(const QRectF& start, Edge edge, const QPointF& delta) {
    return isLeft(edge) ? start.width() - delta.x() : start.width() + delta.x();
}
double heightCandidate(const QRectF& start, Edge edge, const QPointF& delta) {
    return isTop(edge) ? start.height() + delta.y() : start.height() - delta.y();
}

} // namespace

std::optional<StickerResizeEdge> StickerResizeHitTester::edge(const QRectF& b, const QPointF& p,
                                                              double edgeThreshold, double cornerThreshold) {
    if (p.x() < minX(b) - edgeThreshold || p.x() > maxX(b) + edgeThreshold ||
        p.y() < minY(b) - edgeThreshold || p.y() > maxY(b) + edgeThreshold)
        return std::nullopt;
    const bool nearLeft = p.x() - minX(b) <= cornerThreshold;
    const bool nearRight = maxX(b) - p.x() <= cornerThreshold;
    const bool nearTop = maxY(b) - p.y() <= cornerThreshold;
    const bool nearBottom = p.y() - minY(b) <= cornerThreshold;
    if (nearLeft && nearTop)
        return Edge::topLeft;
    if (nearRight && nearTop)
        return Edge::topRight;
    if (nearLeft && nearBottom)
        return Edge::bottomLeft;
    if (nearRight && nearBottom)
        return Edge::bottomRight;
    if (std::abs(p.x() - minX(b)) <= edgeThreshold)
        return Edge::left;
    if (std::abs(p.x() - maxX(b)) <= edgeThreshold)
        return Edge::right;
    if (std::abs(p.y() - maxY(b)) <= edgeThreshold)
        return Edge::top;
    if (std::abs(p.y() - minY(b)) <= edgeThreshold)
        return Edge::bottom;
    return std::nullopt;
}

double StickerEdgeResizeGeometry::scale(const QRectF& start, StickerResizeEdge edge, const QSizeF& base,
                                        const QPointF& delta, double minScale, double maxScale) {
    double value = 0;
    if (isCorner(edge)) {
        if (!(base.width() > 0) || !(base.height() > 0))
            return minScale;
        value = std::max(widthCandidate(start, edge, delta) / base.width(),
                         heightCandidate(start, edge, delta) / base.height());
    } else if (edge == Edge::left || edge == Edge::right) {
        if (!(base.width() > 0))
            return minScale;
        value = widthCandidate(start, edge, delta) / base.width();
    } else {
        if (!(base.height() > 0))
            return minScale;
        value = heightCandidate(start, edge, delta) / base.height();
    }
    // Raised to the minimum first, so the maximum wins when the bounds cross.
    return std::min(std::max(value, minScale), maxScale);
}

QRectF StickerEdgeResizeGeometry::frame(const QRectF& start, StickerResizeEdge edge, const QSizeF& base,
                                        const QPointF& delta, double minScale, double maxScale) {
    const double s = scale(start, edge, base, delta, minScale, maxScale);
    const double width = std::max(std::round(base.width() * s), 1.0);
    const double height = std::max(std::round(base.height() * s), 1.0);
    double x = 0;
    double y = 0;
    // The opposite edge stays; along a side drag the other axis stays centred.
    if (isLeft(edge))
        x = maxX(start) - width;
    else if (isRight(edge))
        x = minX(start);
    else
        x = start.center().x() - width / 2;
    if (isTop(edge))
        y = minY(start);
    else if (isBottom(edge))
        y = maxY(start) - height;
    else
        y = start.center().y() - height / 2;
    return {std::round(x), std::round(y), width, height};
}

QRectF StickerFreeResizeGeometry::frame(const QRectF& start, StickerResizeEdge edge, const QPointF& delta,
                                        const QSizeF& minSize) {
    QRectF result = start;
    if (isLeft(edge) || isRight(edge)) {
        const double width = std::round(std::max(widthCandidate(start, edge, delta), minSize.width()));
        result.setWidth(width);
        if (isLeft(edge))
            result.moveLeft(std::round(maxX(start) - width));
        else if (isCorner(edge))
            result.moveLeft(std::round(minX(start)));
    }
    if (isTop(edge) || isBottom(edge)) {
        const double height = std::round(std::max(heightCandidate(start, edge, delta), minSize.height()));
        result.setHeight(height);
        if (isBottom(edge))
            result.moveTop(std::round(maxY(start) - height));
        else if (isCorner(edge))
            result.moveTop(std::round(minY(start)));
    }
    return result;
}

StickerChromeLayout::Frames StickerChromeLayout::frames(const QRectF& in, const QSizeF& l, const QSizeF& c,
                                                        const QSizeF& t, bool prefersOutside) {
    constexpr double inset = 8;
    constexpr double gap = 8;
    constexpr double above = 6;
    const double rowHeight = std::max({l.height(), c.height(), t.height()});
    double leadingX = minX(in) + inset;
    double centerX = in.center().x() - c.width() / 2;
    double trailingX = maxX(in) - inset - t.width();
    const bool fitsAcross = minX(in) + inset <= centerX && leadingX + l.width() + gap <= centerX &&
                            centerX + c.width() + gap <= trailingX;
    const bool fitsInside = fitsAcross && rowHeight + inset <= in.height();
    double y = maxY(in) + above;
    if (fitsInside && !prefersOutside) {
        y = maxY(in) - inset - rowHeight;
    } else if (!(fitsAcross && prefersOutside)) {
        leadingX = minX(in) + inset;
        centerX = leadingX + l.width() + gap;
        trailingX = centerX + c.width() + gap;
        if (trailingX + t.width() > maxX(in) + inset) {
            leadingX = in.center().x() - (l.width() + gap + c.width() + gap + t.width()) / 2;
            centerX = leadingX + l.width() + gap;
            trailingX = centerX + c.width() + gap;
        }
    }
    const double top = std::round(y);
    return {QRectF(QPointF(std::round(leadingX), top), l), QRectF(QPointF(std::round(centerX), top), c),
            QRectF(QPointF(std::round(trailingX), top), t)};
}

QRectF StickerHoverRegion::interactionFrame(const QRectF& imageFrame, const QList<QRectF>& controlsFrames) {
    QRectF region = imageFrame;
    for (const QRectF& frame : controlsFrames)
        region = region.united(frame);
    return region;
}

StickerInitialLayout StickerInitialLayout::fit(const QSizeF& originalSize, const QRectF& visibleFrame) {
    const double ow = std::max(originalSize.width(), 1.0);
    const double oh = std::max(originalSize.height(), 1.0);
    const double scale = std::min({1.0, visibleFrame.width() / ow, visibleFrame.height() / oh});
    const double width = std::round(ow * scale);
    const double height = std::round(oh * scale);
    const QPointF centre = visibleFrame.center();
    return {QRectF(std::round(centre.x() - width / 2), std::round(centre.y() - height / 2), width, height),
            scale};
}

QSizeF StickerImagePixelSize::of(const QImage& image) {
    return {std::max(double(image.width()), 1.0), std::max(double(image.height()), 1.0)};
}

QSizeF StickerReferenceSize::inPoints(const QSizeF& pixelSize, double backingScaleFactor) {
    // A screen that reports no scale must not turn the size into infinities.
    const double factor = backingScaleFactor > 0 ? backingScaleFactor : 1;
    return pixelSize / factor;
}
