#include "capture/screenshot/SelectionSession.h"

#include <algorithm>

void SelectionSession::beginDrag(const QPointF& point, bool constrained, bool fromCenter) {
    change([&](State& s) {
        s.start = point;
        s.current = point;
        s.loupePoint = point;
        s.dragSnapSuppressed = false;
        s.selectionConstrained = constrained;
        s.selectionFromCenter = fromCenter;
    });
}

void SelectionSession::dragTo(const QPointF& corner, const QPointF& pointer, bool constrained,
                              bool fromCenter) {
    change([&](State& s) {
        s.selectionConstrained = constrained;
        s.selectionFromCenter = fromCenter;
        s.loupePoint = pointer;
        s.current = corner;
    });
}

void SelectionSession::nudgeDragTo(const QPointF& point) {
    change([&](State& s) {
        s.current = point;
        s.loupePoint = point;
        s.dragSnapSuppressed = true;
    });
}

void SelectionSession::endDrag(const QRectF& awaited) {
    change([&](State& s) {
        s.pendingCaptureRect = awaited;
        s.start.reset();
        s.current.reset();
        s.loupePoint.reset();
        s.hoveredWindowRect.reset();
        s.hoveredWindowID.reset();
    });
}

void SelectionSession::awaitHoveredWindow(const QRectF& awaited) {
    change([&](State& s) {
        s.hoveredWindowRect.reset();
        s.hoveredWindowID.reset();
        s.loupePoint.reset();
        s.pendingCaptureRect = awaited;
    });
}

void SelectionSession::hoverWindow(const std::optional<QRectF>& rect,
                                   const std::optional<quint32>& windowID) {
    change([&](State& s) {
        s.hoveredWindowRect = rect;
        s.hoveredWindowID = rect ? windowID : std::nullopt;
    });
}

void SelectionSession::setLoupePoint(const std::optional<QPointF>& point) {
    change([&](State& s) { s.loupePoint = point; });
}

void SelectionSession::proposeFromKeyboard(const QRectF& rect, const std::optional<QPointF>& anchor) {
    change([&](State& s) {
        s.keyboardCandidate = rect;
        s.keyboardCandidateAnchor = anchor;
        s.hoveredWindowRect.reset();
        s.hoveredWindowID.reset();
    });
}

void SelectionSession::dropKeyboardProposal() {
    change([](State& s) {
        s.keyboardCandidate.reset();
        s.keyboardCandidateAnchor.reset();
    });
}

void SelectionSession::awaitCapture(const QRectF& rect) {
    change([&](State& s) { s.pendingCaptureRect = rect; });
}

void SelectionSession::dropAwaitedCapture() {
    change([](State& s) { s.pendingCaptureRect.reset(); });
}

void SelectionSession::commit(const QRectF& rect) {
    change([&](State& s) {
        s.pendingCaptureRect.reset();
        s.committedSelection = rect;
    });
}

void SelectionSession::enterAnnotation() {
    change([](State& s) { s.phase = Phase::annotating; });
}

void SelectionSession::armRecording(const QRectF& rect, const std::optional<quint32>& windowID) {
    change([&](State& s) {
        s.committedSelection = rect;
        s.recordWindowID = windowID;
        s.regionCornerRadius = 0;
    });
}

void SelectionSession::becomeScreenshot() {
    change([](State& s) {
        s.recordWindowID.reset();
        s.regionCornerRadius = defaultCornerRadius;
    });
}

void SelectionSession::resizeCommitted(const QRectF& rect) {
    change([&](State& s) {
        s.committedSelection = rect;
        s.recordWindowID.reset();
        s.regionCornerRadius = std::min(s.regionCornerRadius, std::min(rect.width(), rect.height()) / 2);
    });
}

void SelectionSession::setCornerRadius(double radius) {
    change([&](State& s) { s.regionCornerRadius = radius; });
}

