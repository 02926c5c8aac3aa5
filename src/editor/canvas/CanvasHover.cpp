// Hover state and hit zones of the canvas: which element, which handle of the selected
// element and whether the selected box lies under the pointer, the rotate zones outside
// a selected element's corners, and what a change of the modifier keys does. Body tests
// work in image pixels; handle and zone tests in widget points, so that their reach on
// screen does not change with the zoom.
#include "editor/canvas/AnnotationCanvasView.h"
#include "editor/canvas/CanvasCursorChoice.h"
#include "editor/canvas/CanvasCursors.h"

#include "annotation/ElementRotation.h"
#include "editor/session/AnnotationEditorController.h"
#include "platform/KeyTable.h"
#include "screen/RegionSelectionChrome.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <cmath>
#include <numbers>

namespace {

constexpr double cropGripTolerance = 10;
constexpr double cropGripLeg = 20;

// A corner's outward diagonal in image axes (y down), before the element's turn.
QPointF cornerDirection(RectHandle corner) {
    switch (corner) {
    case RectHandle::topLeft:
        return {-1, -1};
    case RectHandle::topRight:
        return {1, -1};
    case RectHandle::bottomRight:
        return {1, 1};
    default:
        return {-1, 1};
    }
}

// The same direction turned with the element; image and widget axes agree.
QPointF outwardDirection(RectHandle corner, const AnnotationElement& element) {
    QPointF direction = cornerDirection(corner);
    const double degrees = ElementRotation::degrees(element);
    if (degrees != 0)
        direction = ElementRotation::rotate(direction, QPointF(0, 0), degrees);
    return direction;
}

bool isModifierKey(int key) {
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
           key == Qt::Key_AltGr || key == Qt::Key_Super_L || key == Qt::Key_Super_R;
}

// The modifiers as they are after the key event: Qt reports some modifier keys with the
// state from before their own press or release.
Qt::KeyboardModifiers modifiersAfter(const QKeyEvent& event) {
    Qt::KeyboardModifiers modifiers = event.modifiers();
    Qt::KeyboardModifier own = Qt::NoModifier;
    switch (event.key()) {
    case Qt::Key_Shift:
        own = Qt::ShiftModifier;
        break;
    case Qt::Key_Control:
        own = Qt::ControlModifier;
        break;
    case Qt::Key_Alt:
        own = Qt::AltModifier;
        break;
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        own = Qt::MetaModifier;
        break;
    default:
        return modifiers;
    }
    modifiers.setFlag(own, event.type() == QEvent::KeyPress);
    return modifiers;
}

} // namespace

void AnnotationCanvasView::mouseMoveEvent(QMouseEvent* event) {
    // Moves with a button held belong to the gesture in progress.
    if (event->buttons() != Qt::NoButton) {
        if (!(event->buttons() & Qt::LeftButton) || !primaryButtonHeld_) {
            QWidget::mouseMoveEvent(event);
            return;
        }
        if (!isEditingText()) {
            lastDragImagePoint_ = imagePoint(event->position());
            performActiveDrag(KeyTable::modifierFlagsFromQt(event->modifiers()));
        }
        return;
    }
    if (isEditingText() || controller_.ocrMode())
        return;
    if (controller_.spacePanActive) {
        setCursor(Qt::OpenHandCursor);
        return;
    }
    const QPointF v = event->position();
    if (hostChromeClaimsPoint && hostChromeClaimsPoint(mapTo(window(), v)))
        return;
    if (hostCropGripAt(v))
        return;

    const QPointF p = imagePoint(v);
    // The box hover comes first: the handles offered depend on it.
    updateSelectedRectHover(p);

    // The router hit-tests the handles and the elements, as for a press.
    HoverInput input;
    input.point = p;
    input.viewPoint = v;
    input.handles = handleTargets();
    const Hover hover = controller_.inputRouter().hoverAt(input);
    const std::optional<Handle> handle = hover.handle;
    if (handle != hoveredHandle_) {
        hoveredHandle_ = handle;
        update();
    }
    const std::optional<QUuid> body = hover.element;
    if (body != hoveredID_) {
        hoveredID_ = body;
        update();
    }
    if (!handle) {
        if (const auto corner = rotateZoneHit(v)) {
            if (const auto element = selectedElement()) {
                setRotationCursor(rotateZoneOutwardAngle(*corner, *element) * 180 / std::numbers::pi);
                return;
            }
        }
    }
    updateCursor(body.has_value(), handle);
}

