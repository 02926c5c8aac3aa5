#include "core/cliphistory/AppRef.h"

#include "core/clips/StoredForm.h"

QString AppRef::id() const {
    if (applicationID)
        return *applicationID;
    if (name)
        return *name;
    return QString();
}

QString AppRef::displayName() const {
    if (name)
        return *name;
    if (applicationID)
        return *applicationID;
    return QStringLiteral("Unknown app");
}

QJsonObject AppRef::toJson() const {
    return StoredForm::encodeAppIdentity({applicationID, name});
}

std::optional<AppRef> AppRef::fromJson(const QJsonValue& value, QString* error) {
    const auto app = StoredForm::decodeAppIdentity(
        value, QStringLiteral("Expected an application reference object."), error);
    if (!app)
        return std::nullopt;
    return AppRef{app->applicationID, app->name};
}

static size_t hashOptional(const std::optional<QString>& text, size_t seed) {
    // A presence flag first, so that an absent field and an empty one hash apart.
    seed = qHash(text.has_value(), seed);
    return text ? qHash(*text, seed) : seed;
}

size_t qHash(const AppRef& ref, size_t seed) noexcept {
    return hashOptional(ref.name, hashOptional(ref.applicationID, seed));
}
