#pragma once
#include <QString>
#include <optional>

// Facts fixed when the program is built.
namespace BuildInfo {
// The bundle identifier of the running program ("app.tovra.brenza"); none when unset.
std::optional<QString> bundleIdentifier();
QString version();
QString buildNumber();
} // namespace BuildInfo
