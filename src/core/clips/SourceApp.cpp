#include "core/clips/SourceApp.h"

#include "core/clips/StoredForm.h"

QJsonObject SourceApp::toJson() const {
    return StoredForm::encodeAppIdentity({applicationID, name});
}

std::optional<SourceApp> SourceApp::fromJson(const QJsonValue& value, QString* error) {
    const auto app = StoredForm::decodeAppIdentity(
        value, QStringLiteral("Expected an object for a source application."), error);
    if (!app)
        return std::nullopt;
    return SourceApp{app->applicationID, app->name};
}
