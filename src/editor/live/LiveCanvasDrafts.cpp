// Drafts: the new element a press on empty space starts, shaped by each drag and each change
// of Shift (constrained) and Alt (from the centre), kept or taken away at release. The draft
// is in the document from its press on and draws like any ink. An arrow bends while it is
// drawn; its shown bend eases towards the gesture's target at 60 ticks a second.
#include "editor/live/LiveAnnotationCanvasView.h"

#include "annotation/LeaderSupport.h"
#include "annotation/PathSimplify.h"
#include "annotation/ToolDraft.h"
#include "annotation/render/StepBadgeLabel.h"

#include <QStringList>
#include <cmath>

namespace {

bool isArrowDraft(const AnnotationElement& element) {
    return element.kind.is(AnnotationKind::Case::arrow) && element.geometry.asSegment();
}

} // namespace

QString LiveAnnotationCanvasView::nextStepLabel() const {
    QStringList labels;
    for (const AnnotationElement& element : document().elements)
        if (element.kind.is(AnnotationKind::Case::stepBadge))
            labels.append(*element.kind.textPayload());
    return StepBadgeLabel::nextInSequence(labels);
}

void LiveAnnotationCanvasView::startDraft(const QPointF& viewPoint, const QPointF& imagePoint,
                                          bool constrained, bool fromCenter) {
    if (tool_ == LiveAnnotationTool::text) {
        // Placing the field records nothing; committing the text does.
        session_.endGesture(false);
        beginTextEditingAtView(viewPoint);
        return;
    }
    const std::optional<AnnotationTool> engine = LiveAnnotationTools::engineTool(tool_);
    if (!engine)
        return;
    const std::optional<AnnotationElement> draft =
        ToolDraft::element(*engine, imagePoint, imagePoint, currentStyle(tool_), nextStepLabel(), constrained,
                           fromCenter, QUuid::createUuid());
    if (!draft)
        return;
    changeElements([&](QList<AnnotationElement>& elements) { elements.append(*draft); });
    gestureChanged_ = true;
    draftID_ = draft->id;
    dragStartImage_ = imagePoint;
    lastDragImage_ = imagePoint;
    dragMode_ = DragMode{DragMode::Case::draft, std::nullopt};
    bendGesture_.reset(imagePoint);
    draftCurveTarget_ = 0;
    draftCurveDisplayed_ = 0;
    stopDraftCurveAnimation();
}

void LiveAnnotationCanvasView::updateDraftModifiers(bool constrained, bool fromCenter) {
    if (!dragMode_.is(DragMode::Case::draft))
        return;
    const std::optional<QRectF> before = draftExtent();
    updateDraft(lastDragImage_, constrained, fromCenter);
    refreshDraftRepaint(before);
}

void LiveAnnotationCanvasView::updateDraft(const QPointF& current, bool constrained, bool fromCenter) {
    const int index = draftID_ ? elementIndex(*draftID_) : -1;
    if (index < 0)
        return;
    const AnnotationElement draft = document().elements.at(index);

    if (const QList<QPointF>* path = draft.geometry.asPath()) {
        QList<QPointF> points = *path;
        // Shift turns the stroke so far into a straight line from where it began.
        if (constrained && !points.isEmpty())
            points = {points.first(),
                      ToolDraft::snappedToAngle(points.first(), current, draftAngleStepDegrees,
                                                draftAngleToleranceDegrees)};
        else
            points.append(current);
        changeElements(
            [&](QList<AnnotationElement>& elements) { elements[index].geometry = Geometry::path(points); });
        gestureChanged_ = true;
        return;
    }

    if (draft.kind.is(AnnotationKind::Case::stepBadge)) {
        const QPointF center = LeaderSupport::center(draft);
        const double distance = std::hypot(current.x() - center.x(), current.y() - center.y());
        const QPointF tip = constrained ? ToolDraft::snappedToAngle(center, current, draftAngleStepDegrees,
                                                                    draftAngleToleranceDegrees)
                                        : current;
        changeElements([&](QList<AnnotationElement>& elements) {
            elements[index].style.leaderTip =
                distance < draftLeaderMinimum ? std::nullopt : std::optional<QPointF>(tip);
        });
        gestureChanged_ = true;
        return;
    }

    const std::optional<AnnotationTool> engine = LiveAnnotationTools::engineTool(tool_);
    if (!engine)
        return;
    std::optional<AnnotationElement> rebuilt = ToolDraft::element(
        *engine, dragStartImage_, current, draft.style, nextStepLabel(), constrained, fromCenter, draft.id);
    if (!rebuilt)
        return;
    gestureChanged_ = true;
    if (isArrowDraft(*rebuilt)) {
        const Geometry::Segment segment = *rebuilt->geometry.asSegment();
        if (constrained) {
            // A constrained arrow is straight.
            bendGesture_.pinStraight(current);
            draftCurveTarget_ = 0;
        } else {
            draftCurveTarget_ = bendGesture_.update(segment.from, segment.to, current);
        }
        rebuilt->style.curvature = draftCurveDisplayed_;
        changeElements([&](QList<AnnotationElement>& elements) { elements[index] = *rebuilt; });
        ensureDraftCurveAnimation();
        return;
    }
    changeElements([&](QList<AnnotationElement>& elements) { elements[index] = *rebuilt; });
}

