#include "capture/coordinator/CaptureHost.h"

#include "capture/coordinator/CaptureCoordinator.h"

void CaptureHost::prepareForCapture(double extraDelay, std::function<void()> then) {
    CaptureCoordinator::delay(extraDelay, std::move(then));
}
