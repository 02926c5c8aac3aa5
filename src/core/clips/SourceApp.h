#pragma once
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>

// The application a clipboard item came from.
struct SourceApp {
    std::optional<QString> applicationID;
    std::optional<QString> name;

    // Keys "applicationID" and "name", each only when present; missing or null reads as absent.
    QJsonObject toJson() const;
    static std::optional<SourceApp> fromJson(const QJsonValue& value, QString* error = nullptr);

    bool operator==(const SourceApp&) const = default;
};

inline size_t qHash(const SourceApp& app, size_t seed = 0) {
    return qHashMulti(seed, app.applicationID.has_value(), app.applicationID.value_or(QString()),
                      app.name.has_value(), app.name.value_or(QString()));
}
