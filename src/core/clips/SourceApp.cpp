#include "core/clips/SourceApp.h"

#include "core/cliphistory/StoredForm.h"

QJsonObject SourceApp::toJson() const {
    QJsonObject object;
    if (bundleID)
        object.insert(QStringLiteral("bundleID"), *bundleID);
    if (name)
        object.insert(QStringLiteral("name"), *name);
    return object;
}

std::optional<SourceApp> SourceApp::fromJson(const QJsonValue& value, QString* error) {
    if (!value.isObject()) {
        StoredForm::fail(error, QStringLiteral("Expected an object for a source application."));
        return std::nullopt;
    }
    const QJsonObject object = value.toObject();
    const auto bundleID = StoredForm::optionalString(object, QStringLiteral("bundleID"), error);
    const auto name =
        bundleID ? StoredForm::optionalString(object, QStringLiteral("name"), error) : std::nullopt;
    if (!bundleID || !name)
        return std::nullopt;
    return SourceApp{*bundleID, *name};
}
