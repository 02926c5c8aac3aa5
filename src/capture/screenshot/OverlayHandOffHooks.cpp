// The least form of what the gestures and the completion call of features still to
// come (composites, recording arming, text capture): each finds nothing to do yet.
#include "capture/screenshot/ScreenshotOverlayView.h"

bool ScreenshotOverlayView::pointerOverArmedCameraPreview() const {
    return false;
}
