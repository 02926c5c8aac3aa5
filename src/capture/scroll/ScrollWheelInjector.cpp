#include "capture/scroll/ScrollWheelInjector.h"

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

void ScrollWheelInjector::warpPointer(ScrollWheelEvents& events, const QPointF& point) {
    events.warpPointer(point);
}

void ScrollWheelInjector::postLines(ScrollWheelEvents& events, int lines, const QPointF& at,
                                    const ScrollDelivery& delivery) {
    if (lines == 0)
        return;
    events.postLines(lines, at, delivery.pid);
}
