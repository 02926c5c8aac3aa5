// What a press of the primary button on the canvas means. The input router answers what a
// press on the document starts (an inline text or badge edit, a handle, the selection and
// its move, a marquee, a draft); this canvas carries that out, with its own tools ordered
// around it: the space bar's move, the watermark's edit, the points of a line or stroke, the
// turn of the selection, the lens dial, the confirm of a double click on empty canvas. The
// first that takes the press ends it.
#include "editor/canvas/AnnotationCanvasView.h"
#include "editor/canvas/CanvasCursors.h"

#include "annotation/ElementBounds.h"
#include "annotation/ElementRotation.h"
#include "annotation/render/StepBadgeLabel.h"
#include "editor/session/AnnotationEditorController.h"
#include "platform/KeyTable.h"
#include "platform/PlatformServices.h"
#include "platform/Scheduler.h"

#include <QMouseEvent>
#include <cmath>
#include <numbers>

namespace {

// A release or press closer than this to the closing of an inline field still belongs
// to that text entry.
constexpr double recentTextSeconds = 0.25;

} // namespace

void AnnotationCanvasView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        if (!onEscape) {
            QWidget::mousePressEvent(event);
            return;
        }
        removeField();
        onEscape();
        event->accept();
        return;
    }
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    primaryButtonHeld_ = true;
    primaryPress(event->position(), KeyTable::modifierFlagsFromQt(event->modifiers()),
                 *clickCounter_.pressEvent(*event));
    event->accept();
}

void AnnotationCanvasView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    event->accept();
    const std::optional<int> clicks = clickCounter_.pressEvent(*event);
    if (!clicks)
        return;
    primaryButtonHeld_ = true;
    primaryPress(event->position(), KeyTable::modifierFlagsFromQt(event->modifiers()), *clicks);
}

void AnnotationCanvasView::primaryPress(const QPointF& vp, ModifierFlags flags, int clickCount) {
    const QPointF p = imagePoint(vp);
    const bool shift = flags.contains(ModifierFlags::shift());
    const bool option = flags.contains(ModifierFlags::option());
    const bool command = flags.contains(ModifierFlags::command());

    // The space bar held moves the selection from wherever the press lands.
    if (controller_.spacePanActive && !isEditingText() && !controller_.session().allSelectedIDs().isEmpty()) {
        setFocus(Qt::MouseFocusReason);
        controller_.moves().beginSelectionMove(p);
        spacePanDragging_ = true;
        lastDragImagePoint_ = p;
        setCursor(Qt::ClosedHandCursor);
        return;
    }

    // A press that ends text entry (the field open, or closed a moment ago) does not also
    // start something on empty canvas.
    const bool recentText =
        isEditingText() || platform_.scheduler().now() - lastTextEntryEndedAt_ < recentTextSeconds;
    setFocus(Qt::MouseFocusReason);
    if (isEditingText())
        commitTextEditing();

    hoveredID_.reset();
    hoveredHandle_.reset();

    PressAnswer answer = pressAnswer(vp, clickCount, command);
    if (clickCount >= 2) {
        if (doubleClickActs(vp, p, answer))
            return;
        // A double click that opened no edit presses as a single click.
        if (answer.start == PressStart::textEdit || answer.start == PressStart::badgeEdit)
            answer = pressAnswer(vp, 1, command);
    } else if (option && !command) {
        if (optionClickActs(vp, p))
            return;
    }

    if (beginDragGesture(vp, p, answer))
        return;

    const auto body = answer.hit;
    if (recentText && !body) {
        update();
        return;
    }
    if (!recentText && !command && !body) {
        if (controller_.tool() == AnnotationTool::text) {
            // The first line is centred on the press.
            const double lineHeight =
                ElementBounds::textSize(QStringLiteral(" "), controller_.textFontSize()).height();
            controller_.draftGesture().beginTextDraft(QPointF(p.x(), p.y() - lineHeight / 2));
            awaitingTextDraftEdit_ = true;
            return;
        }
        if (controller_.tool() == AnnotationTool::watermark) {
            const auto request = controller_.textEditing().beginWatermarkEdit(p);
            beginWatermarkField(request.text, request.fontSize, controller_.strokeColor());
            return;
        }
    }

    // The edit opens at the release, when the press was a click rather than the start of a move.
    if (answer.editsOnClick) {
        pendingClickEditID_ = body;
        mouseDownViewPoint_ = vp;
    }

    lastDragImagePoint_ = p;
    controller_.pointerDown(answer, p, shift, option);

    if (pathEditID_ && pathEditID_ != controller_.selectedID())
        pathEditID_.reset();

    if (controller_.moves().isMarqueeSelecting())
        setCursor(CanvasCursors::marqueeCursor(devicePixelRatioF()));
    else if (controller_.selectedID())
        setCursor(Qt::ClosedHandCursor);
}

PressAnswer AnnotationCanvasView::pressAnswer(const QPointF& viewPoint, int clickCount, bool additive) const {
    PressInput input;
    input.point = imagePoint(viewPoint);
    input.viewPoint = viewPoint;
    input.clickCount = clickCount;
    input.additive = additive;
    input.drawsOverElements = controller_.tool() == AnnotationTool::crop;
    input.handles = handleTargets();
    return controller_.inputRouter().pressAt(input);
}

