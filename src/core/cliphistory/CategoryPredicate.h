#pragma once
// One test of a clip-history item. The stored form is an object with exactly one key, the
// case name, holding an object with the payload.
#include "core/cliphistory/AppRef.h"
#include "core/cliphistory/DateRangeRule.h"
#include "core/clips/ClipKind.h"
#include "core/clips/ClipSubkind.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <array>
#include <optional>
#include <utility>
#include <variant>

struct ClipItem;

struct CategoryPredicate {
    // The payload of each case; the variant's index is the case, in stored order.
    struct Kind {
        QList<ClipKind> kinds;
        bool operator==(const Kind&) const = default;
    };
    struct Subkind {
        QList<ClipSubkind> subkinds;
        bool operator==(const Subkind&) const = default;
    };
    struct Type {
        QList<ClipKind> kinds;
        QList<ClipSubkind> subkinds;
        bool operator==(const Type&) const = default;
    };
    struct App {
        QList<AppRef> refs;
        bool operator==(const App&) const = default;
    };
    struct DateRange {
        DateRangeRule range;
        bool operator==(const DateRange&) const = default;
    };
    struct TextContains {
        QString needle;
        bool operator==(const TextContains&) const = default;
    };
    struct IsSnippet {
        bool operator==(const IsSnippet&) const = default;
    };
    struct SizeAtLeastKB {
        qint64 kilobytes = 0;
        bool operator==(const SizeAtLeastKB&) const = default;
    };
    struct ManualCategory {
        QString id;
        bool operator==(const ManualCategory&) const = default;
    };

    enum class Case {
        kind,
        subkind,
        type,
        app,
        dateRange,
        textContains,
        isSnippet,
        sizeAtLeastKB,
        manualCategory
    };

    using Payload = std::variant<Kind, Subkind, Type, App, DateRange, TextContains, IsSnippet, SizeAtLeastKB,
                                 ManualCategory>;

    Payload payload = IsSnippet{};

    static CategoryPredicate kind(QList<ClipKind> kinds) { return {Kind{std::move(kinds)}}; }
    static CategoryPredicate subkind(QList<ClipSubkind> subkinds) { return {Subkind{std::move(subkinds)}}; }
    static CategoryPredicate type(QList<ClipKind> kinds, QList<ClipSubkind> subkinds) {
        return {Type{std::move(kinds), std::move(subkinds)}};
    }
    static CategoryPredicate app(QList<AppRef> refs) { return {App{std::move(refs)}}; }
    static CategoryPredicate dateRange(DateRangeRule range) { return {DateRange{range}}; }
    static CategoryPredicate textContains(QString needle) { return {TextContains{std::move(needle)}}; }
    static CategoryPredicate isSnippet() { return {IsSnippet{}}; }
    static CategoryPredicate sizeAtLeastKB(qint64 kilobytes) { return {SizeAtLeastKB{kilobytes}}; }
    static CategoryPredicate manualCategory(QString id) { return {ManualCategory{std::move(id)}}; }

    Case which() const { return static_cast<Case>(payload.index()); }

    // Whether the predicate constrains anything; rules skip predicates that do not.
    bool isEffective() const;
    // Whether the item passes; `now` anchors the date ranges.
    bool matches(const ClipItem& item, const QDateTime& now) const;

    QJsonObject toJson() const;
    static std::optional<CategoryPredicate> fromJson(const QJsonValue& value, QString* error = nullptr);

    bool operator==(const CategoryPredicate&) const = default;
};

inline constexpr std::array<std::pair<CategoryPredicate::Case, const char*>, 9>
rawValueTable(CategoryPredicate::Case) {
    using C = CategoryPredicate::Case;
    return {{{C::kind, "kind"},
             {C::subkind, "subkind"},
             {C::type, "type"},
             {C::app, "app"},
             {C::dateRange, "dateRange"},
             {C::textContains, "textContains"},
             {C::isSnippet, "isSnippet"},
             {C::sizeAtLeastKB, "sizeAtLeastKB"},
             {C::manualCategory, "manualCategory"}}};
}

size_t qHash(const CategoryPredicate& predicate, size_t seed = 0) noexcept;
