#pragma once
#include <QPointF>

class QWheelEvent;

// A wheel event in the program's terms: a precise event (touchpad, smooth wheel) carries
// pixel deltas; otherwise each notch of 120 eighths of a degree is one line. Positive y
// scrolls content down (the wheel turned away from the user), as Qt reports it.
struct WheelReading {
    QPointF delta;
    bool precise = false;

    static WheelReading from(const QWheelEvent& event);
    // The same from the raw parts of an event.
    static WheelReading from(const QPoint& pixelDelta, const QPoint& angleDelta);

    bool operator==(const WheelReading&) const = default;
};
