#pragma once
// One source application named by a category rule: by application id, by name, or both.
#include <QHashFunctions>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>

struct AppRef {
    std::optional<QString> applicationID;
    std::optional<QString> name;

    // Identity in lists of references; a present empty field still counts as present.
    QString id() const;
    QString displayName() const;

    QJsonObject toJson() const;
    static std::optional<AppRef> fromJson(const QJsonValue& value, QString* error = nullptr);

    bool operator==(const AppRef&) const = default;
};

size_t qHash(const AppRef& ref, size_t seed = 0) noexcept;
