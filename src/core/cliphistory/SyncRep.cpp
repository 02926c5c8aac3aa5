#include "core/cliphistory/SyncRep.h"

#include "core/clips/StoredForm.h"

QJsonObject SyncRep::toJson() const {
    return QJsonObject{{QStringLiteral("uti"), uti},
                       {QStringLiteral("data"), QString::fromLatin1(data.toBase64())},
                       {QStringLiteral("isCanonical"), isCanonical}};
}

std::optional<SyncRep> SyncRep::fromJson(const QJsonValue& value, QString* error) {
    if (!value.isObject()) {
        StoredForm::fail(error, QStringLiteral("Expected an object for a representation."));
        return std::nullopt;
    }
    const QJsonObject object = value.toObject();
    const auto uti = StoredForm::requiredString(object, QStringLiteral("uti"), error);
    if (!uti)
        return std::nullopt;
    const auto base64 = StoredForm::requiredString(object, QStringLiteral("data"), error);
    if (!base64)
        return std::nullopt;
    const auto decoded =
        QByteArray::fromBase64Encoding(base64->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || base64->size() % 4 != 0) {
        StoredForm::fail(error, QStringLiteral("Encountered Data is not valid Base64."));
        return std::nullopt;
    }
    const auto isCanonical = StoredForm::requiredBool(object, QStringLiteral("isCanonical"), error);
    if (!isCanonical)
        return std::nullopt;
    return SyncRep{*uti, *decoded, *isCanonical};
}