void SelectionSession::clear() {
    change([](State& s) {
        s.reselectAnchor.reset();
        s.reselectHoverRect.reset();
        s.reselectHoverWindowID.reset();
        s.committedSelection.reset();
        s.recordWindowID.reset();
        s.hoveredRegionHandle.reset();
        s.pendingCaptureRect.reset();
        s.radiusGripHovered = false;
        s.phase = Phase::drawing;
        s.start.reset();
        s.current.reset();
        s.loupePoint.reset();
        s.dragSnapSuppressed = false;
    });
}

void SelectionSession::beginRegionGesture(State& s, const QPointF& pointer) {
    s.pendingRegion = s.committedSelection;
    s.regionDragOrigin = pointer;
}

void SelectionSession::beginMove(const QPointF& pointer) {
    if (!s_.committedSelection)
        return;
    change([&](State& s) {
        s.moveBase = MoveBase{*s.committedSelection, pointer};
        beginRegionGesture(s, pointer);
    });
}

void SelectionSession::beginRadiusDrag(const QPointF& pointer, const QPointF& grip) {
    if (!s_.committedSelection)
        return;
    change([&](State& s) {
        s.adjustingRadius = true;
        s.radiusDragBase = RadiusDragBase{s.regionCornerRadius, grip};
        s.radiusGripHovered = true;
        beginRegionGesture(s, pointer);
    });
}

void SelectionSession::beginHandleDrag(RectHandle handle, const QPointF& pointer) {
    if (!s_.committedSelection)
        return;
    change([&](State& s) {
        s.activeHandle = handle;
        s.hoveredRegionHandle = handle;
        s.resizeBase = s.committedSelection;
        s.resizeGuidePoint.reset();
        s.dragSnapSuppressed = false;
        beginRegionGesture(s, pointer);
    });
}

void SelectionSession::dragRadiusTo(double radius) {
    change([&](State& s) { s.regionCornerRadius = radius; });
}

void SelectionSession::resizeTo(const std::optional<QRectF>& region, const QPointF& pointer,
                                const QPointF& guide) {
    change([&](State& s) {
        if (region)
            s.pendingRegion = region;
        s.loupePoint = pointer;
        s.resizeGuidePoint = guide;
    });
}

void SelectionSession::nudgeResizeTo(const QRectF& region, const QPointF& point) {
    change([&](State& s) {
        s.pendingRegion = region;
        s.loupePoint = point;
        s.resizeGuidePoint = point;
        s.dragSnapSuppressed = true;
    });
}

void SelectionSession::moveTo(const QRectF& region) {
    change([&](State& s) {
        s.pendingRegion = region;
        s.loupePoint.reset();
    });
}

void SelectionSession::endRegionGesture() {
    change([](State& s) {
        s.regionDragOrigin.reset();
        s.adjustingRadius = false;
        s.radiusDragBase.reset();
        s.activeHandle.reset();
        s.resizeBase.reset();
        s.resizeGuidePoint.reset();
        s.moveBase.reset();
        s.pendingRegion.reset();
        s.loupePoint.reset();
    });
}

void SelectionSession::hoverHandle(const std::optional<RectHandle>& handle) {
    change([&](State& s) { s.hoveredRegionHandle = handle; });
}

void SelectionSession::hoverRadiusGrip(bool hovered) {
    change([&](State& s) { s.radiusGripHovered = hovered; });
}

void SelectionSession::armReselect(const ReselectAnchor& anchor) {
    change([&](State& s) { s.reselectAnchor = anchor; });
}

void SelectionSession::dropReselectAnchor() {
    change([](State& s) { s.reselectAnchor.reset(); });
}

void SelectionSession::hoverReselectWindow(const std::optional<QRectF>& rect,
                                           const std::optional<quint32>& windowID) {
    change([&](State& s) {
        s.reselectHoverRect = rect;
        s.reselectHoverWindowID = windowID;
    });
}
