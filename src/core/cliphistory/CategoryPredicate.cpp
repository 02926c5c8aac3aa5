#include "core/cliphistory/CategoryPredicate.h"

#include "core/clips/ClipClassification.h"
#include "core/clips/ClipItem.h"
#include "core/clips/StoredForm.h"

#include <limits>

#include <QJsonArray>

namespace {

const QString payloadKey = QStringLiteral("_0");

template <typename... Ts> struct Overloaded : Ts... { using Ts::operator()...; };
template <typename... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

template <typename E> QJsonArray encodeRawValues(const QList<E>& values) {
    QJsonArray array;
    for (E value : values)
        array.append(toRawValue(value));
    return array;
}

template <typename E>
std::optional<QList<E>> decodeRawValues(const QJsonObject& object, const QString& key, QString* error) {
    const auto array = StoredForm::requiredArray(object, key, error);
    if (!array)
        return std::nullopt;
    QList<E> result;
    for (const QJsonValue& element : *array) {
        const auto decoded = StoredForm::decodeRawValue<E>(element, error);
        if (!decoded)
            return std::nullopt;
        result.append(*decoded);
    }
    return result;
}

std::optional<QList<AppRef>> decodeAppRefs(const QJsonObject& object, QString* error) {
    const QJsonValue value = object.value(payloadKey);
    if (!value.isArray()) {
        StoredForm::fail(error, QStringLiteral("Expected an array of application references."));
        return std::nullopt;
    }
    QList<AppRef> refs;
    for (const QJsonValue& element : value.toArray()) {
        const auto ref = AppRef::fromJson(element, error);
        if (!ref)
            return std::nullopt;
        refs.append(*ref);
    }
    return refs;
}

bool hasText(const std::optional<QString>& text) {
    return text && !text->isEmpty();
}

} // namespace

bool CategoryPredicate::isEffective() const {
    return std::visit(Overloaded{
                          [](const Kind& p) { return !p.kinds.isEmpty(); },
                          [](const Subkind& p) { return !p.subkinds.isEmpty(); },
                          [](const Type& p) { return !p.kinds.isEmpty() || !p.subkinds.isEmpty(); },
                          [](const App& p) {
                              for (const AppRef& ref : p.refs)
                                  if (hasText(ref.applicationID) || hasText(ref.name))
                                      return true;
                              return false;
                          },
                          [](const DateRange&) { return true; },
                          [](const TextContains& p) { return !p.needle.trimmed().isEmpty(); },
                          [](const IsSnippet&) { return true; },
                          [](const SizeAtLeastKB& p) { return p.kilobytes >= 1; },
                          [](const ManualCategory& p) { return !p.id.isEmpty(); },
                      },
                      payload);
}

QJsonObject CategoryPredicate::toJson() const {
    const QJsonObject inner =
        std::visit(Overloaded{
                       [](const Kind& p) {
                           return QJsonObject{{payloadKey, encodeRawValues(p.kinds)}};
                       },
                       [](const Subkind& p) {
                           return QJsonObject{{payloadKey, encodeRawValues(p.subkinds)}};
                       },
                       [](const Type& p) {
                           return QJsonObject{{QStringLiteral("kinds"), encodeRawValues(p.kinds)},
                                              {QStringLiteral("subkinds"), encodeRawValues(p.subkinds)}};
                       },
                       [](const App& p) {
                           QJsonArray refs;
                           for (const AppRef& ref : p.refs)
                               refs.append(ref.toJson());
                           return QJsonObject{{payloadKey, refs}};
                       },
                       [](const DateRange& p) {
                           return QJsonObject{{payloadKey, p.range.toJson()}};
                       },
                       [](const TextContains& p) {
                           return QJsonObject{{payloadKey, p.needle}};
                       },
                       [](const IsSnippet&) { return QJsonObject{}; },
                       [](const SizeAtLeastKB& p) {
                           return QJsonObject{{payloadKey, QJsonValue(p.kilobytes)}};
                       },
                       [](const ManualCategory& p) {
                           return QJsonObject{{payloadKey, p.id}};
                       },
                   },
                   payload);
    return QJsonObject{{toRawValue(which()), inner}};
}

