#pragma once
// The texts the annotation toolbar shows: captions with their key hints, slider
// read-outs and the status lines of the text-recognition and translate rows. Kept apart
// from the widgets so that each rule is checked on its own.
#include "editor/session/AnnotationEditorController.h"

#include <QString>
#include <optional>

namespace ToolbarTexts {
// Virtual key codes (ANSI layout) and stored modifier masks of the keys the hints name.
namespace Keys {
constexpr quint32 a = 0, s = 1, g = 5, c = 8, w = 13, e = 14, r = 15, t = 17, o = 31, p = 35, l = 37, n = 45,
                  m = 46, returnKey = 36, escape = 53;
constexpr quint32 command = 0x100, shift = 0x200;
} // namespace Keys

// The hint of a key as Linux names it ("Ctrl+S", "Esc", "R").
QString keyHint(quint32 virtualKey, quint32 modifiers = 0);
// "<text> (<hint>)", or the text alone without a hint.
QString captioned(const QString& text, const std::optional<QString>& hint);

// Whole number with halves away from zero; none for none or a value that is not finite.
std::optional<long long> roundedWhole(std::optional<double> value);
// Slider read-out: cut toward zero ("2" for 2.9); empty when the value is not finite.
QString cutReadout(double value);
// Percentage read-out: value × 100 rounded, halves away from zero, then "%"; empty when
// the value is not finite.
QString percentReadout(double value);
// The opacity dial's value text: the percentage while it is 99 or less, else none.
std::optional<QString> opacityValueText(double opacity);

QString ocrStatusText(const AnnotationEditorController::OCRState& state);
QString translateStatusText(const AnnotationEditorController::TranslateState& state, int elapsedSeconds);
} // namespace ToolbarTexts
