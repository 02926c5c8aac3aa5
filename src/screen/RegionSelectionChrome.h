#pragma once
#include "annotation/RectHandle.h"

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QRectF>
#include <optional>
#include <utility>

class QPainter;

// The frame of a rectangular selection: border, eight handles, handle hits and
// resizing. Coordinates have y downwards: `top` is the side at minY.
namespace RegionSelectionChrome {
inline constexpr double borderWidth = 1.5;
inline constexpr double cornerLeg = 20;
inline constexpr double edgeBar = 26;

// One stroke of the handles: a path, white halo or accent, and its width.
struct HandleStroke {
    QPainterPath path;
    bool accent = false;
    double width = 0;
};

QColor accentColor();
// The corner radius actually used: at most half the smaller side.
double borderRadius(const QRectF& rect, double cornerRadius);
void strokeBorder(QPainter& painter, const QRectF& rect, double cornerRadius);
QPainterPath handleShape(const QRectF& rect, RectHandle handle);
// The strokes drawHandles makes, in order.
QList<HandleStroke> handleStrokes(const QRectF& rect, std::optional<RectHandle> highlight);
void drawHandles(QPainter& painter, const QRectF& rect, std::optional<RectHandle> highlight);
QList<std::pair<RectHandle, QPointF>> handleEntries(const QRectF& rect);
std::optional<RectHandle> handleHit(const QRectF& rect, const QPointF& point, double tolerance, double leg,
                                    std::optional<double> innerTolerance = std::nullopt);
double distanceToSegment(const QPointF& p, const QPointF& a, const QPointF& b);
// The handle whose resize cursor to show in a view whose y grows upwards.
RectHandle cursorHandle(RectHandle handle);
// Never flips the rectangle; the dragged edge stops minSize short of the opposite one.
QRectF resized(const QRectF& rect, RectHandle handle, const QPointF& pointer, double minSize,
               const QRectF& bounds);
} // namespace RegionSelectionChrome
