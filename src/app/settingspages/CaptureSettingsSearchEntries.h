#pragma once
// The settings search's entries for the capture pages (screenshot, recording with its
// camera, audio, pin), the translation page's rows and the automatic scroll switch.
// Some rows exist only for one product or in direct builds; the running build decides.
#include "shared/settingsui/SettingsSearch.h"

namespace CaptureSettingsSearchEntries {
// The rows in list order, for the running build.
QList<SettingsSearchKeys> rows();
// Fresh entries of those rows, looked up in the current language.
QList<SettingsSearchEntry> entries();
} // namespace CaptureSettingsSearchEntries
