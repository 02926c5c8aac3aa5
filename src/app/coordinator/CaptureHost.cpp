#include "app/coordinator/CaptureHost.h"

#include "app/coordinator/CaptureCoordinator.h"

void CaptureHost::prepareForCapture(double extraDelay, std::function<void()> then) {
    CaptureCoordinator::delay(scheduler_, extraDelay, std::move(then));
}
