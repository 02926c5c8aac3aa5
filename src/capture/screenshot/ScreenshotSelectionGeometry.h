#pragma once
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <optional>

// The rectangle rules of the selection overlay, pure so that they are tested as tables.
// Rectangles are in the overlay's view space (points, origin bottom-left, y upwards)
// unless a function says pixels; pixel rectangles are top-left origin, y downwards.
namespace ScreenshotSelectionGeometry {

// A drag spanning less than this on either side is a click.
inline constexpr double minimumSide = 2;
// A region moved, resized or zoomed to less than this on a side is not taken.
inline constexpr double minimumRegionSide = 4;
// Handle hits of the committed region: outside it, inside it, and the corner legs.
inline constexpr double handleTolerance = 10;
inline constexpr double handleInnerTolerance = 4;
inline constexpr double handleLeg = 20;
// The corner-radius grip sits at least this far in from the corner; hit half-width.
inline constexpr double radiusGripMinimumInset = 14;
inline constexpr double radiusGripHalfWidth = 8;
// A Ctrl-press outside the region becomes a new selection past this distance.
inline constexpr double reselectDistance = 3;
// The region chrome hides this long after a press, or once the pointer moved further.
inline constexpr double chromeHideDelaySeconds = 0.2;
inline constexpr double chromeHideDistance = 2;
// Region zoom: factor per delta unit, shortest side kept, and the band taken as no change.
inline constexpr double regionZoomPerUnit = 0.02;
inline constexpr double regionZoomShortestSide = 24;
inline constexpr double regionZoomNoOpBand = 0.001;
// A remembered region smaller than this on a side is not offered again.
inline constexpr double lastRegionMinimumSide = 8;

// `point`, or the right or bottom edge of `bounds` for a point on its last pixel column or
// row (at `scale` pixels a point): the pointer stops on the last pixel, and a drag's corner is
// the pointer's corner of its pixel, so the edge could never be reached otherwise.
QPointF reachingFarEdges(const QPointF& point, const QRectF& bounds, double scale);

// The selection a drag from `start` to `current` spans inside `bounds`; none when it is
// less than minimumSide wide or high (the drag is then a click). A point on the display's
// last pixel column or row (at `scale` pixels a point) stands for its right or bottom edge.
std::optional<QRectF> live(const QPointF& start, const QPointF& current, const QRectF& bounds,
                           bool constrained, bool fromCenter, double scale);

// Each edge moved to the nearest whole pixel (halves away from zero); unchanged unless
// the scale is positive.
QRectF snapToPixels(const QRectF& rect, double scale);
// The same size, moved inside a view of `bounds` size; one larger than the view sits at
// the origin on that axis.
QRectF clampToBounds(const QRectF& rect, const QSizeF& bounds);
// The common part of two rectangles; none when they do not meet. A zero-width line
// inside the other rectangle is kept.
std::optional<QRectF> intersection(const QRectF& a, const QRectF& b);

// The centre of the corner-radius grip: inset from the region's upper-left corner on screen.
QPointF radiusGripCenter(const QRectF& region, double cornerRadius);
bool radiusGripHit(const QRectF& region, const QPointF& point, double cornerRadius);
// The radius while the grip is dragged from `grip` to `pointer`: right or down rounds the
// corners; kept within 0 and half the region's shorter side.
double draggedCornerRadius(double baseRadius, const QPointF& grip, const QPointF& pointer,
                           const QRectF& region);

// The region scaled about its centre by a zoom delta inside a view of `view` size, before
// clamping; none when the factor stays within the no-change band.
std::optional<QRectF> zoomedRegion(const QRectF& region, const QSizeF& view, double delta);

// The pixels under a view rectangle of a display `viewHeight` points high, widened to
// whole pixels (top-left origin).
QRect pixelRect(const QRectF& viewRect, double viewHeight, double scale);
// How far content moves inside the new image when the region changes from `from` to
// `to`: the old pixel origin minus the new one, y down.
QSizeF regionChangeOffset(const QRectF& from, const QRectF& to, double viewHeight, double scale);

// Where a trimmed window image stands for a picked window rectangle: the picked origin
// when the picked size already matches the trimmed box (within 2 points), else moved by
// the trimmed margin; the size is that of the trimmed image in points.
QRectF trimmedWindowFrame(const QRectF& picked, const QSize& untrimmedSize, const QRect& box,
                          const QSize& trimmedSize, double scale);
// An image placed at an origin at its own size in points.
QRectF imageFrame(const QPointF& origin, const QSize& imageSize, double scale);

// The stored text of a remembered region, "{{x, y}, {w, h}}", and its reading; text of
// another shape or with numbers that are not finite reads as none.
QString regionString(const QRectF& rect);
std::optional<QRectF> regionFromString(const QString& text);
// A remembered global region as a region of a view whose global frame is `frame`: none
// when it is too small, lies on another display or shrinks too small once fitted.
std::optional<QRectF> lastRegionLocal(const QRectF& stored, const QRectF& frame);

} // namespace ScreenshotSelectionGeometry
