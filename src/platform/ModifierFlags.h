#pragma once
#include <QHash>
#include <QtGlobal>

// Modifier keys held during an input event, with the classic device-independent
// bit values. Num Lock never appears here; Caps Lock is reported but is never a
// held modifier for shortcuts.
struct ModifierFlags {
    static constexpr quint64 capsLockBit = 1ull << 16;
    static constexpr quint64 shiftBit = 1ull << 17;
    static constexpr quint64 controlBit = 1ull << 18;
    static constexpr quint64 optionBit = 1ull << 19;
    static constexpr quint64 commandBit = 1ull << 20;
    static constexpr quint64 numericPadBit = 1ull << 21;
    static constexpr quint64 helpBit = 1ull << 22;
    static constexpr quint64 functionBit = 1ull << 23;
    // Shift, control, option and command: the keys a user holds to change a key.
    static constexpr quint64 heldModifiersMask = shiftBit | controlBit | optionBit | commandBit;
    // Every flag above: what a shortcut compares, without the device-dependent bits.
    static constexpr quint64 deviceIndependentMask =
        capsLockBit | shiftBit | controlBit | optionBit | commandBit | numericPadBit | helpBit | functionBit;

    quint64 rawValue = 0;

    static constexpr ModifierFlags capsLock() { return {capsLockBit}; }
    static constexpr ModifierFlags shift() { return {shiftBit}; }
    static constexpr ModifierFlags control() { return {controlBit}; }
    static constexpr ModifierFlags option() { return {optionBit}; }
    static constexpr ModifierFlags command() { return {commandBit}; }
    static constexpr ModifierFlags numericPad() { return {numericPadBit}; }
    static constexpr ModifierFlags help() { return {helpBit}; }
    static constexpr ModifierFlags function() { return {functionBit}; }

    constexpr bool contains(ModifierFlags other) const {
        return (rawValue & other.rawValue) == other.rawValue;
    }
    constexpr bool isEmpty() const { return rawValue == 0; }
    constexpr ModifierFlags intersection(ModifierFlags other) const { return {rawValue & other.rawValue}; }
    // Only shift, control, option and command.
    constexpr ModifierFlags heldModifiers() const { return {rawValue & heldModifiersMask}; }
    constexpr ModifierFlags deviceIndependent() const { return {rawValue & deviceIndependentMask}; }

    constexpr ModifierFlags operator|(ModifierFlags other) const { return {rawValue | other.rawValue}; }
    constexpr ModifierFlags& operator|=(ModifierFlags other) {
        rawValue |= other.rawValue;
        return *this;
    }
    constexpr bool operator==(const ModifierFlags&) const = default;
};

inline size_t qHash(ModifierFlags flags, size_t seed = 0) {
    return qHash(flags.rawValue, seed);
}
