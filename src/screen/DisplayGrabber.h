#pragma once
#include "screen/CapturedDisplay.h"

#include <optional>
#include <vector>

// What one grab needs, read before grabbing.
struct DisplayGrabTarget {
    CaptureScreen screen;
    quint32 displayID = 0;
    double pointWidth = 0;
    double fallbackScale = 1;

    bool operator==(const DisplayGrabTarget&) const = default;
};

// Grabs several displays at once, with one diagnostics line per call.
namespace DisplayGrabber {
// The targets of every screen that has an identifier, in screen order.
QList<DisplayGrabTarget> targets(const CaptureDisplays& displays);
// The target of one screen; none without an identifier.
std::optional<DisplayGrabTarget> target(const CaptureScreen& screen);
// One slot per target, in target order; empty where the grab failed. Any thread.
std::vector<std::optional<CapturedDisplay>> grab(CaptureDisplays& displays,
                                                 const QList<DisplayGrabTarget>& targets);
} // namespace DisplayGrabber
