#pragma once
#include "platform/ModifierFlags.h"

#include <QString>

// One keyboard event in the program's own terms: the virtual key code of the ANSI
// layout, the modifiers held and the time stamp on the window system's clock.
struct KeyboardEvent {
    // The classic event type numbers.
    enum class Type { keyDown = 10, keyUp = 11, flagsChanged = 12 };

    Type type = Type::keyDown;
    quint32 keyCode = 0;
    ModifierFlags modifierFlags;
    // Seconds on the window system's event clock; the same event seen by two
    // monitors carries the same time stamp.
    double timestamp = 0;
    // The key's character without modifiers (lower case), empty for keys without one.
    QString charactersIgnoringModifiers;
    // The text the key types with the modifiers and the layout in force (Shift, Caps Lock);
    // empty for keys that type nothing, or where the source cannot tell.
    QString characters;
    bool isRepeat = false;

    bool operator==(const KeyboardEvent&) const = default;
};

// Masks of event types a monitor asks for: bit n stands for type n.
namespace KeyboardEventMask {
constexpr quint64 keyDown = 1ull << 10;
constexpr quint64 keyUp = 1ull << 11;
constexpr quint64 flagsChanged = 1ull << 12;
constexpr bool matches(quint64 mask, KeyboardEvent::Type type) {
    return (mask & (1ull << static_cast<int>(type))) != 0;
}
} // namespace KeyboardEventMask
