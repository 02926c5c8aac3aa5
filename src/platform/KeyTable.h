#pragma once
#include "platform/KeyboardEvent.h"
#include "platform/ModifierFlags.h"

#include <Qt>
#include <optional>

class QKeyEvent;

// The one table between the stored key form (virtual key codes of the ANSI layout,
// modifier masks command 0x100, shift 0x200, option 0x800, control 0x1000) and the
// window system's keys: X keysyms and keycodes, Qt keys and modifiers. Command is
// Ctrl, control is Super (Meta), option is Alt, shift is Shift.
namespace KeyTable {

struct Entry {
    quint32 virtualKey;
    // Linux input code of the key; the X keycode is this plus 8.
    quint32 evdevCode;
    // The key's keysym without and with Shift on a US layout (0: same as unshifted).
    quint32 keysym;
    quint32 shiftedKeysym;
    Qt::Key qtKey;
    bool keypad;
};

// Stored modifier mask bits.
constexpr quint32 commandMask = 0x100;
constexpr quint32 shiftMask = 0x200;
constexpr quint32 optionMask = 0x800;
constexpr quint32 controlMask = 0x1000;

// X11 core modifier state bits.
namespace X11 {
constexpr quint16 shiftMask = 1 << 0;
constexpr quint16 lockMask = 1 << 1;
constexpr quint16 controlMask = 1 << 2;
constexpr quint16 mod1Mask = 1 << 3;
constexpr quint16 mod2Mask = 1 << 4;
constexpr quint16 mod4Mask = 1 << 6;
} // namespace X11

const Entry* entryForVirtualKey(quint32 virtualKey);
std::optional<quint32> keysymForVirtualKey(quint32 virtualKey);
// The X keycode of a standard (evdev) keymap; servers map keysyms themselves.
std::optional<quint32> x11KeycodeForVirtualKey(quint32 virtualKey);
std::optional<quint32> virtualKeyForX11Keycode(quint32 keycode);
// Plain or shifted keysym of the US layout.
std::optional<quint32> virtualKeyForKeysym(quint32 keysym);
std::optional<quint32> virtualKeyForQtKey(int qtKey, bool keypad);
std::optional<Qt::Key> qtKeyForVirtualKey(quint32 virtualKey);
// The unshifted character of a printable key, lower case; empty for other keys.
QString charactersIgnoringModifiers(quint32 virtualKey);
// What people read for a key, as Linux desktops name it: "A", "2", "-", "Space",
// "Return", "Enter" (keypad), "Esc", "Backspace", "Delete", "Left", "F1", "Num 5";
// "Key<code>" for a code the table does not know.
QString keyLabel(quint32 virtualKey);
// The held modifiers as "Ctrl+Alt+Shift+Super" (always in this order), then the
// key's label when one is given: "Ctrl+Shift+2". Locks and pads never show.
QString shortcutLabel(ModifierFlags flags, std::optional<quint32> virtualKey = std::nullopt);
// The same for a stored modifier mask.
QString shortcutLabel(quint32 virtualKey, quint32 storedMask);

// Virtual key codes 54 to 63 are the modifier keys themselves.
bool isModifierKey(quint32 virtualKey);
// The flag a modifier key holds (caps lock included); empty for other keys.
ModifierFlags modifierFlagForVirtualKey(quint32 virtualKey);

ModifierFlags modifierFlagsFromStoredMask(quint32 mask);
// Caps lock, function, numeric pad and help are dropped.
quint32 storedModifierMask(ModifierFlags flags);

ModifierFlags modifierFlagsFromQt(Qt::KeyboardModifiers modifiers);
Qt::KeyboardModifiers qtModifiers(ModifierFlags flags);
// Num Lock (and any other lock) never shows as a modifier; Caps Lock shows as caps lock.
ModifierFlags modifierFlagsFromX11State(quint16 state);
// The X modifiers of shift, control, option and command; the rest is dropped.
quint16 x11ModifierMask(ModifierFlags flags);

// A Qt key press or release in the program's terms: presses and releases of
// modifier keys become flag changes. None for keys the table does not know.
std::optional<KeyboardEvent> keyboardEvent(const QKeyEvent& event);

} // namespace KeyTable
