#include "capture/screenshot/OverlayPart.h"

#include "capture/screenshot/ScreenshotOverlayView.h"

SelectionSession& OverlayPart::selection() {
    return view_.selection_;
}

const SelectionSession& OverlayPart::selection() const {
    return view_.selection_;
}

OverlayWindowPicking& OverlayPart::windows() const {
    return view_.windows();
}

OverlayElementMode& OverlayPart::elements() const {
    return view_.elements();
}

OverlayGestures& OverlayPart::gestures() const {
    return view_.gestures();
}

OverlayLoupe& OverlayPart::loupe() const {
    return view_.loupe();
}

OverlayToolbarPlacement& OverlayPart::toolbar() const {
    return view_.toolbar();
}

OverlayComposites& OverlayPart::composites() const {
    return view_.composites();
}

OverlayRecordArming& OverlayPart::arming() const {
    return view_.arming();
}

OverlayTextCapture& OverlayPart::textCapture() const {
    return view_.textCapture();
}

OverlayHintPanel& OverlayPart::hints() const {
    return view_.hints();
}

OverlayKeyboard& OverlayPart::keyboard() const {
    return view_.keyboard();
}

OverlayRegionChrome& OverlayPart::regionChrome() const {
    return view_.regionChrome();
}

OverlayDrawing& OverlayPart::drawing() const {
    return view_.drawing();
}

OverlayCompletion& OverlayPart::completion() const {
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
