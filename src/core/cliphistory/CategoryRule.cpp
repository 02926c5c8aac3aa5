#include "core/cliphistory/CategoryRule.h"

#include "core/clips/ClipItem.h"
#include "core/clips/StoredForm.h"

#include <QJsonArray>

const CategoryRule& CategoryRule::matchAll() {
    static const CategoryRule rule{Combinator::all, {}};
    return rule;
}

namespace {

bool isLegacy(const CategoryPredicate& predicate) {
    return predicate.which() == CategoryPredicate::Case::kind ||
           predicate.which() == CategoryPredicate::Case::subkind;
}

template <typename E> void appendMissing(QList<E>& merged, const QList<E>& values) {
    // Only values the merged list held before this predicate are left out; repeats within
    // one predicate's own list stay, as they were.
    const qsizetype before = merged.size();
    for (E value : values) {
        bool seen = false;
        for (qsizetype i = 0; i < before && !seen; ++i)
            seen = merged[i] == value;
        if (!seen)
            merged.append(value);
    }
}

} // namespace

CategoryRule CategoryRule::migratingLegacyTypePredicates() const {
    if (std::none_of(predicates.begin(), predicates.end(), isLegacy))
        return *this;

    if (combinator == Combinator::all) {
        CategoryRule result{combinator, {}};
        for (const CategoryPredicate& predicate : predicates) {
            if (const auto* kind = std::get_if<CategoryPredicate::Kind>(&predicate.payload))
                result.predicates.append(CategoryPredicate::type(kind->kinds, {}));
            else if (const auto* subkind = std::get_if<CategoryPredicate::Subkind>(&predicate.payload))
                result.predicates.append(CategoryPredicate::type({}, subkind->subkinds));
            else
                result.predicates.append(predicate);
        }
        return result;
    }

    // `any`: all legacy predicates fold into one `type` predicate at the first one's place.
    QList<ClipKind> kinds;
    QList<ClipSubkind> subkinds;
    for (const CategoryPredicate& predicate : predicates) {
        if (const auto* kind = std::get_if<CategoryPredicate::Kind>(&predicate.payload))
            appendMissing(kinds, kind->kinds);
        else if (const auto* subkind = std::get_if<CategoryPredicate::Subkind>(&predicate.payload))
            appendMissing(subkinds, subkind->subkinds);
    }
    QList<CategoryPredicate> migrated;
    bool placed = false;
    for (const CategoryPredicate& predicate : predicates) {
        if (!isLegacy(predicate)) {
            migrated.append(predicate);
        } else if (!placed) {
            migrated.append(CategoryPredicate::type(kinds, subkinds));
            placed = true;
        }
    }
    const Combinator resultCombinator = migrated.size() == 1 ? Combinator::all : Combinator::any;
    return CategoryRule{resultCombinator, migrated};
}

QJsonObject CategoryRule::toJson() const {
    QJsonArray array;
    for (const CategoryPredicate& predicate : predicates)
        array.append(predicate.toJson());
    return QJsonObject{{QStringLiteral("combinator"), toRawValue(combinator)},
                       {QStringLiteral("predicates"), array}};
}

std::optional<CategoryRule> CategoryRule::fromJson(const QJsonValue& value, QString* error) {
    if (!value.isObject()) {
        StoredForm::fail(error, QStringLiteral("Expected a rule object."));
        return std::nullopt;
    }
    const QJsonObject object = value.toObject();
    const auto combinatorText = StoredForm::requiredString(object, QStringLiteral("combinator"), error);
    if (!combinatorText)
        return std::nullopt;
    const auto combinator = StoredForm::decodeRawValue<Combinator>(*combinatorText, error);
    if (!combinator)
        return std::nullopt;
    const auto list = StoredForm::requiredArray(object, QStringLiteral("predicates"), error);
    if (!list)
        return std::nullopt;
    CategoryRule rule{*combinator, {}};
    for (const QJsonValue& element : *list) {
        const auto predicate = CategoryPredicate::fromJson(element, error);
        if (!predicate)
            return std::nullopt;
        rule.predicates.append(*predicate);
    }
    return rule;
}

size_t qHash(const CategoryRule& rule, size_t seed) noexcept {
    // The combinator's raw value first, then the predicates in order.
    seed = qHash(toRawValue(rule.combinator), seed);
    return qHashRange(rule.predicates.begin(), rule.predicates.end(), seed);
}

bool CategoryRule::matches(const ClipItem& item, const QDateTime& now) const {
    bool any = false;
    for (const CategoryPredicate& predicate : predicates) {
        if (!predicate.isEffective())
            continue;
        any = true;
        const bool passes = predicate.matches(item, now);
        if (combinator == Combinator::any && passes)
            return true;
        if (combinator == Combinator::all && !passes)
            return false;
    }
    // No effective predicate: every item belongs; otherwise `all` passed them all, `any` none.
    return !any || combinator == Combinator::all;
}
