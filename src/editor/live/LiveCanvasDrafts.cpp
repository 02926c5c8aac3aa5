// Drafts: the new element a press on empty space starts, shaped by each drag and each change
// of Shift (constrained) and Alt (from the centre), kept or taken away at release. The
// editor's draft gesture draws it by the live canvas's rules; what stays here is live: only
// the draft's extent is repainted, and a kept draft starts fading.
#include "editor/live/LiveAnnotationCanvasView.h"

#include <cmath>

QString LiveAnnotationCanvasView::nextStepLabel() const {
    return drafts_.nextStepLabel();
}

void LiveAnnotationCanvasView::wireDrafts() {
    drafts_.surfaceTool = [this] { return LiveAnnotationTools::engineTool(tool_); };
    drafts_.curveStepper = [this](const std::function<void()>& step) {
        const std::optional<QRectF> before = draftExtent();
        step();
        gestureChanged_ = true;
        refreshDraftRepaint(before);
    };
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
    drafts_.setModifiers(constrained, fromCenter);
    drafts_.begin(*engine, imagePoint, currentStyle(tool_));
    if (!drafts_.activeDraftID())
        return;
    gestureChanged_ = true;
    dragStartImage_ = imagePoint;
    lastDragImage_ = imagePoint;
    dragMode_ = DragMode{DragMode::Case::draft, std::nullopt};
}

void LiveAnnotationCanvasView::updateDraftModifiers(bool constrained, bool fromCenter) {
    if (!dragMode_.is(DragMode::Case::draft))
        return;
    const std::optional<QRectF> before = draftExtent();
    updateDraft(lastDragImage_, constrained, fromCenter);
    refreshDraftRepaint(before);
}

void LiveAnnotationCanvasView::updateDraft(const QPointF& current, bool constrained, bool fromCenter) {
    drafts_.setModifiers(constrained, fromCenter);
    if (drafts_.drag(current))
        gestureChanged_ = true;
}

void LiveAnnotationCanvasView::finishDraft() {
    drafts_.finishCurveAnimation();
    drafts_.finishShape();
    drafts_.simplifyFreehand();
    // Anything drawn counts as a change; a draft taken away left the document as at the press.
    if (const std::optional<QUuid> kept = drafts_.takeFinishedDraft())
        stampBirthday(*kept);
}

std::optional<QRectF> LiveAnnotationCanvasView::draftExtent() const {
    const std::optional<QUuid> id = drafts_.activeDraftID();
    const int index = id ? elementIndex(*id) : -1;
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
