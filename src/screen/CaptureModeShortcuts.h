#pragma once
#include "screen/ScreenshotOverlayMode.h"

#include <QChar>
#include <QList>
#include <QString>
#include <optional>

// What a mode key switches to: the overlay's own mode, or leaving it for audio
// recording or presentation mode.
struct CaptureModeTarget {
    enum class Kind { overlay, audio, presentation };
    Kind kind = Kind::overlay;
    // Meaningful for overlay targets only.
    ScreenshotOverlayMode mode = ScreenshotOverlayMode::annotate;

    static CaptureModeTarget overlay(ScreenshotOverlayMode mode) { return {Kind::overlay, mode}; }
    static CaptureModeTarget audio() { return {Kind::audio, ScreenshotOverlayMode::annotate}; }
    static CaptureModeTarget presentation() { return {Kind::presentation, ScreenshotOverlayMode::annotate}; }

    bool operator==(const CaptureModeTarget& other) const {
        return kind == other.kind && (kind != Kind::overlay || mode == other.mode);
    }
};

struct CaptureModeShortcut {
    CaptureModeTarget target;
    QChar key;
    quint16 keyCode = 0;
    QString titleKey;
    QString symbol;

    QString id() const { return QString(key); }
    QString keyLabel() const { return QString(key).toUpper(); }
    bool startsImmediately() const { return target.kind != CaptureModeTarget::Kind::overlay; }

    bool operator==(const CaptureModeShortcut&) const = default;
};

// The one table of the overlay's single-key mode switches, in hint order.
namespace CaptureModeShortcuts {
const QList<CaptureModeShortcut>& all();
std::optional<CaptureModeShortcut> shortcutForKeyCode(quint16 keyCode);
std::optional<CaptureModeShortcut> shortcutFor(const CaptureModeTarget& target);
// The index of the first row that leaves the overlay at once.
std::optional<int> immediateGroupStart();
// The overlay consults the table only when none of Shift, Control, Option, Command
// and Help is held (bits 17 to 20, 22, 24 to 31 of the modifier flags).
bool modifiersAllowLookup(quint64 modifierFlags);
} // namespace CaptureModeShortcuts