void AnnotationCanvasView::leaveEvent(QEvent* event) {
    if (hoveredID_ || hoveredHandle_) {
        hoveredID_.reset();
        hoveredHandle_.reset();
        update();
    }
    // During a magnifier drag the box keeps its hover, so the dial stays up.
    if (selectedRectHovered_ && !draggingLensPan_ && !draggingLensDial_) {
        selectedRectHovered_ = false;
        update();
    }
    setCursor(Qt::ArrowCursor);
    QWidget::leaveEvent(event);
}

void AnnotationCanvasView::keyPressEvent(QKeyEvent* event) {
    if (isModifierKey(event->key()))
        modifiersChanged(KeyTable::modifierFlagsFromQt(modifiersAfter(*event)));
    keyDown(*event);
}

void AnnotationCanvasView::keyReleaseEvent(QKeyEvent* event) {
    if (isModifierKey(event->key()))
        modifiersChanged(KeyTable::modifierFlagsFromQt(modifiersAfter(*event)));
    keyUp(*event);
}

void AnnotationCanvasView::modifiersChanged(ModifierFlags flags) {
    if (!isEditingText() && lastDragImagePoint_ && primaryButtonHeld_)
        performActiveDrag(flags);
    else
        refreshHoverCursorForModifierChange();
}

std::optional<QPointF> AnnotationCanvasView::pointerOnCanvas() const {
    const QPointF v = mapFromGlobal(QCursor::pos());
    if (!QRectF(rect()).contains(v))
        return std::nullopt;
    if (hostChromeClaimsPoint && window() && hostChromeClaimsPoint(mapTo(window(), v)))
        return std::nullopt;
    return v;
}

void AnnotationCanvasView::refreshHoverCursorForModifierChange() {
    if (isEditingText() || controller_.ocrMode() || !window())
        return;
    const auto pointer = pointerOnCanvas();
    if (!pointer || hostCropGripAt(*pointer))
        return;
    const QPointF v = *pointer;
    // The rotation cursor of a zone stays.
    if (!hoveredHandle_ && controller_.selectedID() && rotateZoneHit(v))
        return;
    updateCursor(hoveredID_.has_value(), hoveredHandle_);
}

bool AnnotationCanvasView::hostCropGripAt(const QPointF& viewPoint) const {
    const auto& crop = controller_.document().cropRect;
    if (!cropRegionMode_ || !crop)
        return false;
    return RegionSelectionChrome::handleHit(viewRect(*crop), viewPoint, cropGripTolerance, cropGripLeg)
        .has_value();
}

void AnnotationCanvasView::updateSelectedRectHover(const QPointF& imagePoint) {
    bool hovered = false;
    if (const auto element = selectedElement()) {
        if (const QRectF* rect = element->geometry.asRect()) {
            const QPointF local = ElementRotation::toLocal(imagePoint, *element);
            hovered =
                rect->normalized()
                    .adjusted(-selectedBoxMargin, -selectedBoxMargin, selectedBoxMargin, selectedBoxMargin)
                    .contains(local);
        }
    }
    if (hovered != selectedRectHovered_) {
        selectedRectHovered_ = hovered;
        update();
    }
}

QList<HandleTarget> AnnotationCanvasView::handleTargets() const {
    QList<HandleTarget> targets;
    const auto element = selectedElement();
    if (!element)
        return targets;
    const bool magnifier = element->kind.is(AnnotationKind::Case::magnifier);
    const bool magnifierDrag = draggingLensPan_ || draggingLensDial_;
    for (const auto& placement : worldHandles(*element)) {
        const Handle& handle = placement.handle;
        double reach = handleReach;
        if (handle.is(Handle::Case::lensPan) || handle.is(Handle::Case::lensZoom)) {
            if (!magnifier || !(selectedRectHovered_ || magnifierDrag))
                continue;
            reach = handle.is(Handle::Case::lensPan) ? lensPanReach : lensZoomReach;
        } else if (handle.is(Handle::Case::cornerRadius)) {
            if (magnifierDrag || !(selectedRectHovered_ || hoveredHandle_ == handle))
                continue;
        }
        targets.append({handle, this->viewPoint(placement.point), reach});
    }
    return targets;
}

