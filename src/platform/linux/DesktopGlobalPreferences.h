#pragma once
#include "platform/GlobalPreferences.h"

// The desktop's own preferences under the names this program asks for. The scroll-bar
// preference "AppleShowScrollBars" comes from the toolkit setting gtk-overlay-scrolling
// in $XDG_CONFIG_HOME/gtk-3.0/settings.ini: false is "Always", true is "WhenScrolling".
class DesktopGlobalPreferences final : public GlobalPreferences {
public:
    DesktopGlobalPreferences() = default;
    // Reads the toolkit settings from another file (tests).
    explicit DesktopGlobalPreferences(QString toolkitSettingsPath)
        : settingsPath_(std::move(toolkitSettingsPath)) {}

    std::optional<QVariant> globalValue(const QString& key) const override;

private:
    QString toolkitSettingsPath() const;
    QString settingsPath_;
};
