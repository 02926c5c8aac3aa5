#include "shared/ui/CaptureProcessVisibility.h"

#include "platform/Platform.h"
#include "platform/PreferencesStore.h"

#include <QWidget>

namespace {
constexpr const char* sharingProperty = "windowSharingType";
}

bool CaptureProcessVisibility::isEnabled() {
    return Platform::preferencesStore().boolForKey(defaultsKey);
}

void CaptureProcessVisibility::setEnabled(bool enabled) {
    Platform::preferencesStore().setBool(defaultsKey, enabled);
}

WindowSharingType CaptureProcessVisibility::settledChromeSharingType() {
    return isEnabled() ? WindowSharingType::readOnly : WindowSharingType::none;
}

void CaptureProcessVisibility::apply(QWidget* window, WindowSharingType type) {
    if (window)
        window->setProperty(sharingProperty, type == WindowSharingType::none ? QStringLiteral("none")
                                                                             : QStringLiteral("readOnly"));
}

WindowSharingType CaptureProcessVisibility::sharingType(const QWidget* window) {
    if (window && window->property(sharingProperty).toString() == QLatin1String("none"))
        return WindowSharingType::none;
    return WindowSharingType::readOnly;
}
