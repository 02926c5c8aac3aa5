#pragma once
#include <QString>
#include <QVariantMap>
#include <optional>

// The running program as an installed bundle: its information dictionary
// ("CFBundleName", "CFBundleIdentifier", "CFBundleShortVersionString",
// "CFBundleVersion") and where it lives.
namespace MainBundle {
QVariantMap infoDictionary();
// The text under the key, or the given replacement when missing or not text.
QString infoText(const std::optional<QVariantMap>& info, const QString& key, const QString& missing);
std::optional<QString> bundleIdentifier();
// The folder holding the executable.
QString bundlePath();
std::optional<QString> executablePath();
} // namespace MainBundle
