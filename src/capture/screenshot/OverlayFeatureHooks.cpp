// The least form of the overlay's operations that belong with features still to come
// (composites, loupe, toolbar placement, recording arming, text capture, hint panel,
// keyboard handling): enough for the picking, drawing and completion roads to run.
#include "capture/screenshot/ScreenshotOverlayView.h"

#include <QPainter>

void ScreenshotOverlayView::drawLoupe(QPainter&, const QPointF&, std::optional<QRectF>, bool) {}

void ScreenshotOverlayView::adjustLoupeZoom(double) {}

void ScreenshotOverlayView::beginRecordArming(const QRectF& rect, std::optional<quint32> windowID) {
    committedSelection = rect;
    recordWindowID = windowID;
    // A recording is always rectangular.
    regionCornerRadius = 0;
    phase = Phase::annotating;
    refreshCursorRects();
    update();
}

void ScreenshotOverlayView::startRecordingFromArmed() {}

void ScreenshotOverlayView::switchToScreenshotMode() {}

void ScreenshotOverlayView::updateHintPanel() {}

void ScreenshotOverlayView::setCommandHeldWhileAnnotating(bool held) {
    commandHeldWhileAnnotating = held;
}
