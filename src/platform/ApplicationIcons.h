#pragma once
// Installed applications by identifier, and their icons.
#include "platform/Platform.h"
#include <QIcon>
#include <QString>
#include <memory>
#include <optional>

class ApplicationIcons {
public:
    virtual ~ApplicationIcons() = default;
    // Where the application with this identifier is installed; none when it is not.
    virtual std::optional<QString> applicationPath(const QString& identifier) const = 0;
    // The icon the desktop shows for the file (an application's own icon for an application).
    virtual QIcon iconForFile(const QString& path) const = 0;
};
