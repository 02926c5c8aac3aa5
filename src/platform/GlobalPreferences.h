#pragma once
// The user's system-wide preferences, as opposed to this program's own defaults.
#include "platform/Platform.h"
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

class GlobalPreferences {
public:
    virtual ~GlobalPreferences() = default;
    // The user's system-wide value for the key; none when the desktop holds none.
    virtual std::optional<QVariant> globalValue(const QString& key) const = 0;
};