std::optional<Handle> AnnotationCanvasView::handleHit(const QPointF& viewPoint) const {
    return controller_.inputRouter().handleAt(handleTargets(), viewPoint);
}

std::optional<RectHandle> AnnotationCanvasView::rotateZoneHit(const QPointF& viewPoint) const {
    if (isEditingText() || controller_.session().allSelectedIDs().size() != 1)
        return std::nullopt;
    const auto element = selectedElement();
    if (!element || !ElementRotation::supportsRotation(element->kind))
        return std::nullopt;
    const QRectF box = frameBox(*element);
    if (box.width() <= 1 || box.height() <= 1)
        return std::nullopt;
    const std::pair<RectHandle, QPointF> corners[] = {{RectHandle::topLeft, box.topLeft()},
                                                      {RectHandle::topRight, box.topRight()},
                                                      {RectHandle::bottomRight, box.bottomRight()},
                                                      {RectHandle::bottomLeft, box.bottomLeft()}};
    for (const auto& [corner, point] : corners) {
        const QPointF at = this->viewPoint(ElementRotation::toWorld(point, *element));
        const QPointF d = viewPoint - at;
        const double distance = std::hypot(d.x(), d.y());
        if (distance <= rotateZoneInner || distance > rotateZoneOuter)
            continue;
        // Only the half of the ring beyond the corner counts, never the inside of the box.
        const QPointF outward = outwardDirection(corner, *element);
        if (d.x() * outward.x() + d.y() * outward.y() > 0)
            return corner;
    }
    return std::nullopt;
}

double AnnotationCanvasView::rotateZoneOutwardAngle(RectHandle corner,
                                                    const AnnotationElement& element) const {
    const QPointF direction = outwardDirection(corner, element);
    // Counter-clockwise on screen, as the cursor turns its arrow.
    return std::atan2(-direction.y(), direction.x());
}

std::optional<Handle> AnnotationCanvasView::nearestMidPointHandle(const QPointF& imagePoint) const {
    const auto element = selectedElement();
    if (!element)
        return std::nullopt;
    std::optional<Handle> nearest;
    double best = 0;
    for (const auto& placement : worldHandles(*element)) {
        if (!placement.handle.is(Handle::Case::midPoint))
            continue;
        const double distance =
            std::hypot(placement.point.x() - imagePoint.x(), placement.point.y() - imagePoint.y());
        if (!nearest || distance < best) {
            nearest = placement.handle;
            best = distance;
        }
    }
    return nearest;
}

void AnnotationCanvasView::updateCursor(bool overElement, const std::optional<Handle>& handle) {
    CanvasCursorInputs inputs;
    inputs.readController(controller_);
    inputs.overElement = overElement;
    inputs.handle = handle;
    inputs.hoveredID = hoveredID_;
    inputs.imageScale = imageScale();
    inputs.modifiers = CanvasCursorChoice::currentModifiers();
    if (window()) {
        inputs.insertionSpotAtPointer = [this](const AnnotationElement& element) {
            return controller_.inputRouter().insertsPointAt(
                element, imagePoint(QPointF(mapFromGlobal(QCursor::pos()))));
        };
    }
    CanvasCursorChoice::updateCursor(this, inputs);
}

CanvasCursor AnnotationCanvasView::cursorAt(const QPointF& viewPoint, ModifierFlags modifiers) const {
    const QPointF p = imagePoint(viewPoint);
    HoverInput input;
    input.point = p;
    input.viewPoint = viewPoint;
    input.handles = handleTargets();
    input.command = modifiers.contains(ModifierFlags::command());
    input.option = modifiers.contains(ModifierFlags::option());
    const CanvasInputRouter& router = controller_.inputRouter();
    if (const std::optional<CanvasCursor> cursor = router.cursorAt(router.hoverAt(input), input.option))
        return *cursor;
    CanvasCursorInputs inputs;
    inputs.readController(controller_);
    inputs.imageScale = imageScale();
    inputs.modifiers = modifiers;
    return CanvasCursorChoice::toolCursor(inputs);
}

void AnnotationCanvasView::setRotationCursor(double outwardViewDegrees) {
    setCursor(CanvasCursors::rotationCursor(outwardViewDegrees, devicePixelRatioF()));
}
