// What the left button and the pointer do on the live canvas: a press starts one gesture
// (edit a text or badge label, point with the laser, erase, drag a handle, select and move,
// draw a marquee, or draw something new; what a press on the ink starts is the input
// router's answer, the laser and the eraser are this canvas's own), drags follow it, and the
// release ends it with at most one undo step, taken from the document as it was at the press.
// Ctrl plays the part of the selection modifier, Shift constrains and Alt draws from the centre.
#include "editor/live/LiveAnnotationCanvasView.h"

#include "annotation/ElementBounds.h"
#include "editor/canvas/CanvasCursorChoice.h"
#include "platform/KeyTable.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <cmath>

namespace {

QRectF spanned(const QPointF& a, const QPointF& b) {
    return QRectF(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::abs(a.x() - b.x()),
                  std::abs(a.y() - b.y()));
}

// Closed intervals: a band of no width still meets what it crosses.
bool meets(const QRectF& a, const QRectF& b) {
    return a.left() <= b.right() && b.left() <= a.right() && a.top() <= b.bottom() && b.top() <= a.bottom();
}

} // namespace

// MARK: Events

void LiveAnnotationCanvasView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        // Taken even when no menu shows. The menu runs its own loop and the canvas may be
        // gone when it returns: the event is accepted first and the canvas not touched after.
        event->accept();
        rightMouseDown(event->position());
        return;
    }
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    primaryPress(event->position(), event->modifiers(), *clickCounter_.pressEvent(*event));
    event->accept();
}

void LiveAnnotationCanvasView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    event->accept();
    if (const std::optional<int> clicks = clickCounter_.pressEvent(*event))
        primaryPress(event->position(), event->modifiers(), *clicks);
}

void LiveAnnotationCanvasView::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) {
        primaryDrag(event->position(), event->modifiers());
    } else if (isDrawingEnabled_) {
        setCursor(cursorAtView(viewPointFromImage(event->position())).cursor(devicePixelRatioF()));
    }
    event->accept();
}

void LiveAnnotationCanvasView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // A release ends a running gesture even after drawing was switched off.
    finishGesture();
    event->accept();
}

void LiveAnnotationCanvasView::enterEvent(QEnterEvent* event) {
    if (isDrawingEnabled_)
        setCursor(cursorAtView(viewPointFromImage(event->position())).cursor(devicePixelRatioF()));
    QWidget::enterEvent(event);
}

void LiveAnnotationCanvasView::leaveEvent(QEvent* event) {
    if (isDrawingEnabled_)
        setCursor(Qt::ArrowCursor);
    QWidget::leaveEvent(event);
}

// MARK: Press

void LiveAnnotationCanvasView::primaryPress(const QPointF& widgetPoint, Qt::KeyboardModifiers modifiers,
                                            int clickCount) {
    if (!isDrawingEnabled_)
        return;
    // A release that went elsewhere (a grab taken meanwhile) ends the earlier gesture here,
    // so that its undo step and its marks are not lost to the new one.
    if (!dragMode_.is(DragMode::Case::none))
        finishGesture();
    const QPointF q = widgetPoint;
    const QPointF p = viewPointFromImage(q);

    // A press while text is typed only ends the typing.
    if (!textField_.isNull()) {
        commitTextEditing();
        return;
    }

    const PressAnswer answer = pressAnswer(q, modifiers, clickCount);
    if (answer.start == PressStart::textEdit || answer.start == PressStart::badgeEdit) {
        dragMode_ = DragMode();
        const AnnotationElement hit = *element(*answer.element);
        if (answer.start == PressStart::textEdit)
            beginTextEditing(hit);
        else
            beginBadgeEditing(hit);
        return;
    }

    // The laser and the eraser are this canvas's own: they take the press whatever it meets.
    if (tool_ == LiveAnnotationTool::laser) {
        const bool hadSelection = hasSelection();
        clearSelection();
        dragMode_ = DragMode{DragMode::Case::laser, std::nullopt};
        startLaserStroke(p);
        // The laser repaints only its trail: chrome of a dropped selection goes now.
        if (hadSelection)
            requestFullRepaint();
        return;
    }

    session_.beginGesture();
    gestureChanged_ = false;

    if (tool_ == LiveAnnotationTool::eraser) {
        clearSelection();
        dragMode_ = DragMode{DragMode::Case::erase, std::nullopt};
        dragStartImage_ = q;
        lastDragImage_ = q;
        eraseMarquee_.reset();
        erasePending_.clear();
        if (answer.hit)
            erasePending_.insert(*answer.hit);
        requestFullRepaint();
        return;
    }

    const ModifierFlags flags = KeyTable::modifierFlagsFromQt(modifiers);
    switch (answer.start) {
    case PressStart::handle:
        dragMode_ = DragMode::resize(*answer.handle);
        handles_.beginResize(*answer.handle);
        return;
    case PressStart::lensPan:
    case PressStart::selectAndMove:
        session_.pressSelect(*answer.element, answer.additive);
        startMove(q);
        return;
    case PressStart::deselect:
        session_.pressSelect(*answer.element, answer.additive);
        dragMode_ = DragMode();
        requestFullRepaint();
        return;
    case PressStart::marquee:
        dragMode_ = DragMode{DragMode::Case::marquee, std::nullopt};
        moves_.startMarquee(q);
        return;
    case PressStart::textEdit:
    case PressStart::badgeEdit:
    case PressStart::draft:
        break;
    }
    clearSelection();
    startDraft(p, q, flags.contains(ModifierFlags::shift()), flags.contains(ModifierFlags::option()));
    requestFullRepaint();
}

