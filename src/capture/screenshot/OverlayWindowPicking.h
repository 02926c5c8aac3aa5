#pragma once
#include "capture/screenshot/OverlayPart.h"
#include "capture/screenshot/PickableWindow.h"

// Window picking and the pointer's hover: the window list of the display, the window under
// the pointer while drawing, the reselect offer while annotating, and the cursor. Main thread only.
class OverlayWindowPicking : public OverlayPart {
public:
    // The hover turns element mode on and off, finds windows in the window list, tells the
    // layers whether Ctrl is held over the annotated region, and follows the pointer over the
    // editor, the region chrome and the bar.
    OverlayWindowPicking(ScreenshotOverlayView& view, OverlayWindowList& windows,
                         OverlayCompositeLayers& layers, OverlayElementMode& elements,
                         OverlayCompletion& completion, OverlayRegionChrome& regionChrome,
                         OverlayToolbarPlacement& toolbar);

    void seedInitialHover();
    void performDrawingHover(const QPointF& viewPoint);
    void clearDrawingHover();
    void routeDrawingCursor(const QPointF& globalPoint, bool commandHeld);
    void mouseMoved(const QPointF& viewPoint, Qt::KeyboardModifiers modifiers);
    void mouseExited();
    void updateReselectHover(const QPointF& viewPoint);
    void updateReselectHover(const QPointF& viewPoint, bool commandHeld);
    void setReselectHover(std::optional<QRectF> rect, std::optional<quint32> id);

private:
    OverlayWindowList& windows_;
    OverlayCompositeLayers& layers_;
    OverlayElementMode& elements_;
    OverlayCompletion& completion_;
    OverlayRegionChrome& regionChrome_;
    OverlayToolbarPlacement& toolbar_;
};
