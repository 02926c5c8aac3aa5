#pragma once
#include "platform/KeyboardMonitorToken.h"
#include "platform/ModifierFlags.h"

#include <QPointF>

// One pointer event in the program's own terms: where the pointer is, in global screen
// coordinates (points, origin at the bottom-left of the primary display, y upwards), the
// modifiers held, and for the wheel how far it turned.
struct PointerEvent {
    // The classic event type numbers.
    enum class Type {
        leftMouseDown = 1,
        rightMouseDown = 3,
        mouseMoved = 5,
        scrollWheel = 22,
        otherMouseDown = 25
    };

    Type type = Type::mouseMoved;
    QPointF location;
    ModifierFlags modifierFlags;
    // Positive when the wheel turns away from the user (up) or to the left. Lines (one per
    // notch) unless the deltas are precise, which are pixels.
    double scrollingDeltaX = 0;
    double scrollingDeltaY = 0;
    bool hasPreciseScrollingDeltas = false;
    // Seconds on the window system's event clock.
    double timestamp = 0;

    bool operator==(const PointerEvent&) const = default;
};

// Masks of event types a monitor asks for: bit n stands for type n.
namespace PointerEventMask {
constexpr quint64 mouseMoved = 1ull << 5;
constexpr quint64 scrollWheel = 1ull << 22;
constexpr quint64 leftMouseDown = 1ull << 1;
constexpr quint64 rightMouseDown = 1ull << 3;
constexpr quint64 otherMouseDown = 1ull << 25;
constexpr bool matches(quint64 mask, PointerEvent::Type type) {
    return (mask & (1ull << static_cast<int>(type))) != 0;
}
} // namespace PointerEventMask

// Keeps one pointer monitor installed, as the keyboard's token does.
using PointerMonitorToken = KeyboardMonitorToken;
