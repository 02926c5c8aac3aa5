#pragma once
// Every searchable settings row of this product: the features' entries first, then
// the general, shortcuts and about rows, some only in direct builds or while notices show.
#include "shared/settings/HotkeyAction.h"
#include "shared/settingsui/SettingsSearch.h"

#include <QSet>

namespace BrenzaSettingsSearchIndex {
QList<SettingsSearchEntry> entries(const QList<SettingsSearchEntry>& featureEntries,
                                   const QSet<HotkeyAction>& conflicts, bool siblingIsRunning,
                                   const QString& siblingDisplayName);
} // namespace BrenzaSettingsSearchIndex
