#include "shared/ui/CaptureProcessVisibility.h"

#include "platform/Platform.h"
#include "platform/UserDefaults.h"

#include <QWidget>

namespace {
constexpr const char* sharingProperty = "windowSharingType";
}

WindowSharingType CaptureProcessVisibility::settledChromeSharingType() {
    return Platform::standardUserDefaults().boolForKey(defaultsKey) ? WindowSharingType::readOnly
                                                                    : WindowSharingType::none;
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
