#include "core/cliphistory/CategorySeeding.h"

#include <QHash>
#include <QSet>

namespace CategorySeeding {

namespace {

QHash<QString, FilterCategory> builtinsByID() {
    QHash<QString, FilterCategory> table;
    for (const FilterCategory& category : FilterCategory::builtinDefaults())
        table.insert(category.id, category);
    return table;
}

} // namespace

const QStringList& newerBuiltinIDs() {
    static const QStringList ids{QString(FilterCategory::BuiltinID::link),
                                 QString(FilterCategory::BuiltinID::color)};
    return ids;
}

FilterCategory merging(const FilterCategory& stored, const FilterCategory& canonical) {
    FilterCategory result = canonical;
    if (!stored.name.isEmpty())
        result.name = stored.name;
    if (!stored.symbol.isEmpty())
        result.symbol = stored.symbol;
    result.tint = stored.tint;
    result.isHidden = canonical.id == FilterCategory::BuiltinID::all ? false : stored.isHidden;
    if (canonical.canEditRule())
        result.rule = stored.rule;
    return result;
}

QList<FilterCategory> reconcile(const QList<FilterCategory>& stored) {
    const QHash<QString, FilterCategory> builtins = builtinsByID();
    QList<FilterCategory> result;
    QSet<QString> taken;
    for (const FilterCategory& category : stored) {
        if (taken.contains(category.id))
            continue;
        const auto builtin = builtins.constFind(category.id);
        if (builtin != builtins.constEnd()) {
            taken.insert(category.id);
            result.append(merging(category, *builtin));
        } else if (!category.isBuiltin) {
            taken.insert(category.id);
            result.append(category);
        }
        // Otherwise it claims to be built in, but no built-in has its id: dropped.
    }
    for (QLatin1String permanent : {FilterCategory::BuiltinID::snippets, FilterCategory::BuiltinID::all}) {
        const QString id(permanent);
        if (!taken.contains(id)) {
            result.prepend(builtins.value(id));
            taken.insert(id);
        }
    }
    return result;
}

QList<FilterCategory> resolve(const std::optional<QList<FilterCategory>>& stored) {
    QList<FilterCategory> categories = stored ? reconcile(*stored) : FilterCategory::builtinDefaults();
    for (FilterCategory& category : categories)
        category.rule = category.rule.migratingLegacyTypePredicates();
    return categories;
}

QList<FilterCategory> injectingNewBuiltins(const QList<FilterCategory>& categories) {
    QList<FilterCategory> result = categories;
    for (const QString& id : newerBuiltinIDs()) {
        const bool present =
            std::any_of(result.cbegin(), result.cend(), [&](const FilterCategory& c) { return c.id == id; });
        if (present)
            continue;
        const auto builtin = FilterCategory::builtinDefault(id);
        if (!builtin)
            continue;
        const auto other = std::find_if(result.cbegin(), result.cend(), [](const FilterCategory& c) {
            return c.id == FilterCategory::BuiltinID::other;
        });
        result.insert(other - result.cbegin(), *builtin);
    }
    return result;
}

} // namespace CategorySeeding
