#pragma once
// The settings search's entries for the presentation page: its two shortcut rows, then
// its general, ink and effects rows; the hold-modifier row (direct builds) comes last.
#include "shared/settingsui/SettingsSearch.h"

namespace PresentationSettingsSearchEntries {
// The rows in list order, for the running build.
QList<SettingsSearchKeys> rows();
// Fresh entries of those rows, looked up in the current language.
QList<SettingsSearchEntry> entries();
} // namespace PresentationSettingsSearchEntries
