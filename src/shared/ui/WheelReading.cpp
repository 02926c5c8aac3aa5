#include "shared/ui/WheelReading.h"

#include <QWheelEvent>

WheelReading WheelReading::from(const QWheelEvent& event) {
    return from(event.pixelDelta(), event.angleDelta());
}

WheelReading WheelReading::from(const QPoint& pixelDelta, const QPoint& angleDelta) {
    if (!pixelDelta.isNull())
        return WheelReading{QPointF(pixelDelta), true};
    return WheelReading{QPointF(angleDelta) / 120.0, false};
}
