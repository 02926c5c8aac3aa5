#pragma once
// One entry of the clip history's sidebar: a named view of the history chosen by a rule.
#include "core/cliphistory/CategoryKind.h"
#include "core/cliphistory/CategoryRule.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1String>
#include <QList>
#include <QString>
#include <optional>

struct FilterCategory {
    // Identifiers of the built-in categories; stored, so never renamed.
    struct BuiltinID {
        static constexpr QLatin1String all{"all"};
        static constexpr QLatin1String snippets{"snippets"};
        static constexpr QLatin1String today{"today"};
        static constexpr QLatin1String text{"text"};
        static constexpr QLatin1String image{"image"};
        static constexpr QLatin1String file{"file"};
        static constexpr QLatin1String link{"link"};
        static constexpr QLatin1String color{"color"};
        static constexpr QLatin1String other{"other"};
    };

    static constexpr QLatin1String defaultCustomSymbol{"line.3.horizontal.decrease.circle"};
    static constexpr QLatin1String defaultManualSymbol{"folder"};

    QString id;
    QString name;
    QString symbol;
    std::optional<QString> tint;
    bool isBuiltin = false;
    bool isHidden = false;
    CategoryKind kind = CategoryKind::smart;
    CategoryRule rule;

    // The nine built-in categories in sidebar order, built once.
    static const QList<FilterCategory>& builtinDefaults();
    static std::optional<FilterCategory> builtinDefault(const QString& id);

    // User categories get a fresh upper-case UUID as their id.
    static FilterCategory newCustom(const QString& name, const QString& symbol,
                                    const std::optional<QString>& tint, const CategoryRule& rule);
    // A manual category's rule names its own id.
    static FilterCategory newManual(const QString& name, const QString& symbol,
                                    const std::optional<QString>& tint);

    bool canHide() const;
    bool canDelete() const;
    bool canEditRule() const;
    bool isManual() const { return kind == CategoryKind::manual; }
    bool usesManualSnippetOrder() const;

    QJsonObject toJson() const;
    static std::optional<FilterCategory> fromJson(const QJsonValue& value, QString* error = nullptr);

    bool operator==(const FilterCategory&) const = default;
};

size_t qHash(const FilterCategory& category, size_t seed = 0) noexcept;

// The list form kept by the settings store: a compact JSON array of categories.
namespace FilterCategoryCoding {
// Optional for the store's sake: none would mean the list could not be written.
std::optional<QByteArray> encodeList(const QList<FilterCategory>& categories);
// None on any error: one bad entry fails the whole list.
std::optional<QList<FilterCategory>> decodeList(const QByteArray& data, QString* error = nullptr);
} // namespace FilterCategoryCoding