std::optional<CategoryPredicate> CategoryPredicate::fromJson(const QJsonValue& value, QString* error) {
    const auto key = StoredForm::oneCaseKey(value, StoredForm::caseNames<Case>(), error);
    if (!key)
        return std::nullopt;
    const QJsonValue innerValue = value.toObject().value(*key);
    if (!innerValue.isObject()) {
        StoredForm::fail(error, QStringLiteral("Expected an object under \"%1\".").arg(*key));
        return std::nullopt;
    }
    const QJsonObject inner = innerValue.toObject();

    switch (*fromRawValue<Case>(*key)) {
    case Case::kind:
        if (auto kinds = decodeRawValues<ClipKind>(inner, payloadKey, error))
            return kind(std::move(*kinds));
        return std::nullopt;
    case Case::subkind:
        if (auto subkinds = decodeRawValues<ClipSubkind>(inner, payloadKey, error))
            return subkind(std::move(*subkinds));
        return std::nullopt;
    case Case::type: {
        auto kinds = decodeRawValues<ClipKind>(inner, QStringLiteral("kinds"), error);
        if (!kinds)
            return std::nullopt;
        auto subkinds = decodeRawValues<ClipSubkind>(inner, QStringLiteral("subkinds"), error);
        if (!subkinds)
            return std::nullopt;
        return type(std::move(*kinds), std::move(*subkinds));
    }
    case Case::app:
        if (auto refs = decodeAppRefs(inner, error))
            return app(std::move(*refs));
        return std::nullopt;
    case Case::dateRange:
        if (!inner.contains(payloadKey)) {
            StoredForm::fail(error, QStringLiteral("No value associated with key \"_0\"."));
            return std::nullopt;
        }
        if (auto range = DateRangeRule::fromJson(inner.value(payloadKey), error))
            return dateRange(*range);
        return std::nullopt;
    case Case::textContains:
        if (auto needle = StoredForm::requiredString(inner, payloadKey, error))
            return textContains(std::move(*needle));
        return std::nullopt;
    case Case::isSnippet:
        return isSnippet();
    case Case::sizeAtLeastKB:
        if (auto kilobytes = StoredForm::requiredInteger(inner, payloadKey, error))
            return sizeAtLeastKB(*kilobytes);
        return std::nullopt;
    case Case::manualCategory:
        if (auto id = StoredForm::requiredString(inner, payloadKey, error))
            return manualCategory(std::move(*id));
        return std::nullopt;
    }
    return std::nullopt;
}

size_t qHash(const CategoryPredicate& predicate, size_t seed) noexcept {
    seed = qHash(static_cast<int>(predicate.which()), seed);
    return std::visit(
        Overloaded{
            [seed](const CategoryPredicate::Kind& p) {
                return qHashRange(p.kinds.begin(), p.kinds.end(), seed);
            },
            [seed](const CategoryPredicate::Subkind& p) {
                return qHashRange(p.subkinds.begin(), p.subkinds.end(), seed);
            },
            [seed](const CategoryPredicate::Type& p) {
                return qHashRange(p.subkinds.begin(), p.subkinds.end(),
                                  qHashRange(p.kinds.begin(), p.kinds.end(), seed));
            },
            [seed](const CategoryPredicate::App& p) {
                return qHashRange(p.refs.begin(), p.refs.end(), seed);
            },
            [seed](const CategoryPredicate::DateRange& p) { return qHash(p.range, seed); },
            [seed](const CategoryPredicate::TextContains& p) { return qHash(p.needle, seed); },
            [seed](const CategoryPredicate::IsSnippet&) { return seed; },
            [seed](const CategoryPredicate::SizeAtLeastKB& p) { return qHash(p.kilobytes, seed); },
            [seed](const CategoryPredicate::ManualCategory& p) { return qHash(p.id, seed); },
        },
        predicate.payload);
}

namespace {

bool refMatches(const AppRef& ref, const ClipItem& item) {
    if (ref.applicationID && !ref.applicationID->isEmpty() && item.source && item.source->applicationID &&
        *item.source->applicationID == *ref.applicationID)
        return true;
    if (ref.name && !ref.name->isEmpty()) {
        const QString sourceName = item.source ? item.source->name.value_or(QString()) : QString();
        return ref.name->compare(sourceName, Qt::CaseInsensitive) == 0;
    }
    return false;
}

bool atLeastKilobytes(qint64 byteSize, qint64 kilobytes) {
    // The limit in bytes may not fit 64 bits: beyond the range no size, or every size, passes.
    constexpr qint64 largest = std::numeric_limits<qint64>::max() / 1024;
    constexpr qint64 smallest = std::numeric_limits<qint64>::min() / 1024;
    if (kilobytes > largest)
        return false;
    if (kilobytes < smallest)
        return true;
    return byteSize >= kilobytes * 1024;
}

} // namespace

bool CategoryPredicate::matches(const ClipItem& item, const QDateTime& now) const {
    switch (which()) {
    case Case::kind:
        return std::get<Kind>(payload).kinds.contains(item.kind);
    case Case::subkind:
        return std::get<Subkind>(payload).subkinds.contains(item.subkind);
    case Case::type: {
        const Type& type = std::get<Type>(payload);
        return type.kinds.contains(item.kind) || type.subkinds.contains(item.subkind);
    }
    case Case::app:
        for (const AppRef& ref : std::get<App>(payload).refs)
            if (refMatches(ref, item))
                return true;
        return false;
    case Case::dateRange:
        return std::get<DateRange>(payload).range.matches(item.createdAt, now);
    case Case::textContains: {
        const QString needle = trimmedClipText(std::get<TextContains>(payload).needle);
        if (needle.isEmpty())
            return false;
        QList<QString> texts;
        if (item.plainText)
            texts.append(*item.plainText);
        texts.append(item.preview);
        if (item.source && item.source->name)
            texts.append(*item.source->name);
        for (const QString& text : texts)
            if (text.contains(needle, Qt::CaseInsensitive))
                return true;
        return false;
    }
    case Case::isSnippet:
        return item.isSnippet;
    case Case::sizeAtLeastKB:
        return atLeastKilobytes(item.byteSize, std::get<SizeAtLeastKB>(payload).kilobytes);
    case Case::manualCategory:
        return item.manualCategoryID && *item.manualCategoryID == std::get<ManualCategory>(payload).id;
    }
    return false;
}
