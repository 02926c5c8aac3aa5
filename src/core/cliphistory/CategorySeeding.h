#pragma once
// Turns the category list found in the settings into the list the clip history shows:
// built-ins seeded, brought up to date and kept permanent, old rule forms upgraded.
#include "core/cliphistory/FilterCategory.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace CategorySeeding {

// Built-ins added after lists were first stored; injected once per installation.
const QStringList& newerBuiltinIDs();

// No list (nothing stored, or undecodable) gives the built-in defaults; a list, even an
// empty one, is reconciled. Every rule is migrated to the current form either way.
QList<FilterCategory> resolve(const std::optional<QList<FilterCategory>>& stored);

// Adds each newer built-in the list lacks, just before "other" or at the end.
QList<FilterCategory> injectingNewBuiltins(const QList<FilterCategory>& categories);

// The steps of `resolve`, exposed for tests.
QList<FilterCategory> reconcile(const QList<FilterCategory>& stored);
FilterCategory merging(const FilterCategory& stored, const FilterCategory& canonical);

} // namespace CategorySeeding
