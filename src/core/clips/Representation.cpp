#include "core/clips/Representation.h"

#include "core/clips/StoredForm.h"

QJsonObject Representation::toJson() const {
    return QJsonObject{{QStringLiteral("uti"), uti},
                       {QStringLiteral("data"), QString::fromLatin1(data.toBase64())}};
}

std::optional<Representation> Representation::fromJson(const QJsonValue& value, QString* error) {
    if (!value.isObject()) {
        StoredForm::fail(error, QStringLiteral("Expected an object for a representation."));
        return std::nullopt;
    }
    const QJsonObject object = value.toObject();
    const auto uti = StoredForm::requiredString(object, QStringLiteral("uti"), error);
    const auto data = uti ? StoredForm::requiredString(object, QStringLiteral("data"), error) : std::nullopt;
    if (!uti || !data)
        return std::nullopt;
    const auto decoded =
        QByteArray::fromBase64Encoding(data->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        StoredForm::fail(error, QStringLiteral("Invalid base64 data under \"data\"."));
        return std::nullopt;
    }
    return Representation{*uti, *decoded};
}

const Representation* firstOfType(const Representations& representations, const QString& uti) {
    for (const Representation& representation : representations)
        if (representation.uti == uti)
            return &representation;
    return nullptr;
}
