#pragma once
#include <QRectF>

class PlatformServices;

// The previews shown over a region while it is armed for recording: the camera bubble
// and the cursor effects. The overlay and the region session drive them through here.
// Rectangles are global screen coordinates (points, origin at the bottom-left of the
// primary display).
namespace ArmedRecordingPreviews {

// True while the camera menu of an armed recording is open.
inline bool isCameraMenuOpen() {
    return false;
}
// True while a camera bubble is shown over an armed region.
inline bool hasCameraPreview() {
    return false;
}
inline void showCameraPreview(const QRectF&) {}
inline void updateCameraPreview(const QRectF&) {}
inline void resumeCameraPreview(const QRectF&) {}
inline void suspendCameraPreview() {}
// Unless `force`, a preview being handed to a starting recording stays.
inline void endCameraPreview(bool /*force*/) {}
inline void handOffCameraPreview() {}
inline void presentCameraMenu() {}
// Moves the camera bubble to a corner of the region: 1 top left, 2 top right, 3 bottom
// left, 4 bottom right; nothing without a bubble.
inline void moveCameraToCorner(int /*corner*/) {}

// The cursor effects the user switched on, over the region; the keys are never shown.
void refreshEffectsPreview(const QRectF& regionRect, PlatformServices& services);
void updateEffectsPreview(const QRectF& regionRect);
void resumeEffectsPreview(const QRectF& regionRect);
void suspendEffectsPreview();
void endEffectsPreview();

} // namespace ArmedRecordingPreviews
