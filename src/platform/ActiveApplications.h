#pragma once
// The application in front (the one whose window is active) and the display names of
// applications. Any thread may ask.
#include <QString>
#include <optional>

struct ApplicationIdentity {
    QString identifier;
    std::optional<QString> name;
    bool operator==(const ApplicationIdentity&) const = default;
};

class ActiveApplications {
public:
    virtual ~ActiveApplications() = default;
    // None when no window is active or it names no application.
    virtual std::optional<ApplicationIdentity> activeApp() const = 0;
    virtual std::optional<QString> displayName(const QString& identifier) const = 0;
};
