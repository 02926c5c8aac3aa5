// What the gestures ask of the armed previews: until the recording overlays provide a
// camera bubble there is none for the pointer to be over.
#include "capture/screenshot/ScreenshotOverlayView.h"

bool ScreenshotOverlayView::pointerOverArmedCameraPreview() const {
    return false;
}
