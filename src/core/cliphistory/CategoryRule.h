#pragma once
// An "all" or "any" combination of category predicates, stored as
// {"combinator":"all"|"any","predicates":[…]}.
#include "core/cliphistory/CategoryPredicate.h"
#include "platform/RawEnum.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <array>
#include <optional>
#include <utility>

struct CategoryRule {
    enum class Combinator { all, any };

    Combinator combinator = Combinator::all;
    QList<CategoryPredicate> predicates;

    // Combinator `all` with no predicates: every clip belongs.
    static const CategoryRule& matchAll();
    bool isMatchAll() const { return predicates.isEmpty(); }

    // Only effective predicates count; with none left every item belongs.
    bool matches(const ClipItem& item, const QDateTime& now) const;

    // The same rule with every `kind`/`subkind` predicate rewritten as a `type` predicate;
    // it selects exactly the clips the original selects.
    CategoryRule migratingLegacyTypePredicates() const;

    QJsonObject toJson() const;
    static std::optional<CategoryRule> fromJson(const QJsonValue& value, QString* error = nullptr);

    bool operator==(const CategoryRule&) const = default;
};

inline constexpr std::array<std::pair<CategoryRule::Combinator, const char*>, 2>
rawValueTable(CategoryRule::Combinator) {
    return {{{CategoryRule::Combinator::all, "all"}, {CategoryRule::Combinator::any, "any"}}};
}

size_t qHash(const CategoryRule& rule, size_t seed = 0) noexcept;
