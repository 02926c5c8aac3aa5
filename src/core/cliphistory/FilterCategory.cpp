#include "core/cliphistory/FilterCategory.h"

#include "core/clips/StoredForm.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QUuid>

namespace {

FilterCategory builtin(QLatin1String id, const char* name, const char* symbol, bool hidden,
                       CategoryRule rule) {
    return FilterCategory{
        QString(id),         QString::fromUtf8(name), QString::fromUtf8(symbol), std::nullopt, true, hidden,
        CategoryKind::smart, std::move(rule)};
}

CategoryRule allOf(CategoryPredicate predicate) {
    return CategoryRule{CategoryRule::Combinator::all, {std::move(predicate)}};
}

QString newUuidText() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

bool isPermanent(const QString& id) {
    return id == FilterCategory::BuiltinID::all || id == FilterCategory::BuiltinID::snippets;
}

} // namespace

const QList<FilterCategory>& FilterCategory::builtinDefaults() {
    using P = CategoryPredicate;
    using K = ClipKind;
    using S = ClipSubkind;
    static const QList<FilterCategory> defaults{
        builtin(BuiltinID::all, "All", "doc.on.clipboard", false, CategoryRule::matchAll()),
        builtin(BuiltinID::snippets, "Snippets", "star", false, allOf(P::isSnippet())),
        builtin(BuiltinID::today, "Today", "clock", true, allOf(P::dateRange(DateRangeRule::today()))),
        builtin(BuiltinID::text, "Text", "text.alignleft", false,
                allOf(P::type({K::text, K::html, K::richText, K::link}, {}))),
        builtin(BuiltinID::image, "Images", "photo", false, allOf(P::type({K::image}, {S::imageFile}))),
        builtin(BuiltinID::file, "Files", "folder", false, allOf(P::type({K::fileURL}, {}))),
        builtin(BuiltinID::link, "Links", "link", true, allOf(P::type({K::link}, {S::link}))),
        builtin(BuiltinID::color, "Colors", "paintpalette", true, allOf(P::type({K::color}, {S::color}))),
        builtin(BuiltinID::other, "Other", "circle.grid.2x2", true, allOf(P::type({K::other}, {}))),
    };
    return defaults;
}

std::optional<FilterCategory> FilterCategory::builtinDefault(const QString& id) {
    for (const FilterCategory& category : builtinDefaults())
        if (category.id == id)
            return category;
    return std::nullopt;
}

FilterCategory FilterCategory::newCustom(const QString& name, const QString& symbol,
                                         const std::optional<QString>& tint, const CategoryRule& rule) {
    return FilterCategory{newUuidText(), name, symbol, tint, false, false, CategoryKind::smart, rule};
}

FilterCategory FilterCategory::newManual(const QString& name, const QString& symbol,
                                         const std::optional<QString>& tint) {
    const QString id = newUuidText();
    return FilterCategory{id,
                          name,
                          symbol,
                          tint,
                          false,
                          false,
                          CategoryKind::manual,
                          allOf(CategoryPredicate::manualCategory(id))};
}

bool FilterCategory::canHide() const {
    return id != BuiltinID::all;
}

bool FilterCategory::canDelete() const {
    return !isPermanent(id);
}

bool FilterCategory::canEditRule() const {
    return !isPermanent(id) && kind == CategoryKind::smart;
}

bool FilterCategory::usesManualSnippetOrder() const {
    return id == BuiltinID::snippets;
}

QJsonObject FilterCategory::toJson() const {
    QJsonObject object{
        {QStringLiteral("id"), id},
        {QStringLiteral("name"), name},
        {QStringLiteral("symbol"), symbol},
        {QStringLiteral("isBuiltin"), isBuiltin},
        {QStringLiteral("isHidden"), isHidden},
        {QStringLiteral("kind"), toRawValue(kind)},
        {QStringLiteral("rule"), rule.toJson()},
    };
    if (tint)
        object.insert(QStringLiteral("tint"), *tint);
    return object;
}

std::optional<FilterCategory> FilterCategory::fromJson(const QJsonValue& value, QString* error) {
    if (!value.isObject()) {
        StoredForm::fail(error, QStringLiteral("Expected a category object."));
        return std::nullopt;
    }
    const QJsonObject object = value.toObject();
    const auto id = StoredForm::requiredString(object, QStringLiteral("id"), error);
    if (!id)
        return std::nullopt;
    const auto name = StoredForm::requiredString(object, QStringLiteral("name"), error);
    if (!name)
        return std::nullopt;
    const auto symbol = StoredForm::requiredString(object, QStringLiteral("symbol"), error);
    if (!symbol)
        return std::nullopt;
    const auto tint = StoredForm::optionalString(object, QStringLiteral("tint"), error);
    if (!tint)
        return std::nullopt;
    const auto isBuiltin = StoredForm::requiredBool(object, QStringLiteral("isBuiltin"), error);
    if (!isBuiltin)
        return std::nullopt;
    const auto isHidden = StoredForm::optionalBool(object, QStringLiteral("isHidden"), false, error);
    if (!isHidden)
        return std::nullopt;

    CategoryKind kind = CategoryKind::smart;
    const QJsonValue kindValue = object.value(QStringLiteral("kind"));
    if (!kindValue.isUndefined() && !kindValue.isNull()) {
        const auto decoded = StoredForm::decodeRawValue<CategoryKind>(kindValue, error);
        if (!decoded)
            return std::nullopt;
        kind = *decoded;
    }

    if (!object.contains(QStringLiteral("rule"))) {
        StoredForm::fail(error, QStringLiteral("No value associated with key \"rule\"."));
        return std::nullopt;
    }
    const auto rule = CategoryRule::fromJson(object.value(QStringLiteral("rule")), error);
    if (!rule)
        return std::nullopt;

    return FilterCategory{*id, *name, *symbol, *tint, *isBuiltin, *isHidden, kind, *rule};
}

size_t qHash(const FilterCategory& category, size_t seed) noexcept {
    seed = qHashMulti(seed, category.id, category.name, category.symbol, category.tint.has_value());
    if (category.tint)
        seed = qHash(*category.tint, seed);
    seed = qHashMulti(seed, category.isBuiltin, category.isHidden, static_cast<int>(category.kind));
    return qHash(category.rule, seed);
}

namespace FilterCategoryCoding {

std::optional<QByteArray> encodeList(const QList<FilterCategory>& categories) {
    QJsonArray array;
    for (const FilterCategory& category : categories)
        array.append(category.toJson());
    // Categories hold only texts, flags and 64-bit integers, all of which JSON carries exactly.
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

std::optional<QList<FilterCategory>> decodeList(const QByteArray& data, QString* error) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(data, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        StoredForm::fail(
            error, QStringLiteral("The given data was not valid JSON: %1").arg(parseError.errorString()));
        return std::nullopt;
    }
    if (!document.isArray()) {
        StoredForm::fail(error, QStringLiteral("Expected an array of categories."));
        return std::nullopt;
    }
    QList<FilterCategory> categories;
    const QJsonArray array = document.array();
    categories.reserve(array.size());
    for (const QJsonValue& element : array) {
        const auto category = FilterCategory::fromJson(element, error);
        if (!category)
            return std::nullopt;
        categories.append(*category);
    }
    return categories;
}

} // namespace FilterCategoryCoding
