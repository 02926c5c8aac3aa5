#include "shared/presentation/PresentationLayout.h"

#include "annotation/AnnotationElement.h"

#include <algorithm>

namespace PresentationLayout {

namespace {

// Bounds of a normalized rectangle in y-up terms; QRectF's top() is our minY.
struct Box {
    double minX, minY, maxX, maxY;
    explicit Box(const QRectF& r) {
        const QRectF n = r.normalized();
        minX = n.x();
        minY = n.y();
        maxX = n.x() + n.width();
        maxY = n.y() + n.height();
    }
    double width() const { return maxX - minX; }
    double height() const { return maxY - minY; }
    double midX() const { return (minX + maxX) / 2; }
    Box inset(double d) const {
        Box b = *this;
        b.minX += d;
        b.minY += d;
        b.maxX -= d;
        b.maxY -= d;
        return b;
    }
};

double unit(double value) {
    return std::clamp(value, 0.0, 1.0);
}

QPointF scaledPoint(const QPointF& p, double sx, double sy) {
    return {p.x() * sx, p.y() * sy};
}

} // namespace

QList<uint32_t> displaysToPresent(PresentationScope scope, std::optional<uint32_t> pinned,
                                  std::optional<uint32_t> pointer, const QList<uint32_t>& available) {
    if (scope == PresentationScope::allScreens)
        return available;
    if (pinned && available.contains(*pinned))
        return {*pinned};
    if (pointer && available.contains(*pointer))
        return {*pointer};
    if (available.isEmpty())
        return {};
    return {available.first()};
}

QPointF defaultToolbarOrigin(const QSizeF& barSize, const QRectF& visibleFrame) {
    const Box f(visibleFrame);
    return {f.midX() - barSize.width() / 2, f.maxY - barSize.height() - toolbarMargin};
}

QPointF toolbarOrigin(const QPointF& relative, const QSizeF& barSize, const QRectF& visibleFrame) {
    const Box f(visibleFrame);
    const double spanX = std::max(f.width() - barSize.width() - 2 * toolbarMargin, 0.0);
    const double spanY = std::max(f.height() - barSize.height() - 2 * toolbarMargin, 0.0);
    return {f.minX + toolbarMargin + unit(relative.x()) * spanX,
            f.minY + toolbarMargin + unit(relative.y()) * spanY};
}

QPointF toolbarRelativeOrigin(const QPointF& origin, const QSizeF& barSize, const QRectF& visibleFrame) {
    const Box f(visibleFrame);
    const double spanX = std::max(f.width() - barSize.width() - 2 * toolbarMargin, 0.0);
    const double spanY = std::max(f.height() - barSize.height() - 2 * toolbarMargin, 0.0);
    const double rx = spanX > 0 ? unit((origin.x() - f.minX - toolbarMargin) / spanX) : 0;
    const double ry = spanY > 0 ? unit((origin.y() - f.minY - toolbarMargin) / spanY) : 0;
    return {rx, ry};
}

QPointF clampedToolbarOrigin(const QPointF& origin, const QSizeF& barSize, const QRectF& visibleFrame) {
    const Box f(visibleFrame);
    const double lowX = f.minX + toolbarMargin;
    const double lowY = f.minY + toolbarMargin;
    const double x =
        std::min(std::max(lowX, f.maxX - barSize.width() - toolbarMargin), std::max(origin.x(), lowX));
    const double y =
        std::min(std::max(lowY, f.maxY - barSize.height() - toolbarMargin), std::max(origin.y(), lowY));
    return {x, y};
}

double rightThreshold(double base, double horizontalBarWidth, double gripX) {
    return std::max(base, horizontalBarWidth - gripX - horizontalBarWidth / 3);
}

std::optional<PresentationToolbarDock> dockEdge(const QPointF& pointer, std::optional<QPointF> start,
                                                const QRectF& visibleFrame, double threshold,
                                                std::optional<HorizontalBar> horizontalBar) {
    const Box r(visibleFrame);
    const auto distance = [&r](PresentationToolbarDock edge, const QPointF& p) {
        switch (edge) {
        case PresentationToolbarDock::top:
            return r.maxY - p.y();
        case PresentationToolbarDock::bottom:
            return p.y() - r.minY;
        case PresentationToolbarDock::left:
            return p.x() - r.minX;
        case PresentationToolbarDock::right:
            return r.maxX - p.x();
        }
        return 0.0;
    };
    std::optional<PresentationToolbarDock> best;
    double bestRatio = 0;
    for (PresentationToolbarDock edge : allCases<PresentationToolbarDock>()) {
        double edgeThreshold = threshold;
        if (edge == PresentationToolbarDock::right && horizontalBar)
            edgeThreshold = rightThreshold(threshold, horizontalBar->width, horizontalBar->gripX);
        const double d = distance(edge, pointer);
        if (d > edgeThreshold)
            continue;
        // Docking follows a move towards the edge, not a drag that starts beside it.
        if (start && !(d < distance(edge, *start)))
            continue;
        const double ratio = d / edgeThreshold;
        if (!best || ratio < bestRatio) {
            best = edge;
            bestRatio = ratio;
        }
    }
    return best;
}

double dockAlong(const QRectF& frame, PresentationToolbarDock edge, const QRectF& visibleFrame) {
    const Box inner = Box(visibleFrame).inset(toolbarMargin);
    const Box bar(frame);
    const bool vertical = isVertical(edge);
    const double span = vertical ? inner.height() - bar.height() : inner.width() - bar.width();
    if (span <= 0)
        return 0;
    return unit(vertical ? (bar.minY - inner.minY) / span : (bar.minX - inner.minX) / span);
}

QRectF dockedFrame(PresentationToolbarDock edge, const QSizeF& barSize, double along,
                   const QRectF& visibleFrame) {
    const Box inner = Box(visibleFrame).inset(toolbarMargin);
    const double a = unit(along);
    const double alongX = inner.minX + a * (inner.width() - barSize.width());
    const double alongY = inner.minY + a * (inner.height() - barSize.height());
    QPointF origin;
    switch (edge) {
    case PresentationToolbarDock::top:
        origin = {alongX, inner.maxY - barSize.height()};
        break;
    case PresentationToolbarDock::bottom:
        origin = {alongX, inner.minY};
        break;
    case PresentationToolbarDock::left:
        origin = {inner.minX, alongY};
        break;
    case PresentationToolbarDock::right:
        origin = {inner.maxX - barSize.width(), alongY};
        break;
    }
    return {origin, barSize};
}

double magnifierGap(double sourceSide) {
    return sourceSide / 2 + 12;
}

QPointF magnifierOrigin(const QPointF& pointer, const QSizeF& size, double gap, const QRectF& bounds) {
    const Box r(bounds);
    double x = pointer.x() + gap;
    if (pointer.x() + gap + size.width() > r.maxX)
        x = pointer.x() - gap - size.width();
    double y = pointer.y() + gap;
    if (pointer.y() + gap + size.height() > r.maxY)
        y = pointer.y() - gap - size.height();
    x = std::min(std::max(r.minX, r.maxX - size.width()), std::max(x, r.minX));
    y = std::min(std::max(r.minY, r.maxY - size.height()), std::max(y, r.minY));
    return {x, y};
}

AnnotationElement rescaled(const AnnotationElement& element, const QSizeF& from, const QSizeF& to) {
    if (from.width() <= 0 || from.height() <= 0 || to.width() <= 0 || to.height() <= 0 || from == to)
        return element;
    const double sx = to.width() / from.width();
    const double sy = to.height() / from.height();
    const double m = std::min(sx, sy);
    AnnotationElement copy = element;
    copy.geometry = scaled(element.geometry, sx, sy);
    copy.style.lineWidth *= m;
    copy.style.fontSize *= m;
    if (copy.style.leaderTip)
        copy.style.leaderTip = scaledPoint(*copy.style.leaderTip, sx, sy);
    if (copy.style.curvature != 0)
        copy.style.curvature *= m;
    return copy;
}

Geometry scaled(const Geometry& geometry, double sx, double sy) {
    if (const auto* segment = geometry.asSegment())
        return Geometry::segment(scaledPoint(segment->from, sx, sy), scaledPoint(segment->to, sx, sy));
    if (const auto* rect = geometry.asRect()) {
        const QRectF n = rect->normalized();
        return Geometry::rect(QRectF(n.x() * sx, n.y() * sy, n.width() * sx, n.height() * sy));
    }
    if (const auto* path = geometry.asPath()) {
        QList<QPointF> points;
        points.reserve(path->size());
        for (const QPointF& p : *path)
            points.append(scaledPoint(p, sx, sy));
        return Geometry::path(points);
    }
    return Geometry::point(scaledPoint(*geometry.asPoint(), sx, sy));
}

QRectF cgRect(const QRectF& global, double primaryHeight) {
    const Box b(global);
    return {b.minX, primaryHeight - b.maxY, b.width(), b.height()};
}

QRectF displayLocalRect(const QRectF& global, const QRectF& screenFrame) {
    const Box b(global);
    const Box screen(screenFrame);
    return {b.minX - screen.minX, screen.maxY - b.maxY, b.width(), b.height()};
}

} // namespace PresentationLayout
