#pragma once
// The application a clipboard entry is credited to: the writer's source marker, else
// the active application.
#include "core/clips/SourceApp.h"

#include <QByteArray>
#include <functional>
#include <optional>

namespace SourceAttribution {
// The application id in a source marker's data: at most 255 characters of ASCII
// letters, digits, "-", "." and "_", once outer blanks and control characters are gone.
std::optional<QString> markerApplicationID(const std::optional<QByteArray>& data);
// `name` gives an identifier's display name; it is called at most once.
std::optional<SourceApp> resolve(const std::optional<QString>& markerApplicationID,
                                 const std::optional<SourceApp>& activeApp,
                                 const std::function<std::optional<QString>(const QString&)>& name);
} // namespace SourceAttribution
