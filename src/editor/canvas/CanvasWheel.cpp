// The wheel and the touchpad pinch change a value under the pointer instead of scrolling:
// Ctrl turns the opacity of the element there, a leader under the pointer gets wider or
// thinner, and otherwise the size of what is being edited changes; which one is the input
// router's answer, an open field's size this canvas's own. With the select tool and nothing
// to resize the wheel zooms the view (or lets the host zoom its region).
#include "editor/canvas/AnnotationCanvasView.h"
#include "editor/canvas/CanvasCursorChoice.h"
#include "editor/canvas/InlineEditorField.h"
#include "editor/canvas/TextEditorInteraction.h"

#include "annotation/render/StepBadgeLabel.h"
#include "editor/session/AnnotationEditorController.h"
#include "platform/PlatformServices.h"
#include "platform/Screens.h"
#include "platform/WindowServer.h"
#include "shared/ui/WheelReading.h"

#include <QGuiApplication>
#include <QNativeGestureEvent>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>

namespace {

// A precise (pixel) scroll of ten points counts as one notch.
constexpr double preciseScrollFactor = 0.1;
constexpr double shiftFactor = 10;
constexpr double zoomPerStep = 0.04;
constexpr double pinchFactor = 20;
constexpr double smallestBadgeRadius = 12;

} // namespace

void AnnotationCanvasView::wheelEvent(QWheelEvent* event) {
    // The canvas never scrolls, and nothing behind it should either.
    event->accept();
    const WheelReading reading = WheelReading::from(*event);
    double d = reading.delta.y();
    if (d == 0)
        d = reading.delta.x();
    if (d == 0)
        return;
    if (reading.precise)
        d *= preciseScrollFactor;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const double m = modifiers.testFlag(Qt::ShiftModifier) ? shiftFactor : 1;
    const QPointF p = event->position();

    if (wheelStep(p, d * m, modifiers.testFlag(Qt::ControlModifier)))
        return;
    if (onRegionZoom) {
        onRegionZoom(d);
        return;
    }
    zoomScale_ = std::clamp((d * zoomPerStep + 1) * zoomScale_, minimumZoom, maximumZoom);
    update();
}

bool AnnotationCanvasView::routeMagnify(QNativeGestureEvent& event) {
    if (event.gestureType() != Qt::ZoomNativeGesture || event.value() == 0)
        return false;
    QWidget* top = window();
    if (!top || !top->windowHandle() || !top->isVisible() || !isVisible())
        return false;
    // The router offers pinches from anywhere: only one over this canvas is its own.
    const QPointF global = event.globalPosition();
    const QPointF p = mapFromGlobal(global);
    if (!QRectF(rect()).contains(p))
        return false;
    if (!windowStackIsOnTop(global.toPoint()))
        return false;
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    const double delta =
        event.value() * pinchFactor * (modifiers.testFlag(Qt::ShiftModifier) ? shiftFactor : 1);
    return wheelStep(p, delta, modifiers.testFlag(Qt::ControlModifier));
}

bool AnnotationCanvasView::windowStackIsOnTop(const QPoint& globalPoint) const {
    const QWidget* top = window();
    const QWindow* own = top ? top->windowHandle() : nullptr;
    if (!own || !own->handle())
        return false;
    WindowServer& server = platform_.windowServer();
    // Without a window list there is no telling; the window system delivered the pinch to
    // us, so it is taken as ours.
    if (!server.isAvailable())
        return true;
    // The list's bounds are measured from the primary display's top-left corner.
    const QPointF point = QPointF(globalPoint) - platform_.screens().primaryQtGeometry().topLeft();
    std::optional<qint64> topmost;
    for (const auto& entry : server.windowList()) {
        if (!entry.number || !entry.bounds || (entry.alpha && *entry.alpha <= 0))
            continue;
        if (entry.bounds->contains(point)) {
            topmost = entry.number;
            break;
        }
    }
    if (!topmost)
        return false;
    if (*topmost == qint64(own->winId()))
        return true;
    // Child windows: every shown window whose chain of transient parents reaches ours.
    for (QWindow* window : QGuiApplication::allWindows()) {
        if (window == own || !window->handle() || !window->isVisible())
            continue;
        for (const QWindow* parent = window->transientParent(); parent; parent = parent->transientParent()) {
            if (parent == own) {
                if (qint64(window->winId()) == *topmost)
                    return true;
                break;
            }
        }
    }
    return false;
}

WheelAnswer AnnotationCanvasView::wheelAnswer(const QPointF& viewPoint, bool command) const {
    return controller_.inputRouter().wheelAt({imagePoint(viewPoint), hoveredID_, command});
}

bool AnnotationCanvasView::wheelStep(const QPointF& viewPoint, double by, bool command) {
    // An open field takes every step, Ctrl's too: it sizes its text.
    if (isEditingText())
        return adjustSize(by);
    const WheelAnswer answer = wheelAnswer(viewPoint, command);
    switch (answer.start) {
    case WheelStart::opacity:
        if (const auto opacity = controller_.wheelSteps().adjustOpacity(answer.elements.first(), by))
            showOpacityReadout(*opacity, viewPoint);
        return true;
    case WheelStart::leaderWidth:
        controller_.wheelSteps().adjustLeaderWidth(answer.elements.first(), by);
        return true;
    case WheelStart::nothing:
        return true;
    case WheelStart::size:
    case WheelStart::toolSize:
        break;
    }
    // The selection's size, else the tool's; with the select tool nothing, so the view zooms.
    return adjustSize(by);
}

bool AnnotationCanvasView::adjustSize(double by) {
    if (isEditingText()) {
        const double value = controller_.textEditing().adjustEditingFontSize(by);
        double fontSize = value;
        // A badge answers with its radius; its label is fitted into it.
        if (inlineKind_ == InlineKind::stepBadge) {
            inlineBadgeRadius_ = std::max(value, smallestBadgeRadius);
            const QString label = textField_->editor()->displayedString();
            fontSize = StepBadgeLabel::fittedFontSize(label.isEmpty() ? QStringLiteral("0") : label,
                                                      inlineBadgeRadius_);
        }
        setInlineFieldFontSize(fontSize);
        applyInlineFieldLineMetrics();
        resizeFieldToFit();
        return true;
    }
    if (controller_.selectedID()) {
        controller_.wheelSteps().adjustPrimaryProperty(by);
    } else if (controller_.tool() == AnnotationTool::select) {
        return false;
    } else {
        controller_.wheelSteps().adjustToolProperty(by);
    }
    brushCursorRefresh_.cancel();
    brushCursorRefresh_ = CanvasCursorChoice::refreshBrushCursorAfterAdjust(this, controller_, imageScale(),
                                                                            platform_.scheduler());
    return true;
}
