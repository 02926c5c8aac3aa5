#include "platform/linux/DesktopGlobalPreferences.h"

#include <QFile>
#include <QSettings>
#include <QStandardPaths>

QString DesktopGlobalPreferences::toolkitSettingsPath() const {
    if (!settingsPath_.isEmpty())
        return settingsPath_;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/gtk-3.0/settings.ini");
}

std::optional<QVariant> DesktopGlobalPreferences::globalValue(const QString& key) const {
    if (key != QLatin1String("AppleShowScrollBars"))
        return std::nullopt;
    const QString path = toolkitSettingsPath();
    if (!QFile::exists(path))
        return std::nullopt;
    QSettings settings(path, QSettings::IniFormat);
    const QVariant overlay = settings.value(QStringLiteral("Settings/gtk-overlay-scrolling"));
    if (!overlay.isValid())
        return std::nullopt;
    const QString text = overlay.toString().trimmed().toLower();
    if (text == QLatin1String("false") || text == QLatin1String("0"))
        return QVariant(QStringLiteral("Always"));
    if (text == QLatin1String("true") || text == QLatin1String("1"))
        return QVariant(QStringLiteral("WhenScrolling"));
    return std::nullopt;
}
