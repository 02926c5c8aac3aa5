#pragma once
#include <QString>
#include <QVariantMap>
#include <optional>

// The version text shown to the user and written into diagnostics.
namespace AppVersion {
// "2.4.1 (318)" from the program's information dictionary.
QString displayString();
// The same from a given dictionary; a missing value reads as an em dash.
QString displayString(const std::optional<QVariantMap>& info);
} // namespace AppVersion
