#pragma once
#include "capture/overlays/RecordingCameraController.h"

#include <QRectF>

class PlatformServices;

// The previews shown over a region while it is armed for recording: the camera bubble
// and the cursor effects. The overlay and the region session drive them through here.
// Rectangles are global screen coordinates (points, origin at the bottom-left of the
// primary display).
namespace ArmedRecordingPreviews {

// True while the camera menu of an armed recording is open.
inline bool isCameraMenuOpen() {
    return RecordingCameraAdjustments::isMenuOpen();
}
// True while a camera bubble is shown over an armed region.
inline bool hasCameraPreview() {
    const RecordingCameraController* preview = RecordingCameraController::armedPreview();
    return preview && preview->isShowing();
}
// The bubble as the settings and the bubble's preferences set it up.
inline void showCameraPreview(const QRectF& region) {
    RecordingCameraController::showArmedPreview(region);
}
inline void updateCameraPreview(const QRectF& region) {
    RecordingCameraController::updateArmedPreview(region);
}
inline void resumeCameraPreview(const QRectF& region) {
    RecordingCameraController::resumeArmedPreview(region);
}
inline void suspendCameraPreview() {
    RecordingCameraController::suspendArmedPreview();
}
// Unless `force`, a preview being handed to a starting recording stays.
inline void endCameraPreview(bool force) {
    RecordingCameraController::endArmedPreview(force);
}
inline void handOffCameraPreview() {
    RecordingCameraController::handOffArmedPreview();
}
// At the pointer: the armed bar's camera button was just clicked.
inline void presentCameraMenu() {
    if (RecordingCameraController* preview = RecordingCameraController::armedPreview())
        preview->presentMenu(std::nullopt);
}
// Moves the camera bubble to a corner of the region: 1 top left, 2 top right, 3 bottom
// left, 4 bottom right; nothing without a bubble.
inline void moveCameraToCorner(int corner) {
    RecordingCameraController* preview = RecordingCameraController::armedPreview();
    const std::optional<RecordingCameraCorner> value = recordingCameraCornerForRawValue(corner);
    if (preview && preview->isShowing() && value)
        preview->moveToCorner(*value);
}

// The cursor effects the user switched on, over the region; the keys are never shown.
void refreshEffectsPreview(const QRectF& regionRect, PlatformServices& services);
void updateEffectsPreview(const QRectF& regionRect);
void resumeEffectsPreview(const QRectF& regionRect);
void suspendEffectsPreview();
void endEffectsPreview();

} // namespace ArmedRecordingPreviews
