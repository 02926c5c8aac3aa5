#include "capture/screenshot/OverlayPart.h"

#include "capture/screenshot/ScreenshotOverlayView.h"

SelectionSession& OverlayPart::selection() {
    return view_.selection_;
}

const SelectionSession& OverlayPart::selection() const {
    return view_.selection_;
}

OverlayWindowPicking& OverlaySiblingPart::windows() const {
    return view_.windows();
}

OverlayElementMode& OverlaySiblingPart::elements() const {
    return view_.elements();
}

OverlayGestures& OverlaySiblingPart::gestures() const {
    return view_.gestures();
}

OverlayLoupe& OverlaySiblingPart::loupe() const {
    return view_.loupe();
}

OverlayToolbarPlacement& OverlaySiblingPart::toolbar() const {
    return view_.toolbar();
}

OverlayComposites& OverlaySiblingPart::composites() const {
    return view_.composites();
}

OverlayRecordArming& OverlaySiblingPart::arming() const {
    return view_.arming();
}

OverlayTextCapture& OverlaySiblingPart::textCapture() const {
    return view_.textCapture();
}

OverlayHintPanel& OverlaySiblingPart::hints() const {
    return view_.hints();
}

OverlayKeyboard& OverlaySiblingPart::keyboard() const {
    return view_.keyboard();
}

OverlayRegionChrome& OverlaySiblingPart::regionChrome() const {
    return view_.regionChrome();
}

OverlayDrawing& OverlaySiblingPart::drawing() const {
    return view_.drawing();
}

OverlayCompletion& OverlaySiblingPart::completion() const {
    return view_.completion();
}

PlatformServices& OverlayPart::services() const {
    return view_.context().services;
}

Scheduler& OverlayPart::scheduler() const {
    return view_.context().scheduler;
}

ArmedRecordingUI* OverlayPart::armedRecording() const {
    return view_.context().armedRecording;
}

QWidget* OverlayPart::cursorOwnerAt(const QPointF& widgetPoint) const {
    QWidget* child = view_.childAt(widgetPoint.toPoint());
    while (child && child->parentWidget() != &view_)
        child = child->parentWidget();
    return child ? child : &view_;
}
