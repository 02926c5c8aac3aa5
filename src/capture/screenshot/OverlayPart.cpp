#include "capture/screenshot/OverlayPart.h"

#include "capture/screenshot/ScreenshotOverlayView.h"
#include "capture/screenshot/ScreenshotSelectionGeometry.h"

namespace G = ScreenshotSelectionGeometry;

SelectionSession& OverlayPart::selection() {
    return view_.selection_;
}

const SelectionSession& OverlayPart::selection() const {
    return view_.selection_;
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

std::optional<QRectF> OverlayPart::liveSelection() const {
    if (!selection().start() || !selection().current())
        return std::nullopt;
    return G::live(*selection().start(), *selection().current(), QRectF(0, 0, view_.width(), view_.height()),
                   selection().selectionConstrained(), selection().selectionFromCenter(), view_.scale());
}

QRectF OverlayPart::snapToPixels(const QRectF& rect) const {
    return G::snapToPixels(rect, view_.scale());
}

QRectF OverlayPart::clampToBounds(const QRectF& rect) const {
    return G::clampToBounds(rect, QSizeF(view_.size()));
}

bool OverlayPart::radiusGripHit(const QRectF& rect, const QPointF& p) const {
    return view_.mode() != Mode::record && G::radiusGripHit(rect, p, selection().regionCornerRadius());
}

QWidget* OverlayPart::cursorOwnerAt(const QPointF& widgetPoint) const {
    QWidget* child = view_.childAt(widgetPoint.toPoint());
    while (child && child->parentWidget() != &view_)
        child = child->parentWidget();
    return child ? child : &view_;
}
