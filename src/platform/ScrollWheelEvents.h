#pragma once
// Synthetic scroll-wheel ticks for scrolling another program's view, and pointer warps.
// Points are global display coordinates: points from the top-left of the primary
// display, y downwards.
#include <QPointF>
#include <QString>
#include <optional>

class ScrollWheelEvents {
public:
    virtual ~ScrollWheelEvents() = default;

    // Why no event can be posted here; empty when events can be posted.
    virtual QString unavailableReason() const = 0;
    bool canPost() const { return unavailableReason().isEmpty(); }

    // Moves the pointer to the point.
    virtual void warpPointer(const QPointF& point) = 0;
    // Wheel lines: positive scrolls the content down (the document moves up), negative up;
    // one wheel click per line. Without a process the clicks go through the input system
    // to the window under the pointer, like a physical wheel (the pointer must be over the
    // point). With one, they are sent to that process's innermost window at the point,
    // whatever covers it; programs that read the wheel through XInput2 may ignore those.
    virtual void postLines(int lines, const QPointF& at, std::optional<qint64> pid) = 0;
};
