// The overlay's pointer gestures: a selection drag, a click on a window or element and
// the keyboard's proposal while drawing; moving, resizing, rounding, re-selecting and
// finishing the committed region while annotating; the secondary click that cancels;
// the wheel and the pinch.
#include "capture/screenshot/OverlayGestures.h"

#include "annotation/AnnotationTool.h"
#include "annotation/HandleLayout.h"
#include "capture/screenshot/ArmedRecordingUI.h"
#include "capture/screenshot/OverlayParts.h"
#include "capture/screenshot/ScreenshotDropShadow.h"
#include "capture/screenshot/ScreenshotSelectionGeometry.h"
#include "editor/canvas/AnnotationCanvasView.h"
#include "editor/canvas/CanvasCursors.h"
#include "editor/session/AnnotationEditorController.h"
#include "platform/Platform.h"
#include "platform/PreferencesStore.h"
#include "screen/ElementDetector.h"
#include "screen/RegionInfoBadgeView.h"
#include "screen/RegionSelectionChrome.h"
#include "shared/ui/WheelReading.h"

#include <QLineF>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPointer>
#include <QWheelEvent>

namespace G = ScreenshotSelectionGeometry;

namespace {

// The loupe's wheel steps: precise deltas are pixels, line deltas notches.
constexpr double loupePreciseWheelFactor = 0.01;
constexpr double loupeLinesPerLevel = 6;
constexpr double loupePinchFactor = 1.5;
// A precise wheel delta of ten pixels zooms the region as one notch does.
constexpr double regionPreciseWheelFactor = 0.1;
// Guide lines are redrawn as strips this wide across the view.
constexpr double guideStrip = 4;

bool shiftHeld(Qt::KeyboardModifiers m) {
    return m.testFlag(Qt::ShiftModifier);
}
bool altHeld(Qt::KeyboardModifiers m) {
    return m.testFlag(Qt::AltModifier);
}

} // namespace

OverlayGestures::OverlayGestures(ScreenshotOverlayView& view) : OverlaySiblingPart(view) {}

void OverlayGestures::mousePress(QMouseEvent* event) {
    if (view_.hasFrozenBitmap()) {
        QWidget* top = view_.window();
        if (top && !top->isActiveWindow()) {
            top->raise();
            top->activateWindow();
        }
    }
    const QPointF p = view_.fromWidget(event->position());
    const Qt::KeyboardModifiers modifiers = event->modifiers();

    if (selection().phase() == Phase::drawing) {
        if (selection().pendingCaptureRect())
            return;
        if (elements().elementModeActive() && elements().elementIndex() >= 0 &&
            elements().elementIndex() < elements().elementChain().size()) {
            completion().commitSelection(
                snapToPixels(elements().elementChain()[elements().elementIndex()].rect));
            return;
        }
        if (selection().keyboardCandidate()) {
            const QRectF candidate = *selection().keyboardCandidate();
            selection().dropKeyboardProposal();
            view_.redrawGrown(candidate);
            if (candidate.contains(p)) {
                completion().commitSelection(candidate);
                return;
            }
        }
        beginSelectionDrag(p, modifiers);
        return;
    }

    if (!selection().committedSelection())
        return;
    const QRectF r = *selection().committedSelection();
    const int clickCount = event->type() == QEvent::MouseButtonDblClick ? 2 : 1;
    if (const auto windowID = composites().removeBadgeHit(p)) {
        composites().removeWindowFromComposite(*windowID);
        return;
    }
    if (completion().editor() && completion().editor()->spacePanActive &&
        completion().editor()->allSelectedIDs().isEmpty()) {
        selection().beginMove(p);
        view_.setCursor(Qt::ClosedHandCursor);
    } else if (radiusGripHit(r, p)) {
        selection().beginRadiusDrag(p, G::radiusGripCenter(r, selection().regionCornerRadius()));
    } else if (const auto handle = RegionSelectionChrome::handleHit(r, p, OverlayMetrics::handleTolerance,
                                                                    OverlayMetrics::handleLeg,
                                                                    OverlayMetrics::handleInnerTolerance)) {
        selection().beginHandleDrag(*handle, p);
        if (!view_.hasFocus())
            view_.setFocus(Qt::MouseFocusReason);
        elements().forgetSnapCandidates();
    } else if (clickCount >= 2) {
        if (view_.mode() == Mode::record)
            arming().startRecordingFromArmed();
        else
            completion().finish(AnnotationAction::copy);
        return;
    } else if (r.contains(p)) {
        selection().beginMove(p);
    } else {
        if (ScreenshotOverlayView::commandHeld(modifiers))
            selection().armReselect(ReselectAnchor{p, shiftHeld(modifiers), altHeld(modifiers)});
        return;
    }

    // A later press replaces the item without cancelling it; it finds the chrome hidden already.
    regionChrome().scheduleHide(G::chromeHideDelaySeconds);
    view_.update();
}