bool AnnotationCanvasView::doubleClickActs(const QPointF& vp, const QPointF& p, const PressAnswer& answer) {
    const auto& body = answer.hit;
    const auto element = body ? documentElement(*body) : std::nullopt;
    if (answer.start == PressStart::textEdit && element) {
        if (openTextElementField(*element))
            return true;
    }
    if (element && element->kind.is(AnnotationKind::Case::watermark)) {
        // The controller always opens the watermark's edit.
        const auto request = controller_.textEditing().beginWatermarkEdit(std::nullopt);
        beginWatermarkField(request.text, request.fontSize, element->style.strokeColor);
        return true;
    }
    if (answer.start == PressStart::badgeEdit) {
        openBadgeField(*answer.element);
        return true;
    }
    if (const auto handle = handleHit(vp); handle && handle->is(Handle::Case::midPoint)) {
        controller_.handleGesture().removeMidPoint(handle->index());
        return true;
    }
    if (element && element->geometry.asSegment()) {
        controller_.setSelectedID(element->id);
        controller_.handleGesture().insertMidPoint(p);
        update();
        return true;
    }
    if (element && element->kind.is(AnnotationKind::Case::freehand)) {
        controller_.setSelectedID(element->id);
        // The first double click shows the stroke's points; later ones add points.
        if (pathEditID_ == element->id)
            controller_.handleGesture().insertMidPoint(p);
        else
            pathEditID_ = element->id;
        update();
        return true;
    }
    if (onConfirm && !body) {
        onConfirm();
        return true;
    }
    return false;
}

bool AnnotationCanvasView::optionClickActs(const QPointF& vp, const QPointF& p) {
    if (const auto handle = handleHit(vp)) {
        if (handle->is(Handle::Case::midPoint))
            controller_.handleGesture().removeMidPoint(handle->index());
        else if (handle->is(Handle::Case::curveMid))
            controller_.handleGesture().straightenSelectedCurve();
        else
            return false; // grabbed as usual
        hoveredHandle_.reset();
        update();
        return true;
    }
    const auto selected = selectedElement();
    if (!selected || !controller_.inputRouter().insertsPointAt(*selected, p))
        return false;
    if (selected->kind.is(AnnotationKind::Case::freehand))
        pathEditID_ = selected->id;
    controller_.handleGesture().insertMidPoint(p);
    // The point just inserted follows the pointer until release.
    if (const auto handle = nearestMidPointHandle(p)) {
        draggingHandle_ = true;
        hoveredHandle_ = handle;
        lastDragImagePoint_ = p;
        controller_.handleGesture().beginResize(*handle);
    }
    update();
    return true;
}

bool AnnotationCanvasView::beginDragGesture(const QPointF& vp, const QPointF& p, const PressAnswer& answer) {
    if (answer.start == PressStart::handle) {
        if (const auto& handle = answer.handle) {
            hoveredHandle_ = handle;
            lastDragImagePoint_ = p;
            if (handle->is(Handle::Case::lensPan)) {
                draggingLensPan_ = true;
                controller_.handleGesture().beginLensPan(p);
                setCursor(Qt::ClosedHandCursor);
            } else if (handle->is(Handle::Case::lensZoom)) {
                draggingLensDial_ = true;
                if (const auto selected = selectedElement()) {
                    dialStartZoom_ = selected->style.magnifierZoom.value_or(4);
                    dialStartImageX_ = p.x();
                }
                // The whole dial drag is one undo step.
                controller_.session().beginStyleGesture();
                setCursor(Qt::SizeHorCursor);
            } else {
                draggingHandle_ = true;
                controller_.handleGesture().beginResize(*handle);
            }
            return true;
        }
    }
    if (const auto corner = rotateZoneHit(vp)) {
        if (const auto selected = selectedElement()) {
            draggingRotation_ = true;
            rotationDragCorner_ = *corner;
            lastDragImagePoint_ = p;
            rotationDragCenter_ = ElementRotation::center(*selected);
            rotationDragStartAngle_ =
                std::atan2(p.y() - rotationDragCenter_.y(), p.x() - rotationDragCenter_.x()) * 180 /
                std::numbers::pi;
            rotationDragStartRotation_ = ElementRotation::degrees(*selected);
            controller_.handleGesture().beginRotation();
            return true;
        }
    }
    return false;
}

bool AnnotationCanvasView::openTextElementField(const AnnotationElement& element) {
    const auto request = controller_.textEditing().beginTextEdit(element.id);
    if (!request)
        return false;
    inlineKind_ = InlineKind::text;
    beginInlineField(ElementRotation::toWorld(request->anchor, element), request->text, request->fontSize,
                     element.style.strokeColor, element.style);
    return true;
}

bool AnnotationCanvasView::openBadgeField(const QUuid& id) {
    const auto request = controller_.textEditing().beginBadgeEdit(id);
    if (!request)
        return false;
    inlineKind_ = InlineKind::stepBadge;
    inlineBadgeRadius_ = request->radius;
    beginInlineField(request->center, request->text,
                     StepBadgeLabel::fittedFontSize(request->text, request->radius),
                     RGBAColor::Palette::white, std::nullopt);
    return true;
}
