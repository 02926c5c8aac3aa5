#include "core/clips/StoredForm.h"

#include <QVariant>
#include <cmath>

namespace StoredForm {

void fail(QString* error, const QString& message) {
    if (error)
        *error = message;
}

std::optional<QString> oneCaseKey(const QJsonValue& value, const QStringList& caseNames, QString* error) {
    if (!value.isObject()) {
        fail(error, QStringLiteral("Expected an object holding one case."));
        return std::nullopt;
    }
    const QJsonObject object = value.toObject();
    std::optional<QString> found;
    int count = 0;
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (caseNames.contains(it.key())) {
            found = it.key();
            ++count;
        }
    }
    if (count != 1) {
        fail(error, QString::fromUtf8(invalidKeyCountMessage));
        return std::nullopt;
    }
    return found;
}

std::optional<qint64> integer(const QJsonValue& value) {
    if (!value.isDouble())
        return std::nullopt;
    // Qt keeps integers written without fraction or exponent exactly; anything else is a double.
    const QVariant variant = value.toVariant();
    if (variant.typeId() == QMetaType::LongLong)
        return variant.toLongLong();
    const double number = value.toDouble();
    constexpr double twoTo63 = 9223372036854775808.0;
    if (!std::isfinite(number) || std::trunc(number) != number || number < -twoTo63 || number >= twoTo63)
        return std::nullopt;
    return static_cast<qint64>(number);
}

static bool present(const QJsonObject& object, const QString& key, QString* error) {
    if (!object.contains(key)) {
        fail(error, QStringLiteral("No value associated with key \"%1\".").arg(key));
        return false;
    }
    return true;
}

static void typeMismatch(const QString& key, const char* expected, QString* error) {
    fail(error, QStringLiteral("Expected %1 under \"%2\".").arg(QLatin1String(expected), key));
}

std::optional<QString> requiredString(const QJsonObject& object, const QString& key, QString* error) {
    if (!present(object, key, error))
        return std::nullopt;
    const QJsonValue value = object.value(key);
    if (!value.isString()) {
        typeMismatch(key, "a string", error);
        return std::nullopt;
    }
    return value.toString();
}

std::optional<bool> requiredBool(const QJsonObject& object, const QString& key, QString* error) {
    if (!present(object, key, error))
        return std::nullopt;
    const QJsonValue value = object.value(key);
    if (!value.isBool()) {
        typeMismatch(key, "a Boolean", error);
        return std::nullopt;
    }
    return value.toBool();
}

std::optional<qint64> requiredInteger(const QJsonObject& object, const QString& key, QString* error) {
    if (!present(object, key, error))
        return std::nullopt;
    const auto value = integer(object.value(key));
    if (!value)
        typeMismatch(key, "a 64-bit integer", error);
    return value;
}

std::optional<double> requiredDouble(const QJsonObject& object, const QString& key, QString* error) {
    if (!present(object, key, error))
        return std::nullopt;
    const QJsonValue value = object.value(key);
    if (!value.isDouble()) {
        typeMismatch(key, "a number", error);
        return std::nullopt;
    }
    return value.toDouble();
}

std::optional<QJsonArray> requiredArray(const QJsonObject& object, const QString& key, QString* error) {
    if (!present(object, key, error))
        return std::nullopt;
    const QJsonValue value = object.value(key);
    if (!value.isArray()) {
        typeMismatch(key, "an array", error);
        return std::nullopt;
    }
    return value.toArray();
}

std::optional<bool> optionalBool(const QJsonObject& object, const QString& key, bool fallback,
                                 QString* error) {
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return fallback;
    if (!value.isBool()) {
        typeMismatch(key, "a Boolean", error);
        return std::nullopt;
    }
    return value.toBool();
}

std::optional<std::optional<QString>> optionalString(const QJsonObject& object, const QString& key,
                                                     QString* error) {
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::optional<QString>{};
    if (!value.isString()) {
        typeMismatch(key, "a string", error);
        return std::nullopt;
    }
    return std::optional<QString>{value.toString()};
}

QJsonObject encodeAppIdentity(const AppIdentity& app) {
    QJsonObject object;
    if (app.applicationID)
        object.insert(QStringLiteral("bundleID"), *app.applicationID);
    if (app.name)
        object.insert(QStringLiteral("name"), *app.name);
    return object;
}

std::optional<AppIdentity> decodeAppIdentity(const QJsonValue& value, const QString& notObjectMessage,
                                             QString* error) {
    if (!value.isObject()) {
        fail(error, notObjectMessage);
        return std::nullopt;
    }
    const QJsonObject object = value.toObject();
    const auto applicationID = optionalString(object, QStringLiteral("bundleID"), error);
    if (!applicationID)
        return std::nullopt;
    const auto name = optionalString(object, QStringLiteral("name"), error);
    if (!name)
        return std::nullopt;
    return AppIdentity{*applicationID, *name};
}

} // namespace StoredForm
