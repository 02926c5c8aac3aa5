#pragma once
#include <QHash>
#include <QtGlobal>

// A system-wide hot key: a virtual key code of the ANSI layout and a modifier mask
// (command 0x100, shift 0x200, option 0x800, control 0x1000).
struct GlobalHotkeyBinding {
    static constexpr quint32 commandMask = 0x100;
    static constexpr quint32 shiftMask = 0x200;
    static constexpr quint32 optionMask = 0x800;
    static constexpr quint32 controlMask = 0x1000;

    quint32 keyCode = 0;
    quint32 carbonModifiers = 0;

    bool operator==(const GlobalHotkeyBinding&) const = default;
};

inline size_t qHash(const GlobalHotkeyBinding& binding, size_t seed = 0) {
    return qHashMulti(seed, binding.keyCode, binding.carbonModifiers);
}
