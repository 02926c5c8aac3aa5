#pragma once
#include "capture/screenshot/OverlayPart.h"

class QMouseEvent;
class QNativeGestureEvent;
class QWheelEvent;

// The selection gestures: a selection drag, a click on a window or element, and moving,
// resizing, rounding and re-selecting the committed region; the secondary click, the wheel
// and the pinch. Main thread only.
class OverlayGestures : public OverlayPart {
public:
    // The gestures sit over the parts whose state they change.
    OverlayGestures(ScreenshotOverlayView& view, OverlayRecordArming& arming, OverlayCompletion& completion,
                    OverlayComposites& composites, OverlayDrawing& drawing, OverlayElementMode& elements,
                    OverlayLoupe& loupe, OverlayRegionChrome& regionChrome, OverlayToolbarPlacement& toolbar);

    // Events carry widget coordinates of this view.
    void mousePress(QMouseEvent* event);
    void beginSelectionDrag(const QPointF& viewPoint, Qt::KeyboardModifiers modifiers);
    void mouseMove(QMouseEvent* event);
    void mouseRelease(QMouseEvent* event);
    void rightMouseDown(QMouseEvent* event);
    // False when no rule took the event.
    bool scrollWheel(QWheelEvent* event);
    bool magnify(QNativeGestureEvent* event);
    bool scrollAdjustsRegion() const;
    void zoomRegion(double delta);
    using OverlayPart::clampToBounds;
    using OverlayPart::liveSelection;
    using OverlayPart::radiusGripHit;
    using OverlayPart::snapToPixels;
    void commitRegionResize(const QRectF& rect);
    void redrawLoupe(const std::optional<QPointF>& at);
    void redrawGuides(const std::optional<QPointF>& at);
    void redrawRegionDrag(const std::optional<QRectF>& previousRegion,
                          const std::optional<QPointF>& previousLoupe);

private:
    OverlayRecordArming& arming_;
    OverlayCompletion& completion_;
    OverlayComposites& composites_;
    OverlayDrawing& drawing_;
    OverlayElementMode& elements_;
    OverlayLoupe& loupe_;
    OverlayRegionChrome& regionChrome_;
    OverlayToolbarPlacement& toolbar_;
};