void OverlayGestures::beginSelectionDrag(const QPointF& p, Qt::KeyboardModifiers modifiers) {
    selection().beginDrag(p, shiftHeld(modifiers), altHeld(modifiers));
    elements().forgetSnapCandidates();
    view_.update();
}

void OverlayGestures::mouseMove(QMouseEvent* event) {
    const QPointF raw = view_.fromWidget(event->position());
    const QPointF p(std::clamp(raw.x(), 0.0, double(view_.width())),
                    std::clamp(raw.y(), 0.0, double(view_.height())));
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool shift = shiftHeld(modifiers);
    const bool alt = altHeld(modifiers);
    const bool snapping = elements().elementSnapEnabled() && !selection().dragSnapSuppressed() &&
                          !elements().elementModeActive() && !shift && !alt;

    if (selection().phase() == Phase::annotating) {
        if (selection().reselectAnchor()) {
            if (QLineF(p, selection().reselectAnchor()->point).length() <= G::reselectDistance)
                return;
            const ReselectAnchor anchor = *selection().reselectAnchor();
            completion().abandonCommittedRegion();
            selection().beginDrag(anchor.point, anchor.constrained, anchor.fromCenter);
            view_.update();
            selection().dragTo(p, anchor.point, anchor.constrained, anchor.fromCenter);
            view_.update();
            return;
        }
        if (regionChrome().hideScheduled() && selection().regionDragOrigin() &&
            QLineF(p, *selection().regionDragOrigin()).length() > G::chromeHideDistance)
            regionChrome().hideRegionChrome();

        if (selection().adjustingRadius() && selection().committedSelection() &&
            selection().radiusDragBase()) {
            selection().dragRadiusTo(G::draggedCornerRadius(selection().radiusDragBase()->radius,
                                                            selection().radiusDragBase()->grip, p,
                                                            *selection().committedSelection()));
            view_.update();
            return;
        }
        if (selection().activeHandle() && selection().resizeBase()) {
            QPointF target = p;
            if (snapping) {
                elements().refreshSnapCandidates(p);
                target = elements().snappedDragPoint(p);
            }
            const Geometry resized =
                HandleLayout::resize(Geometry::rect(*selection().resizeBase()),
                                     Handle::rect(*selection().activeHandle()), target, shift, alt);
            const QRectF* rect = resized.asRect();
            if (!rect)
                return;
            const auto previousRegion = selection().pendingRegion();
            const auto previousLoupe = selection().loupePoint();
            const auto previousGuide = selection().resizeGuidePoint();
            selection().resizeTo(G::intersection(clampToBounds(rect->normalized()),
                                                 QRectF(0, 0, view_.width(), view_.height())),
                                 p, target);
            const RectHandle effective =
                HandleLayout::effectiveHandle(*selection().activeHandle(), *selection().resizeBase(), p);
            if (effective != selection().hoveredRegionHandle()) {
                selection().hoverHandle(effective);
                regionChrome().setRegionHandleCursor(&view_, effective);
            }
            redrawRegionDrag(previousRegion, previousLoupe);
            redrawGuides(previousGuide);
            redrawGuides(selection().resizeGuidePoint());
            return;
        }
        if (selection().moveBase()) {
            const auto previousRegion = selection().pendingRegion();
            const auto previousLoupe = selection().loupePoint();
            selection().moveTo(
                clampToBounds(selection().moveBase()->rect.translated(p - selection().moveBase()->mouse)));
            redrawRegionDrag(previousRegion, previousLoupe);
        }
        return;
    }

    // Only a drag this overlay began (a press that committed at once began none).
    if (!selection().start())
        return;
    const auto previousSelection = liveSelection();
    const auto previousLoupe = selection().loupePoint();
    const auto previousCurrent = selection().current();
    QPointF corner = p;
    if (snapping) {
        elements().refreshSnapCandidates(p);
        corner = elements().snappedDragPoint(p);
    }
    selection().dragTo(corner, p, shift, alt);
    const auto live = liveSelection();
    if (live && selection().hoveredWindowRect()) {
        view_.redrawGrown(selection().hoveredWindowRect());
        selection().hoverWindow(std::nullopt, std::nullopt);
    }
    if (snapping && *selection().current() != p) {
        const QPointF snapped = *selection().current();
        ElementDetector::axLog([&] {
            return QStringLiteral("snapped %1 -> %2")
                .arg(ElementDetector::describe(p), ElementDetector::describe(snapped));
        });
    } else if (!snapping) {
        ElementDetector::axLog([&] {
            return QStringLiteral("drag no-snap enabled=%1 elementMode=%2")
                .arg(elements().elementSnapEnabled() ? QStringLiteral("true") : QStringLiteral("false"),
                     elements().elementModeActive() ? QStringLiteral("true") : QStringLiteral("false"));
        });
    }
    view_.redrawGrown(previousSelection);
    view_.redrawGrown(live);
    redrawLoupe(previousLoupe);
    redrawLoupe(selection().loupePoint());
    redrawGuides(previousCurrent);
    redrawGuides(selection().current());
}

