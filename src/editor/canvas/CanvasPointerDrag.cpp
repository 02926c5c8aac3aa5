// One drag step of the gesture the press began: turn, resize, zoom a lens or let the
// controller carry on (move, marquee, crop, lens pan, new element). A step repaints only
// the region the gesture may paint, before and after the change.
#include "editor/canvas/AnnotationCanvasView.h"
#include "editor/canvas/CanvasCursorChoice.h"

#include "annotation/ElementBounds.h"
#include "annotation/ElementRotation.h"
#include "annotation/LensDial.h"
#include "editor/session/AnnotationEditorController.h"

#include <QSet>
#include <cmath>
#include <numbers>

namespace {

// Within this of upright a free turn snaps upright.
constexpr double uprightSnapDegrees = 2;
// A constrained turn moves in these steps.
constexpr double constrainedStepDegrees = 15;
// How far beyond an element's extent a step repaints: its line width (effects such as
// outlines and shadows grow with it) and a fixed margin for handles and chrome.
constexpr double padPerLineWidth = 5;
constexpr double padImagePixels = 56;
constexpr double padViewPoints = 24;
constexpr double marqueeMargin = 2;

// The turn a drag asks for, in (-180, 180], snapped upright or to the constrained steps.
double rotationFor(double rawDegrees, bool snap) {
    double r = std::fmod(rawDegrees, 360.0);
    if (r > 180)
        r -= 360;
    if (r <= -180)
        r += 360;
    if (snap)
        return std::round(r / constrainedStepDegrees) * constrainedStepDegrees;
    return std::abs(r) < uprightSnapDegrees ? 0 : r;
}

} // namespace

void AnnotationCanvasView::performActiveDrag(ModifierFlags flags) {
    if (!lastDragImagePoint_)
        return;
    const QPointF p = *lastDragImagePoint_;
    const bool shift = flags.contains(ModifierFlags::shift());
    const bool option = flags.contains(ModifierFlags::option());

    const auto before = interactionDirtyRect();
    // The change hook repaints everything otherwise; this step knows better.
    suppressBlanketInvalidation_ = true;
    bool byController = false;
    if (draggingLensDial_) {
        applyLensDial(p);
    } else if (draggingRotation_) {
        rotationStep(p, shift);
    } else if (draggingHandle_) {
        handleStep(p, shift, option);
    } else {
        // Carries the space-bar move, the lens pan and whatever the press began there.
        controller_.pointerDragged(p, shift, option);
        byController = true;
    }
    suppressBlanketInvalidation_ = false;
    const auto after = interactionDirtyRect();

    if (!before && !after)
        update();
    else
        update(before.value_or(*after).united(after.value_or(*before)).toAlignedRect());

    // The marquee pointer of the press gives way to the crosshair once it is drawn.
    if (byController && controller_.moves().marqueeRect())
        setCursor(Qt::CrossCursor);
}

void AnnotationCanvasView::rotationStep(const QPointF& p, bool snap) {
    const QPointF c = rotationDragCenter_;
    const double angle = std::atan2(p.y() - c.y(), p.x() - c.x()) * 180 / std::numbers::pi;
    controller_.handleGesture().updateRotation(
        rotationFor(rotationDragStartRotation_ + angle - rotationDragStartAngle_, snap));
    if (const auto element = selectedElement())
        setRotationCursor(rotateZoneOutwardAngle(rotationDragCorner_, *element) * 180 / std::numbers::pi);
}

void AnnotationCanvasView::handleStep(const QPointF& p, bool constrained, bool fromCenter) {
    const auto acting = controller_.handleGesture().updateResize(p, constrained, fromCenter);
    // A box handle dragged across the opposite edge acts as the opposite handle.
    if (acting && acting != hoveredHandle_) {
        hoveredHandle_ = acting;
        updateCursor(false, acting);
    }
    if (hoveredHandle_ && hoveredHandle_->is(Handle::Case::watermarkDial))
        CanvasCursorChoice::setWatermarkDialCursor(this, controller_);
}

void AnnotationCanvasView::applyLensDial(const QPointF& imagePoint) {
    const auto element = selectedElement();
    if (!element || !element->kind.is(AnnotationKind::Case::magnifier))
        return;
    // Only horizontal movement counts, in view points, so the feel is the same at every zoom.
    const double dragged = (imagePoint.x() - dialStartImageX_) * imageScale();
    controller_.handleGesture().setLensZoom(LensDial::zoom(dialStartZoom_, dragged));
}

std::optional<QRectF> AnnotationCanvasView::interactionDirtyRect() const {
    const QList<QUuid> selected = controller_.session().allSelectedIDs();
    QSet<QUuid> ids(selected.begin(), selected.end());
    if (const auto draft = controller_.draftGesture().activeDraftID())
        ids.insert(*draft);

    std::optional<QRectF> region;
    if (const auto marquee = controller_.moves().marqueeRect())
        region = viewRect(*marquee).adjusted(-marqueeMargin, -marqueeMargin, marqueeMargin, marqueeMargin);
    if (ids.isEmpty())
        return region;

    for (const auto& element : controller_.document().elements) {
        if (!ids.contains(element.id))
            continue;
        const QRectF v = paintExtent(element);
        region = region ? region->united(v) : v;
    }
    return region;
}

QRectF AnnotationCanvasView::paintExtent(const AnnotationElement& element) const {
    const double pad =
        (element.style.lineWidth * padPerLineWidth + padImagePixels) * imageScale() + padViewPoints;
    const QRectF visual = ElementBounds::visualBox(element);
    const QRectF box = visual.united(ElementRotation::worldBounds(visual, element));
    return viewRect(box).adjusted(-pad, -pad, pad, pad);
}