void LiveAnnotationCanvasView::finishDraft() {
    finishDraftCurveAnimation();
    const int index = draftID_ ? elementIndex(*draftID_) : -1;
    if (index < 0)
        return;
    const AnnotationElement draft = document().elements.at(index);
    bool takenAway = false;
    if (const Geometry::Segment* segment = draft.geometry.asSegment()) {
        takenAway = std::hypot(segment->to.x() - segment->from.x(), segment->to.y() - segment->from.y()) <
                    draftMinimumShape;
    } else if (const QRectF* rect = draft.geometry.asRect()) {
        takenAway =
            std::abs(rect->width()) < draftMinimumShape && std::abs(rect->height()) < draftMinimumShape;
    } else if (const QList<QPointF>* path = draft.geometry.asPath()) {
        if (path->size() < draftMinimumStrokePoints) {
            takenAway = true;
        } else {
            const QList<QPointF> simplified = PathSimplify::simplify(*path, strokeSimplifyTolerance);
            changeElements([&](QList<AnnotationElement>& elements) {
                elements[index].geometry = Geometry::path(simplified);
            });
            gestureChanged_ = true;
        }
    }
    if (!takenAway) {
        stampBirthday(*draftID_);
        return;
    }
    // Back to the press: the gesture leaves nothing, not even an undo step.
    if (!session_.revertToGestureBaseline())
        changeElements([&](QList<AnnotationElement>& elements) { elements.removeAt(index); });
}

// MARK: Curve easing

void LiveAnnotationCanvasView::ensureDraftCurveAnimation() {
    if (draftCurveAnimation_.isValid() && !draftCurveAnimation_.isCancelled())
        return;
    if (draftCurveTarget_ == draftCurveDisplayed_)
        return;
    draftCurveAnimation_ =
        scheduler_.repeat(curveEasingTickSeconds, [canvas = QPointer<LiveAnnotationCanvasView>(this)] {
            if (canvas)
                canvas->stepDraftCurveAnimation();
        });
}

void LiveAnnotationCanvasView::stopDraftCurveAnimation() {
    draftCurveAnimation_.cancel();
    draftCurveAnimation_ = ScheduledWork();
}

void LiveAnnotationCanvasView::stepDraftCurveAnimation() {
    const int index = draftID_ && dragMode_.is(DragMode::Case::draft) ? elementIndex(*draftID_) : -1;
    if (index < 0 || !isArrowDraft(document().elements.at(index))) {
        stopDraftCurveAnimation();
        return;
    }
    const std::optional<QRectF> before = draftExtent();
    const double remaining = draftCurveTarget_ - draftCurveDisplayed_;
    if (std::abs(remaining) < curveEasingSnap) {
        draftCurveDisplayed_ = draftCurveTarget_;
        stopDraftCurveAnimation();
    } else {
        draftCurveDisplayed_ += curveEasingFactor * remaining;
    }
    changeElements(
        [&](QList<AnnotationElement>& elements) { elements[index].style.curvature = draftCurveDisplayed_; });
    gestureChanged_ = true;
    refreshDraftRepaint(before);
}

void LiveAnnotationCanvasView::finishDraftCurveAnimation() {
    stopDraftCurveAnimation();
    const int index = draftID_ ? elementIndex(*draftID_) : -1;
    if (index < 0 || !isArrowDraft(document().elements.at(index)) ||
        draftCurveDisplayed_ == draftCurveTarget_)
        return;
    draftCurveDisplayed_ = draftCurveTarget_;
    changeElements(
        [&](QList<AnnotationElement>& elements) { elements[index].style.curvature = draftCurveTarget_; });
    gestureChanged_ = true;
}

std::optional<QRectF> LiveAnnotationCanvasView::draftExtent() const {
    const int index = draftID_ ? elementIndex(*draftID_) : -1;
    if (index < 0)
        return std::nullopt;
    return inkExtent(document().elements.at(index));
}

void LiveAnnotationCanvasView::refreshDraftRepaint(const std::optional<QRectF>& before) {
    const std::optional<QRectF> after = draftExtent();
    if (!before || !after) {
        requestFullRepaint();
        return;
    }
    const QRectF area = before->united(*after);
    if (!std::isfinite(area.x()) || !std::isfinite(area.y()) || !std::isfinite(area.width()) ||
        !std::isfinite(area.height())) {
        requestFullRepaint();
        return;
    }
    requestRepaint(area.toAlignedRect());
}