void OverlayGestures::mouseRelease(QMouseEvent* event) {
    const QPointF p = view_.fromWidget(event->position());
    if (selection().phase() == Phase::drawing) {
        // Only the drag this overlay began ends here: a press that committed an element or
        // a proposal at once, or one ignored while a capture was pending, leaves nothing.
        if (!selection().start())
            return;
        QRectF rect;
        std::optional<quint32> windowID;
        if (const auto live = liveSelection()) {
            rect = snapToPixels(*live);
        } else if (selection().hoveredWindowRect()) {
            rect = snapToPixels(*selection().hoveredWindowRect());
            windowID = selection().hoveredWindowID();
        } else {
            rect = snapToPixels(QRectF(0, 0, view_.width(), view_.height()));
        }
        // The drag ends before the capture completes: completing may begin the annotation.
        selection().endDrag(rect);
        if (view_.hasFrozenBitmap()) {
            completion().completeSelection(rect, windowID);
        } else {
            QPointer<ScreenshotOverlayView> self(&view_);
            completion().setPendingCommit([self, this, rect, windowID] {
                if (self)
                    completion().completeSelection(rect, windowID);
            });
        }
        elements().forgetSnapCandidates();
        view_.update();
        return;
    }

    if (selection().reselectAnchor()) {
        selection().dropReselectAnchor();
        if (!selection().reselectHoverRect())
            return;
        if (view_.mode() == Mode::annotate) {
            composites().appendHoveredWindow();
            return;
        }
        const QRectF rect = snapToPixels(*selection().reselectHoverRect());
        const auto windowID = selection().reselectHoverWindowID();
        completion().abandonCommittedRegion();
        selection().awaitCapture(rect);
        completion().completeSelection(rect, windowID);
        view_.update();
        return;
    }

    regionChrome().cancelScheduledHide();
    const bool handleDrag = selection().activeHandle().has_value();
    if ((handleDrag || selection().moveBase()) && selection().pendingRegion() &&
        (!selection().committedSelection() ||
         *selection().pendingRegion() != *selection().committedSelection()))
        commitRegionResize(*selection().pendingRegion());
    if (handleDrag && completion().canvas() && view_.window() && view_.window()->focusWidget() == &view_)
        completion().canvas()->setFocus(Qt::MouseFocusReason);
    regionChrome().showRegionChrome();
    if (view_.mode() == Mode::record && selection().committedSelection() && view_.windowFrame()) {
        const QRectF global = view_.globalRect(*selection().committedSelection());
        if (ArmedRecordingUI* armed = armedRecording()) {
            armed->resumeCameraPreview(global);
            armed->resumeEffectsPreview(global);
        }
    }
    view_.refreshCursorRects();
    drawing().applyCanvasCornerRadius();
    selection().endRegionGesture();
    if (selection().committedSelection())
        regionChrome().refreshRegionCursor(p);
    view_.update();
}