PressAnswer LiveAnnotationCanvasView::pressAnswer(const QPointF& widgetPoint, Qt::KeyboardModifiers modifiers,
                                                  int clickCount) const {
    PressInput input;
    input.point = widgetPoint;
    input.viewPoint = viewPointFromImage(widgetPoint);
    input.clickCount = clickCount;
    input.additive = KeyTable::modifierFlagsFromQt(modifiers).contains(ModifierFlags::command());
    input.handles = handleTargets();
    return router_.pressAt(input);
}

void LiveAnnotationCanvasView::startMove(const QPointF& imagePoint) {
    dragMode_ = DragMode{DragMode::Case::move, std::nullopt};
    dragStartImage_ = imagePoint;
    moves_.beginSelectionMove(imagePoint);
    requestFullRepaint();
}

// MARK: Drag

void LiveAnnotationCanvasView::primaryDrag(const QPointF& widgetPoint, Qt::KeyboardModifiers modifiers) {
    if (!isDrawingEnabled_)
        return;
    switch (dragMode_.kind) {
    case DragMode::Case::laser:
    case DragMode::Case::marquee:
    case DragMode::Case::erase:
        setCursor(Qt::CrossCursor);
        break;
    case DragMode::Case::draft:
    case DragMode::Case::none:
        setCursor(tool_ == LiveAnnotationTool::text ? Qt::IBeamCursor : Qt::CrossCursor);
        break;
    case DragMode::Case::move:
        setCursor(Qt::ClosedHandCursor);
        break;
    case DragMode::Case::resize:
        setCursor(Qt::ArrowCursor);
        break;
    }

    const QPointF q = widgetPoint;
    lastDragImage_ = q;
    const ModifierFlags flags = KeyTable::modifierFlagsFromQt(modifiers);
    const bool shift = flags.contains(ModifierFlags::shift());
    switch (dragMode_.kind) {
    case DragMode::Case::laser:
        appendLaserSample(viewPointFromImage(q));
        break;
    case DragMode::Case::marquee:
        dragMarquee(q);
        break;
    case DragMode::Case::erase:
        dragErase(q);
        break;
    case DragMode::Case::move:
        dragMove(q);
        break;
    case DragMode::Case::draft: {
        // Only the draft changes: what it painted and what it paints now.
        const std::optional<QRectF> before = draftExtent();
        updateDraft(q, shift, flags.contains(ModifierFlags::option()));
        refreshDraftRepaint(before);
        break;
    }
    case DragMode::Case::resize:
        dragResize(q, shift);
        break;
    case DragMode::Case::none:
        break;
    }
}

QList<QUuid> LiveAnnotationCanvasView::elementsMeeting(const QRectF& imageRect) const {
    QList<QUuid> ids;
    for (const AnnotationElement& element : document().elements)
        if (meets(ElementBounds::visualBox(element), imageRect))
            ids.append(element.id);
    return ids;
}

void LiveAnnotationCanvasView::dragMarquee(const QPointF& imagePoint) {
    moves_.updateMarquee(imagePoint);
}

