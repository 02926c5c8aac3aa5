#include "shared/settingsui/SettingsDeepLinks.h"

#include "platform/NotificationCenter.h"

#include <QVariant>
#include <utility>

SettingsDeepLinks::SettingsDeepLinks(NotificationCenter& notifications) : notifications_(notifications) {}

void SettingsDeepLinks::open(const SettingsTarget& target) {
    pending_ = target;
    notifications_.post(openTargetNotification, QVariant::fromValue(target));
    if (showWindow)
        showWindow();
}

std::optional<SettingsTarget> SettingsDeepLinks::takePendingInitialTarget() {
    return std::exchange(pending_, {});
}
