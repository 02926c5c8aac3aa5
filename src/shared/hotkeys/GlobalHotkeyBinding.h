#pragma once
#include "platform/KeyboardEvent.h"
#include "platform/ModifierFlags.h"

#include <QHash>
#include <QString>
#include <QtGlobal>
#include <optional>

// A system-wide hot key: a virtual key code of the ANSI layout and a modifier mask
// (command 0x100, shift 0x200, option 0x800, control 0x1000).
struct GlobalHotkeyBinding {
    static constexpr quint32 commandMask = 0x100;
    static constexpr quint32 shiftMask = 0x200;
    static constexpr quint32 optionMask = 0x800;
    static constexpr quint32 controlMask = 0x1000;
    // Command, option or control (Ctrl, Alt or Super): shift alone makes no shortcut.
    static constexpr quint32 requiredModifiersMask = commandMask | optionMask | controlMask;

    quint32 keyCode = 0;
    quint32 modifierMask = 0;

    bool operator==(const GlobalHotkeyBinding&) const = default;

    static const GlobalHotkeyBinding defaultOpenPanel;
    static const GlobalHotkeyBinding defaultPinFirstItem;
    static const GlobalHotkeyBinding defaultScreenshot;
    static const GlobalHotkeyBinding defaultRecording;
    static const GlobalHotkeyBinding defaultTranslateRegion;

    // The stored mask of modifier flags; caps lock, function, numeric pad and help drop out.
    static quint32 modifierMaskFrom(ModifierFlags flags);
    // A key-down with command, option or control on a key that is not itself a modifier.
    static std::optional<GlobalHotkeyBinding> fromEvent(const KeyboardEvent& event);

    bool isValid() const { return (modifierMask & requiredModifiersMask) != 0; }
    // Modifier names and key label, e.g. "Ctrl+Shift+2".
    QString displayName() const;
    // The localized "not set" text, read afresh each time.
    static QString notSetLabel();
    static QString settingsDisplayName(const std::optional<GlobalHotkeyBinding>& binding);

    // The one-character key equivalent of the key, empty for keys without a label.
    QString menuKeyEquivalent() const;
    ModifierFlags menuKeyEquivalentModifierMask() const;
};

inline constexpr GlobalHotkeyBinding GlobalHotkeyBinding::defaultOpenPanel{9, 0x300};
inline constexpr GlobalHotkeyBinding GlobalHotkeyBinding::defaultPinFirstItem{35, 0x300};
inline constexpr GlobalHotkeyBinding GlobalHotkeyBinding::defaultScreenshot{19, 0x300};
inline constexpr GlobalHotkeyBinding GlobalHotkeyBinding::defaultRecording{19, 0x1200};
inline constexpr GlobalHotkeyBinding GlobalHotkeyBinding::defaultTranslateRegion{19, 0xA00};

inline size_t qHash(const GlobalHotkeyBinding& binding, size_t seed = 0) {
    return qHashMulti(seed, binding.keyCode, binding.modifierMask);
}
