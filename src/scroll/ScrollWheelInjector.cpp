#include "scroll/ScrollWheelInjector.h"

#include "platform/Screens.h"
#include "platform/ScrollWheelEvents.h"

namespace {
double topEdge(const Screens& screens) {
    const QList<ScreenDescription> all = screens.screens();
    if (!all.isEmpty())
        return all.first().frame.y() + all.first().frame.height();
    return screens.primaryQtGeometry().height();
}
} // namespace

bool ScrollWheelInjector::canPost(const ScrollWheelEvents& events) {
    return events.canPost();
}

QPointF ScrollWheelInjector::globalTopLeft(const Screens& screens, const QPointF& point) {
    return {point.x(), topEdge(screens) - point.y()};
}

QPointF ScrollWheelInjector::fromGlobalTopLeft(const Screens& screens, const QPointF& point) {
    return {point.x(), topEdge(screens) - point.y()};
}

bool ScrollWheelInjector::pointerOverRegion(const Screens& screens, const QRectF& region) {
    // Compared y downwards, where a pixel is named by its top-left corner: the region's
    // pixels start on its left and top edges and end before its right and bottom ones. (Y
    // upwards, its lowest edge would be the one past its last row.)
    const QPointF pointer = globalTopLeft(screens, screens.pointerLocation());
    const QRectF pixels(globalTopLeft(screens, QPointF(region.left(), region.bottom())), region.size());
    return pointer.x() >= pixels.left() && pointer.x() < pixels.right() && pointer.y() >= pixels.top() &&
           pointer.y() < pixels.bottom();
}

void ScrollWheelInjector::warpPointer(ScrollWheelEvents& events, const QPointF& point) {
    events.warpPointer(point);
}

void ScrollWheelInjector::postLines(ScrollWheelEvents& events, int lines, const QPointF& at,
                                    const ScrollDelivery& delivery) {
    if (lines == 0)
        return;
    events.postLines(lines, at, delivery.pid);
}
