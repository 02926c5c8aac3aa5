#pragma once
// Makes the program's scroll views use overlay scroll bars unless the user has chosen to
// always show scroll bars. Runs once at launch, before any window exists.
class GlobalPreferences;
class UserDefaults;

namespace ScrollbarStyle {
// Writes or removes the program's own "AppleShowScrollBars" value after the user's
// system-wide one.
void applyOverride(UserDefaults& defaults, const GlobalPreferences& global);
// The same with the standard defaults and the desktop's preferences.
void applyOverride();
} // namespace ScrollbarStyle
