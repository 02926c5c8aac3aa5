#pragma once
// Makes the program's scroll views use overlay scroll bars unless the user has chosen to
// always show scroll bars. Runs once at launch, before any window exists.
#include <QString>
#include <optional>

class GlobalPreferences;
class PreferencesStore;

namespace ScrollbarStyle {
// Settles the "AppleShowScrollBars" style for this run from the user's system-wide
// choice without writing the user's settings: the choice goes into the registration
// domain, and a text value the user's store already holds wins. Returns the style in
// effect, none when the toolkit's own applies.
std::optional<QString> applyOverride(PreferencesStore& defaults, const GlobalPreferences& global);
// The same with the standard defaults and the desktop's preferences.
std::optional<QString> applyOverride();
} // namespace ScrollbarStyle
