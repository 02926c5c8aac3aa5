#pragma once
// Posting synthetic wheel lines and moving the pointer for automatic scrolling, and the
// conversion of region points to the space those events use.
#include "scroll/ScrollDelivery.h"

#include <QPointF>
#include <QRectF>

class Screens;
class ScrollWheelEvents;

namespace ScrollWheelInjector {
// Whether events can be posted here at all.
bool canPost(const ScrollWheelEvents& events);
// Global screen coordinates (y upwards from the bottom of the primary display) to global
// display coordinates (y downwards from its top): (x, top − y), with top the primary
// display's upper edge.
QPointF globalTopLeft(const Screens& screens, const QPointF& point);
// The reverse.
QPointF fromGlobalTopLeft(const Screens& screens, const QPointF& point);
// Whether the pointer is over one of the region's pixels (the region in global screen
// coordinates). The pixel one past its last column or row is not: a drag that picked the
// region ends there, over whatever lies beside it.
bool pointerOverRegion(const Screens& screens, const QRectF& region);
// `point` in global display coordinates.
void warpPointer(ScrollWheelEvents& events, const QPointF& point);
// One event of `lines` wheel lines (positive scrolls the content down) at the point, in
// global display coordinates; nothing for 0 lines.
void postLines(ScrollWheelEvents& events, int lines, const QPointF& at, const ScrollDelivery& delivery);
} // namespace ScrollWheelInjector
