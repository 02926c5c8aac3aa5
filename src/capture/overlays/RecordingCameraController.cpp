#include "capture/overlays/RecordingCameraController.h"

#include "platform/Platform.h"
#include "platform/PlatformServices.h"

QList<CaptureDevice> RecordingCameraController::availableCameras() {
    return Platform::captureDevices().cameras();
}

QFuture<bool> RecordingCameraController::prepareCamera(const QString& deviceID) {
    return CaptureDevices::prepareCameraAsync(Platform::services().backend<CaptureDevices>(), deviceID);
}
