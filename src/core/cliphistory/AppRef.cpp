#include "core/cliphistory/AppRef.h"

#include "core/cliphistory/StoredForm.h"

QString AppRef::id() const {
    if (bundleID)
        return *bundleID;
    if (name)
        return *name;
    return QString();
}

QString AppRef::displayName() const {
    if (name)
        return *name;
    if (bundleID)
        return *bundleID;
    return QStringLiteral("Unknown app");
}

QJsonObject AppRef::toJson() const {
    QJsonObject object;
    if (bundleID)
        object.insert(QStringLiteral("bundleID"), *bundleID);
    if (name)
        object.insert(QStringLiteral("name"), *name);
    return object;
}

std::optional<AppRef> AppRef::fromJson(const QJsonValue& value, QString* error) {
    if (!value.isObject()) {
        StoredForm::fail(error, QStringLiteral("Expected an application reference object."));
        return std::nullopt;
    }
    const QJsonObject object = value.toObject();
    const auto bundleID = StoredForm::optionalString(object, QStringLiteral("bundleID"), error);
    if (!bundleID)
        return std::nullopt;
    const auto name = StoredForm::optionalString(object, QStringLiteral("name"), error);
    if (!name)
        return std::nullopt;
    return AppRef{*bundleID, *name};
}

static size_t hashOptional(const std::optional<QString>& text, size_t seed) {
    // A presence flag first, so that an absent field and an empty one hash apart.
    seed = qHash(text.has_value(), seed);
    return text ? qHash(*text, seed) : seed;
}

size_t qHash(const AppRef& ref, size_t seed) noexcept {
    return hashOptional(ref.name, hashOptional(ref.bundleID, seed));
}
