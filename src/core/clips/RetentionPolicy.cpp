#include "core/clips/RetentionPolicy.h"

#include "core/clips/StoredForm.h"

namespace {

template <typename E>
std::optional<E> decodeCase(const QJsonObject& object, const QString& key, QString* error) {
    if (!object.contains(key)) {
        StoredForm::fail(error, QStringLiteral("No value associated with key \"%1\".").arg(key));
        return std::nullopt;
    }
    return StoredForm::decodeKeyedCase<E>(object.value(key), error);
}

} // namespace

std::optional<qint64> RetentionPolicy::limit(Count count) {
    switch (count) {
    case Count::n100:
        return 100;
    case Count::n500:
        return 500;
    case Count::n2000:
        return 2000;
    case Count::unlimited:
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<double> RetentionPolicy::seconds(Age age) {
    constexpr double day = 86400;
    switch (age) {
    case Age::d1:
        return day;
    case Age::d7:
        return 7 * day;
    case Age::d30:
        return 30 * day;
    case Age::d90:
        return 90 * day;
    case Age::forever:
        return std::nullopt;
    }
    return std::nullopt;
}

QJsonObject RetentionPolicy::toJson() const {
    return QJsonObject{{QStringLiteral("count"), StoredForm::encodeKeyedCase(count)},
                       {QStringLiteral("age"), StoredForm::encodeKeyedCase(age)},
                       {QStringLiteral("attachmentByteCap"), QJsonValue(attachmentByteCap)}};
}

std::optional<RetentionPolicy> RetentionPolicy::fromJson(const QJsonValue& value, QString* error) {
    if (!value.isObject()) {
        StoredForm::fail(error, QStringLiteral("Expected a retention policy object."));
        return std::nullopt;
    }
    const QJsonObject object = value.toObject();
    const auto count = decodeCase<Count>(object, QStringLiteral("count"), error);
    if (!count)
        return std::nullopt;
    const auto age = decodeCase<Age>(object, QStringLiteral("age"), error);
    if (!age)
        return std::nullopt;
    const auto cap = StoredForm::requiredInteger(object, QStringLiteral("attachmentByteCap"), error);
    if (!cap)
        return std::nullopt;
    return RetentionPolicy{*count, *age, *cap};
}

size_t qHash(const RetentionPolicy& policy, size_t seed) noexcept {
    return qHashMulti(seed, static_cast<int>(policy.count), static_cast<int>(policy.age),
                      policy.attachmentByteCap);
}
