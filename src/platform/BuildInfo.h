#pragma once
#include <QString>
#include <optional>

// Facts fixed when the program is built.
namespace BuildInfo {
// The application id of the running program ("app.tovra.brenza"); none when unset.
std::optional<QString> applicationID();
QString version();
QString buildNumber();
// Where installing this build puts the program ("/usr/local/bin/brenza").
QString installedExecutablePath();
// The folder this build was made in.
QString buildFolder();
} // namespace BuildInfo