void OverlayGestures::rightMouseDown(QMouseEvent*) {
    view_.handOff().onFinish(AnnotationResult::cancelled(), std::nullopt);
}

bool OverlayGestures::scrollWheel(QWheelEvent* event) {
    const WheelReading reading = WheelReading::from(*event);
    const double dy = reading.delta.y();
    if (elements().elementModeActive() && !elements().elementChain().isEmpty()) {
        if (dy != 0)
            elements().stepElementLevel(dy > 0 ? 1 : -1);
        return true;
    }
    if (selection().loupePoint()) {
        if (dy != 0)
            loupe().adjustLoupeZoom(reading.precise ? dy * loupePreciseWheelFactor : dy / loupeLinesPerLevel);
        return true;
    }
    if (selection().phase() == Phase::annotating && !selection().pendingRegion() && scrollAdjustsRegion()) {
        if (dy != 0)
            zoomRegion(reading.precise ? dy * regionPreciseWheelFactor : dy);
        return true;
    }
    return false;
}

bool OverlayGestures::magnify(QNativeGestureEvent* event) {
    if (!selection().loupePoint() || event->gestureType() != Qt::ZoomNativeGesture)
        return false;
    loupe().adjustLoupeZoom(event->value() * loupePinchFactor);
    return true;
}

bool OverlayGestures::scrollAdjustsRegion() const {
    // Scrolls over the armed camera bubble belong to the bubble.
    if ((armedRecording() && armedRecording()->isCameraMenuOpen()) ||
        arming().pointerOverArmedCameraPreview())
        return false;
    if (view_.mode() == Mode::record)
        return true;
    return completion().editor() && completion().editor()->tool() == AnnotationTool::select &&
           !completion().editor()->selectedID() &&
           !(completion().canvas() && completion().canvas()->isEditingText());
}

void OverlayGestures::zoomRegion(double delta) {
    if (!selection().committedSelection())
        return;
    if (const auto zoomed = G::zoomedRegion(*selection().committedSelection(), QSizeF(view_.size()), delta))
        commitRegionResize(clampToBounds(*zoomed));
}

void OverlayGestures::commitRegionResize(const QRectF& rect) {
    const QRectF r = snapToPixels(rect);
    if (r.width() < G::minimumRegionSide || r.height() < G::minimumRegionSide)
        return;
    toolbar().dropManualAnchorOver(r);
    if (view_.mode() == Mode::record) {
        const auto previous = selection().committedSelection();
        selection().resizeCommitted(r);
        toolbar().layoutToolbar();
        if (ArmedRecordingUI* armed = armedRecording(); armed && view_.windowFrame()) {
            const QRectF global = view_.globalRect(r);
            armed->updateCameraPreview(global);
            armed->updateEffectsPreview(global);
        }
        view_.redrawGrown(previous);
        view_.redrawGrown(r);
        return;
    }
    if (!selection().committedSelection())
        return;
    const QImage image = completion().croppedImage(r);
    if (image.isNull())
        return;
    composites().applyRegionChange(*selection().committedSelection(), r, image);
}

void OverlayGestures::redrawLoupe(const std::optional<QPointF>& at) {
    if (!at)
        return;
    const double half = OverlayMetrics::loupeRedrawSide / 2;
    view_.redrawViewRect(QRectF(at->x() - half, at->y() - half, OverlayMetrics::loupeRedrawSide,
                                OverlayMetrics::loupeRedrawSide));
}

void OverlayGestures::redrawGuides(const std::optional<QPointF>& at) {
    if (!at)
        return;
    view_.redrawViewRect(QRectF(at->x() - guideStrip / 2, 0, guideStrip, view_.height()));
    view_.redrawViewRect(QRectF(0, at->y() - guideStrip / 2, view_.width(), guideStrip));
}

void OverlayGestures::redrawRegionDrag(const std::optional<QRectF>& previousRegion,
                                       const std::optional<QPointF>& previousLoupe) {
    view_.redrawGrown(previousRegion);
    view_.redrawGrown(selection().pendingRegion());
    redrawLoupe(previousLoupe);
    redrawLoupe(selection().loupePoint());
}
