#include "screen/DisplaySpanningOverlays.h"

#include "platform/CaptureDisplays.h"
#include "platform/Screens.h"

QList<QRectF> DisplaySpanningOverlays::activeDisplayBounds(const CaptureDisplays& displays) {
    QList<QRectF> result;
    const QList<CaptureScreen> screens = displays.screens();
    if (screens.isEmpty())
        return result;
    // Qt's convention with the primary display at the origin is exactly the top-left one.
    const QRectF primary(QPointF(0, 0), screens.first().frame.size());
    for (const CaptureScreen& screen : screens)
        result.append(ScreenCoordinates::toQt(screen.frame, primary));
    return result;
}

bool DisplaySpanningOverlays::spans(const QRectF& rect, const QList<QRectF>& displays) {
    for (const QRectF& display : displays)
        if (rect.width() >= 0.9 * display.width() && rect.height() >= 0.9 * display.height())
            return true;
    return false;
}