void LiveAnnotationCanvasView::dragErase(const QPointF& imagePoint) {
    eraseMarquee_ = spanned(dragStartImage_, imagePoint);
    const QList<QUuid> meeting = elementsMeeting(*eraseMarquee_);
    erasePending_ = QSet<QUuid>(meeting.begin(), meeting.end());
    requestFullRepaint();
}

void LiveAnnotationCanvasView::dragMove(const QPointF& imagePoint) {
    // Always from where the elements were at the press, so rounding never accumulates; no
    // axis lock here.
    if (!moves_.moveStep(imagePoint, false))
        return;
    gestureChanged_ = true;
    requestFullRepaint();
}

void LiveAnnotationCanvasView::dragResize(const QPointF& imagePoint, bool constrained) {
    if (handles_.updateResize(imagePoint, constrained, false))
        gestureChanged_ = true;
}

// MARK: End

void LiveAnnotationCanvasView::endStroke() {
    if (!dragMode_.is(DragMode::Case::none))
        finishGesture();
}

void LiveAnnotationCanvasView::finishGesture() {
    switch (dragMode_.kind) {
    case DragMode::Case::marquee:
        moves_.endMarquee();
        break;
    case DragMode::Case::draft:
        finishDraft();
        break;
    case DragMode::Case::erase:
        if (!erasePending_.isEmpty()) {
            changeElements([this](QList<AnnotationElement>& elements) {
                elements.removeIf(
                    [this](const AnnotationElement& element) { return erasePending_.contains(element.id); });
            });
            gestureChanged_ = true;
        }
        erasePending_.clear();
        eraseMarquee_.reset();
        break;
    case DragMode::Case::resize:
    case DragMode::Case::none:
    case DragMode::Case::move:
    case DragMode::Case::laser:
        break;
    }
    session_.endGesture(gestureChanged_);
    gestureChanged_ = false;
    dragMode_ = DragMode();
    handles_.endResize();
    moves_.clearMoveState();
    requestFullRepaint();
    if (onDocumentChange)
        onDocumentChange();
}

// MARK: Handles and the pointer

QList<HandleTarget> LiveAnnotationCanvasView::handleTargets() const {
    QList<HandleTarget> targets;
    if (const std::optional<AnnotationElement> primary = session_.primaryElement()) {
        for (const HandlePlacement& placement : liveHandles(*primary))
            targets.append({placement.handle, viewPointFromImage(placement.point), handleHitDistance});
    }
    return targets;
}

CanvasCursor LiveAnnotationCanvasView::cursorAtView(const QPointF& viewPoint) const {
    using Shape = CanvasCursor::Shape;
    // The eraser's crosshair shows wherever it is.
    if (tool_ == LiveAnnotationTool::eraser)
        return CanvasCursor::of(Shape::crosshair);
    // Handles, elements and what they offer are the router's; the tools' pointers are ours.
    HoverInput input;
    input.point = imagePointFromView(viewPoint);
    input.viewPoint = viewPoint;
    input.handles = handleTargets();
    if (const std::optional<CanvasCursor> cursor = router_.cursorAt(router_.hoverAt(input), false))
        return *cursor;
    switch (tool_) {
    case LiveAnnotationTool::pen:
    case LiveAnnotationTool::highlighter:
    case LiveAnnotationTool::line: {
        CanvasCursor cursor = CanvasCursor::of(Shape::brush);
        const double width = std::max(currentStyle(tool_).lineWidth, 1.0);
        cursor.diameter = tool_ == LiveAnnotationTool::highlighter ? 3 * width : width;
        cursor.color = currentColor_;
        return cursor;
    }
    case LiveAnnotationTool::arrow:
    case LiveAnnotationTool::rectangle:
    case LiveAnnotationTool::ellipse:
    case LiveAnnotationTool::laser:
    case LiveAnnotationTool::eraser:
        return CanvasCursor::of(Shape::crosshair);
    case LiveAnnotationTool::text:
        return CanvasCursor::of(Shape::iBeam);
    case LiveAnnotationTool::step: {
        CanvasCursor cursor = CanvasCursor::of(Shape::badge);
        cursor.label = nextStepLabel();
        cursor.color = currentColor_;
        cursor.diameter = 2 * std::max(12.0, currentStyle(LiveAnnotationTool::step).fontSize);
        return cursor;
    }
    }
    return CanvasCursor::of(Shape::arrow);
}
