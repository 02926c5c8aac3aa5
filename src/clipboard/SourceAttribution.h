#pragma once
// The application a clipboard entry is credited to: the writer's source marker, else
// the frontmost application.
#include "core/clips/SourceApp.h"

#include <QByteArray>
#include <functional>
#include <optional>

namespace SourceAttribution {
// The bundle identifier in a source marker's data: at most 255 characters of ASCII
// letters, digits, "-", "." and "_", once outer blanks and control characters are gone.
std::optional<QString> markerBundleID(const std::optional<QByteArray>& data);
// `name` gives an identifier's display name; it is called at most once.
std::optional<SourceApp> resolve(const std::optional<QString>& markerBundleID,
                                 const std::optional<SourceApp>& frontmost,
                                 const std::function<std::optional<QString>(const QString&)>& name);
} // namespace SourceAttribution
