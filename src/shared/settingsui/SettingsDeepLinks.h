#pragma once
// Deep links into the settings window for callers outside it: a target is kept for a
// window that is not on screen yet and posted to one that is. The composition root makes
// one; the settings window's navigator listens to it.
#include "shared/settingsui/SettingsNavigation.h"

#include <QString>
#include <functional>
#include <optional>

class NotificationCenter;

class SettingsDeepLinks {
public:
    static inline const QString openTargetNotification = QStringLiteral("app.tovra.settings.open-target");

    // The targets are posted on this centre, which outlives the links.
    explicit SettingsDeepLinks(NotificationCenter& notifications);
    SettingsDeepLinks(const SettingsDeepLinks&) = delete;
    SettingsDeepLinks& operator=(const SettingsDeepLinks&) = delete;

    // Keeps the target for a window that is not on screen yet and tells one that is.
    void open(const SettingsTarget& target);
    // The target kept for the next window to come on screen, once.
    std::optional<SettingsTarget> takePendingInitialTarget();

    NotificationCenter& notifications() const { return notifications_; }

    // Called after a deep link is posted; nothing sets it by default.
    std::function<void()> showWindow;

private:
    NotificationCenter& notifications_;
    std::optional<SettingsTarget> pending_;
};
