#pragma once
// Where a toolbar menu opens: under its button when it fits above the screen's visible
// bottom, else above it. Global screen coordinates, y upwards; the result is the
// menu's top-left corner.
#include <QPointF>
#include <QRectF>
#include <optional>

namespace BarMenuPlacement {
QPointF origin(const QRectF& button, double menuHeight, double visibleBottom, double gap);
// Looks the screen up itself: the visible bottom of the first screen the button
// intersects, 0 when none does; the pointer's location when there is no button.
QPointF origin(std::optional<QRectF> button, double menuHeight, double gap);
} // namespace BarMenuPlacement
