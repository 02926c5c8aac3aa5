#pragma once
#include <QString>

// The version text shown to the user and written into diagnostics.
namespace AppVersion {
// "2.4.1 (318)" from the program's build.
QString displayString();
// The same from given values; an empty one reads as an em dash.
QString displayString(const QString& version, const QString& buildNumber);
} // namespace AppVersion
