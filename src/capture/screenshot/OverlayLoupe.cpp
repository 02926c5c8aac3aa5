// The loupe: the magnified pixels round the pointer, its zoom and the colour copy.
#include "capture/screenshot/OverlayLoupe.h"

#include "capture/screenshot/LoupeColor.h"
#include "capture/screenshot/LoupePainter.h"
#include "capture/screenshot/LoupeZoom.h"
#include "capture/screenshot/ScreenshotOverlayView.h"
#include "platform/PlatformServices.h"

OverlayLoupe::OverlayLoupe(ScreenshotOverlayView& view) : OverlayPart(view) {}

void OverlayLoupe::drawLoupe(QPainter& painter, const QPointF& at, std::optional<QRectF> avoiding,
                             bool showColor) {
    LoupePainter::drawLoupe(painter, view_.frozen(), view_.scale(),
                            QRectF(0, 0, view_.width(), view_.height()), at, loupeZoom_, avoiding, showColor);
}

void OverlayLoupe::adjustLoupeZoom(double levels) {
    if (!selection().loupePoint())
        return;
    if (LoupeZoom::adjust(loupeZoom_, loupeZoomAccumulator_, levels, services().preferencesStore()))
        view_.update();
}

void OverlayLoupe::copyColorUnderCursor(LoupeColor::ColorFormat format) {
    if (LoupeColor::copyColorUnderCursor(format, view_.frozen(), view_.scale(), view_.height(),
                                         selection().loupePoint(), services().generalClipboard()))
        view_.handOff().report(RegionScreenshotReport::cancelled());
}
