// The release of the primary button, which ends the gesture its press began, and the
// hook that runs after every change of the controller.
#include "editor/canvas/AnnotationCanvasView.h"
#include "editor/canvas/CanvasCursorChoice.h"

#include "editor/session/AnnotationEditorController.h"

#include <QCursor>
#include <QMouseEvent>
#include <cmath>

namespace {

// A release nearer than this to its press, in view points, is a click.
constexpr double clickDistance = 3;

} // namespace

void AnnotationCanvasView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !primaryButtonHeld_) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    primaryButtonHeld_ = false;
    primaryRelease(event->position());
    event->accept();
}

void AnnotationCanvasView::primaryRelease(const QPointF& vp) {
    // A press that opened a field ends here; the controller has no gesture to finish.
    if (isEditingText())
        return;

    if (spacePanDragging_) {
        spacePanDragging_ = false;
        controller_.pointerUp();
        lastDragImagePoint_.reset();
        if (controller_.spacePanActive)
            setCursor(Qt::OpenHandCursor);
        else
            refreshHoverCursorForModifierChange();
        update();
        return;
    }

    if (awaitingTextDraftEdit_) {
        awaitingTextDraftEdit_ = false;
        const auto request = controller_.promoteTextDraftToEdit();
        if (!request)
            return;
        inlineKind_ = InlineKind::text;
        std::optional<AnnotationStyle> style;
        if (const auto id = controller_.textEditing().editingText()) {
            if (const auto element = documentElement(*id))
                style = element->style;
        }
        beginInlineField(request->anchor, request->text, request->fontSize, controller_.strokeColor(), style);
        return;
    }

    controller_.pointerUp();
    if (draggingLensDial_)
        controller_.session().endStyleGesture();
    draggingHandle_ = false;
    draggingRotation_ = false;
    draggingLensPan_ = false;
    draggingLensDial_ = false;
    lastDragImagePoint_.reset();

    if (const auto id = std::exchange(pendingClickEditID_, std::nullopt)) {
        const QPointF moved = vp - mouseDownViewPoint_;
        if (std::hypot(moved.x(), moved.y()) < clickDistance) {
            if (const auto element = documentElement(*id)) {
                if (element->kind.is(AnnotationKind::Case::text)) {
                    if (openTextElementField(*element))
                        return;
                } else if (element->kind.is(AnnotationKind::Case::stepBadge)) {
                    openBadgeField(*id);
                    return;
                }
            }
        }
    }

    // The hover as a move here would find it; the element stays unhovered until one does.
    HoverInput input;
    input.point = imagePoint(vp);
    input.viewPoint = vp;
    input.handles = handleTargets();
    const Hover hover = controller_.inputRouter().hoverAt(input);
    hoveredHandle_ = hover.handle;
    updateCursor(hover.element.has_value(), hoveredHandle_);
    update();
}

void AnnotationCanvasView::controllerDidChange() {
    // Turns a watermark field with the watermark, refreshes outline, shadow and opacity.
    keepInlineFieldInStep();
    refreshBrushRing();
    if (pathEditID_ && !documentElement(*pathEditID_))
        pathEditID_.reset();
    if (!suppressBlanketInvalidation_)
        update();
}

void AnnotationCanvasView::refreshBrushRing() {
    if (!CanvasCursorChoice::drawsWithBrush(controller_.tool()) || controller_.spacePanActive ||
        isEditingText() || hoveredID_ || hoveredHandle_ || !isVisible())
        return;
    if (!pointerOnCanvas())
        return;
    setCursor(CanvasCursorChoice::brush(controller_.lineWidth(), imageScale(), controller_.strokeColor())
                  .cursor(devicePixelRatioF()));
}
