#pragma once
// Shared pieces of the clip-history JSON forms: enumerations stored as an object with
// exactly one case key, strict integer reads, and required-key reads that say what failed.
#include "platform/RawEnum.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <optional>

namespace StoredForm {

inline constexpr const char* invalidKeyCountMessage = "Invalid number of keys found, expected one.";

// Records the first failure; callers that only pass a failure upwards leave it alone.
void fail(QString* error, const QString& message);

// The one key of `value` (which must be an object) that names a case; other keys are ignored.
std::optional<QString> oneCaseKey(const QJsonValue& value, const QStringList& caseNames, QString* error);

// A JSON number that is a whole value within signed 64 bits.
std::optional<qint64> integer(const QJsonValue& value);

std::optional<QString> requiredString(const QJsonObject& object, const QString& key, QString* error);
std::optional<bool> requiredBool(const QJsonObject& object, const QString& key, QString* error);
std::optional<qint64> requiredInteger(const QJsonObject& object, const QString& key, QString* error);
std::optional<double> requiredDouble(const QJsonObject& object, const QString& key, QString* error);
std::optional<QJsonArray> requiredArray(const QJsonObject& object, const QString& key, QString* error);

// Absent or null gives `fallback`; any other value of the wrong type is an error.
std::optional<bool> optionalBool(const QJsonObject& object, const QString& key, bool fallback,
                                 QString* error);
// Absent or null gives an engaged outer optional holding no text.
std::optional<std::optional<QString>> optionalString(const QJsonObject& object, const QString& key,
                                                     QString* error);

// An application named by an optional application id and an optional name, stored under
// "applicationID" and "name", each written only when present.
struct AppIdentity {
    std::optional<QString> applicationID;
    std::optional<QString> name;
};
QJsonObject encodeAppIdentity(const AppIdentity& app);
// `notObjectMessage` is what a value other than an object fails with.
std::optional<AppIdentity> decodeAppIdentity(const QJsonValue& value, const QString& notObjectMessage,
                                             QString* error);

template <typename E> QStringList caseNames() {
    QStringList names;
    for (const auto& entry : rawValueTable(E{}))
        names.append(QString::fromUtf8(entry.second));
    return names;
}

// An enumeration without payload stored as {"<case>":{}}; the inner object's contents are ignored.
template <typename E> QJsonObject encodeKeyedCase(E value) {
    return QJsonObject{{toRawValue(value), QJsonObject{}}};
}

template <typename E> std::optional<E> decodeKeyedCase(const QJsonValue& value, QString* error) {
    const auto key = oneCaseKey(value, caseNames<E>(), error);
    if (!key)
        return std::nullopt;
    if (!value.toObject().value(*key).isObject()) {
        fail(error, QStringLiteral("Expected an object under \"%1\".").arg(*key));
        return std::nullopt;
    }
    return fromRawValue<E>(*key);
}

// An enumeration stored as its raw text.
template <typename E> std::optional<E> decodeRawValue(const QJsonValue& value, QString* error) {
    if (!value.isString()) {
        fail(error, QStringLiteral("Expected a string raw value."));
        return std::nullopt;
    }
    const auto decoded = fromRawValue<E>(value.toString());
    if (!decoded)
        fail(error, QStringLiteral("Cannot initialize from invalid raw value \"%1\".").arg(value.toString()));
    return decoded;
}

} // namespace StoredForm
