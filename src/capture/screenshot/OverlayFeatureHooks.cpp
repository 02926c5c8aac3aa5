// The least form of the overlay's operations that belong with features still to come
// (loupe, hint panel, keyboard handling): enough for the picking, drawing and completion
// roads to run.
#include "capture/screenshot/ScreenshotOverlayView.h"

#include <QPainter>

void ScreenshotOverlayView::drawLoupe(QPainter&, const QPointF&, std::optional<QRectF>, bool) {}

void ScreenshotOverlayView::adjustLoupeZoom(double) {}

void ScreenshotOverlayView::switchToScreenshotMode() {}

void ScreenshotOverlayView::updateHintPanel() {}

void ScreenshotOverlayView::setCommandHeldWhileAnnotating(bool held) {
    commandHeldWhileAnnotating = held;
}
