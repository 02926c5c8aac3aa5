// The loupe: the magnified pixels round the pointer, its zoom and the colour copy.
#include "capture/screenshot/ScreenshotOverlayView.h"

#include "capture/screenshot/LoupeColor.h"
#include "capture/screenshot/LoupePainter.h"
#include "capture/screenshot/LoupeZoom.h"

void ScreenshotOverlayView::drawLoupe(QPainter& painter, const QPointF& at, std::optional<QRectF> avoiding,
                                      bool showColor) {
    LoupePainter::drawLoupe(painter, frozen, scale, QRectF(0, 0, width(), height()), at, loupeZoom, avoiding,
                            showColor);
}

void ScreenshotOverlayView::adjustLoupeZoom(double levels) {
    if (!loupePoint)
        return;
    if (LoupeZoom::adjust(loupeZoom, loupeZoomAccumulator, levels))
        update();
}

void ScreenshotOverlayView::copyColorUnderCursor(LoupeColor::ColorFormat format) {
    if (LoupeColor::copyColorUnderCursor(format, frozen, scale, height(), loupePoint))
        onFinish(AnnotationResult::cancelled(), std::nullopt);
}
