#pragma once
#include <QString>

// Shortcut texts for display.
namespace KeySymbols {
// Puts a thin space (U+2009) between symbols that do not belong together, so ⌘⇧2
// reads "⌘ ⇧ 2" while "Esc" and "Key50" stay whole. Existing whitespace is kept.
QString spaced(const QString& text);
} // namespace KeySymbols
