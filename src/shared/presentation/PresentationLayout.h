#pragma once
// The geometry of presentation mode, free of windows: which displays are presented, where
// the toolbar floats or docks, where the magnifier lens sits beside the pointer, and how
// ink drawn on one canvas size fits another. Unless a function says otherwise, points and
// rectangles are global screen coordinates (origin bottom-left of the primary display,
// y upwards); rectangles are normalized before use.
#include "shared/presentation/PresentationScope.h"
#include "shared/presentation/PresentationToolbarDock.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <cstdint>
#include <optional>

struct AnnotationElement;
class Geometry;

namespace PresentationLayout {

// Gap kept between the toolbar and the edges of a screen's visible frame, points.
constexpr double toolbarMargin = 12;
// How close the pointer must come to an edge to dock a horizontal toolbar there, points.
constexpr double dockThreshold = 60;

// The grip of a horizontal bar being dragged: its width and the grip's offset from its
// left edge.
struct HorizontalBar {
    double width = 0;
    double gripX = 0;
};

// All available displays, or the one pinned, else the one under the pointer, else the first.
QList<uint32_t> displaysToPresent(PresentationScope scope, std::optional<uint32_t> pinned,
                                  std::optional<uint32_t> pointer, const QList<uint32_t>& available);

// Centred, 12 points below the top of the visible frame.
QPointF defaultToolbarOrigin(const QSizeF& barSize, const QRectF& visibleFrame);
// The origin of a relative place (each coordinate 0...1) within the free area of the frame.
QPointF toolbarOrigin(const QPointF& relative, const QSizeF& barSize, const QRectF& visibleFrame);
// The inverse of toolbarOrigin; 0 on an axis where the bar fills the free area.
QPointF toolbarRelativeOrigin(const QPointF& origin, const QSizeF& barSize, const QRectF& visibleFrame);
// The origin moved inside the frame less its margin; the lower bound wins when the bar
// does not fit.
QPointF clampedToolbarOrigin(const QPointF& origin, const QSizeF& barSize, const QRectF& visibleFrame);

// The right edge's threshold for a horizontal bar held by its grip.
double rightThreshold(double base, double horizontalBarWidth, double gripX);
// The edge a toolbar dragged to the pointer docks to: within its threshold and, when the
// drag's start is known, nearer than at the start; the smallest distance-to-threshold ratio
// wins, ties keep top, bottom, left, right in that order.
std::optional<PresentationToolbarDock> dockEdge(const QPointF& pointer, std::optional<QPointF> start,
                                                const QRectF& visibleFrame, double threshold,
                                                std::optional<HorizontalBar> horizontalBar);
// Where a frame lies along an edge of the inset frame, 0 (left or bottom end) to 1.
double dockAlong(const QRectF& frame, PresentationToolbarDock edge, const QRectF& visibleFrame);
// The frame of a bar docked to an edge at a place along it; the inverse of dockAlong.
QRectF dockedFrame(PresentationToolbarDock edge, const QSizeF& barSize, double along,
                   const QRectF& visibleFrame);

// Gap between the pointer and the lens for a magnified source square of that side.
double magnifierGap(double sourceSide);
// Above right of the pointer, flipped on an axis where it would leave the bounds, and
// never starting left of or below them.
QPointF magnifierOrigin(const QPointF& pointer, const QSizeF& size, double gap, const QRectF& bounds);

// The element fitted to a canvas of another size; unchanged for an empty size or the same.
AnnotationElement rescaled(const AnnotationElement& element, const QSizeF& from, const QSizeF& to);
Geometry scaled(const Geometry& geometry, double sx, double sy);

// A global rectangle with its origin moved to the primary display's top-left, y downwards.
QRectF cgRect(const QRectF& global, double primaryHeight);
// A global rectangle relative to the top-left corner of the screen, y downwards.
QRectF displayLocalRect(const QRectF& global, const QRectF& screenFrame);

} // namespace PresentationLayout
