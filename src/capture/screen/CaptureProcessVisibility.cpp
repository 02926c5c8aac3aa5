#include "capture/screen/CaptureProcessVisibility.h"

#include "platform/Platform.h"
#include "platform/UserDefaults.h"

bool CaptureProcessVisibility::isEnabled() {
    return Platform::standardUserDefaults().boolForKey(defaultsKey);
}

void CaptureProcessVisibility::setEnabled(bool enabled) {
    Platform::standardUserDefaults().setBool(defaultsKey, enabled);
}

WindowSharingType CaptureProcessVisibility::settledChromeSharingType() {
    return isEnabled() ? WindowSharingType::readOnly : WindowSharingType::none;
}
