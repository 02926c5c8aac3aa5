// The overlay's pointer gestures: a selection drag, a click on a window or element and
// the keyboard's proposal while drawing; moving, resizing, rounding, re-selecting and
// finishing the committed region while annotating; the secondary click that cancels;
// the wheel and the pinch.
#include "capture/screenshot/OverlayGestures.h"

#include "annotation/AnnotationTool.h"
#include "annotation/HandleLayout.h"
#include "capture/screenshot/ArmedRecordingUI.h"
#include "capture/screenshot/OverlayCompletion.h"
#include "capture/screenshot/OverlayComposites.h"
#include "capture/screenshot/OverlayDrawing.h"
#include "capture/screenshot/OverlayElementMode.h"
#include "capture/screenshot/OverlayLoupe.h"
#include "capture/screenshot/OverlayRecordArming.h"
#include "capture/screenshot/OverlayRegionChrome.h"
#include "capture/screenshot/OverlayToolbarPlacement.h"
#include "capture/screenshot/ScreenshotDropShadow.h"
#include "capture/screenshot/ScreenshotOverlayView.h"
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

OverlayGestures::OverlayGestures(ScreenshotOverlayView& view, OverlayRecordArming& arming,
                                 OverlayCompletion& completion, OverlayComposites& composites,
                                 OverlayDrawing& drawing, OverlayElementMode& elements, OverlayLoupe& loupe,
                                 OverlayRegionChrome& regionChrome, OverlayToolbarPlacement& toolbar)
    : OverlayPart(view), arming_(arming), completion_(completion), composites_(composites), drawing_(drawing),
      elements_(elements), loupe_(loupe), regionChrome_(regionChrome), toolbar_(toolbar) {
    completion_.follow([this](const OverlayOutcome& outcome) {
        AnnotationCanvasView* canvas = completion_.canvas();
        if (outcome.kind != OverlayOutcome::Kind::editorShown || !canvas)
            return;
        QPointer<ScreenshotOverlayView> self(&view_);
        canvas->onRegionZoom = [self, this](double delta) {
            // The canvas still takes the wheel while a drag of the region runs.
            if (self && !selection().pendingRegion())
                zoomRegion(delta);
        };
    });
}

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
        if (elements_.elementModeActive() && elements_.elementIndex() >= 0 &&
            elements_.elementIndex() < elements_.elementChain().size()) {
            completion_.commitSelection(
                snapToPixels(elements_.elementChain()[elements_.elementIndex()].rect));
            return;
        }
        if (selection().keyboardCandidate()) {
            const QRectF candidate = *selection().keyboardCandidate();
            selection().dropKeyboardProposal();
            view_.redrawGrown(candidate);
            if (candidate.contains(p)) {
                completion_.commitSelection(candidate);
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
    if (const auto windowID = composites_.removeBadgeHit(p)) {
        composites_.removeWindowFromComposite(*windowID);
        return;
    }
    if (completion_.editor() && completion_.editor()->spacePanActive &&
        completion_.editor()->session().allSelectedIDs().isEmpty()) {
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
        elements_.forgetSnapCandidates();
    } else if (clickCount >= 2) {
        if (view_.mode() == Mode::record)
            arming_.startRecordingFromArmed();
        else
            completion_.finish(AnnotationAction::copy);
        return;
    } else if (r.contains(p)) {
        selection().beginMove(p);
    } else {
        if (ScreenshotOverlayView::commandHeld(modifiers))
            selection().armReselect(ReselectAnchor{p, shiftHeld(modifiers), altHeld(modifiers)});
        return;
    }

    // A later press replaces the item without cancelling it; it finds the chrome hidden already.
    regionChrome_.scheduleHide(G::chromeHideDelaySeconds);
    view_.update();
}

void OverlayGestures::beginSelectionDrag(const QPointF& p, Qt::KeyboardModifiers modifiers) {
    selection().beginDrag(p, shiftHeld(modifiers), altHeld(modifiers));
    elements_.forgetSnapCandidates();
    view_.update();
}

void OverlayGestures::mouseMove(QMouseEvent* event) {
    const QPointF raw = view_.fromWidget(event->position());
    const QPointF p(std::clamp(raw.x(), 0.0, double(view_.width())),
                    std::clamp(raw.y(), 0.0, double(view_.height())));
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool shift = shiftHeld(modifiers);
    const bool alt = altHeld(modifiers);
    const bool snapping = elements_.elementSnapEnabled() && !selection().dragSnapSuppressed() &&
                          !elements_.elementModeActive() && !shift && !alt;

    if (selection().phase() == Phase::annotating) {
        if (selection().reselectAnchor()) {
            if (QLineF(p, selection().reselectAnchor()->point).length() <= G::reselectDistance)
                return;
            const ReselectAnchor anchor = *selection().reselectAnchor();
            completion_.abandonCommittedRegion();
            selection().beginDrag(anchor.point, anchor.constrained, anchor.fromCenter);
            view_.update();
            selection().dragTo(p, anchor.point, anchor.constrained, anchor.fromCenter);
            view_.update();
            return;
        }
        if (regionChrome_.hideScheduled() && selection().regionDragOrigin() &&
            QLineF(p, *selection().regionDragOrigin()).length() > G::chromeHideDistance)
            regionChrome_.hideRegionChrome();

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
                elements_.refreshSnapCandidates(p);
                target = elements_.snappedDragPoint(p);
            }
            // A handle on the last pixel column or row takes the region to the display's edge.
            target = G::reachingFarEdges(target, QRectF(0, 0, view_.width(), view_.height()), view_.scale());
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
                regionChrome_.setRegionHandleCursor(&view_, effective);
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
        elements_.refreshSnapCandidates(p);
        corner = elements_.snappedDragPoint(p);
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
                .arg(elements_.elementSnapEnabled() ? QStringLiteral("true") : QStringLiteral("false"),
                     elements_.elementModeActive() ? QStringLiteral("true") : QStringLiteral("false"));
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
            completion_.completeSelection(rect, windowID);
        } else {
            QPointer<ScreenshotOverlayView> self(&view_);
            completion_.setPendingCommit([self, this, rect, windowID] {
                if (self)
                    completion_.completeSelection(rect, windowID);
            });
        }
        elements_.forgetSnapCandidates();
        view_.update();
        return;
    }

    if (selection().reselectAnchor()) {
        selection().dropReselectAnchor();
        if (!selection().reselectHoverRect())
            return;
        if (view_.mode() == Mode::annotate) {
            composites_.appendHoveredWindow();
            return;
        }
        const QRectF rect = snapToPixels(*selection().reselectHoverRect());
        const auto windowID = selection().reselectHoverWindowID();
        completion_.abandonCommittedRegion();
        selection().awaitCapture(rect);
        completion_.completeSelection(rect, windowID);
        view_.update();
        return;
    }

    regionChrome_.cancelScheduledHide();
    const bool handleDrag = selection().activeHandle().has_value();
    if ((handleDrag || selection().moveBase()) && selection().pendingRegion() &&
        (!selection().committedSelection() ||
         *selection().pendingRegion() != *selection().committedSelection()))
        commitRegionResize(*selection().pendingRegion());
    if (handleDrag && completion_.canvas() && view_.window() && view_.window()->focusWidget() == &view_)
        completion_.canvas()->setFocus(Qt::MouseFocusReason);
    regionChrome_.showRegionChrome();
    if (view_.mode() == Mode::record && selection().committedSelection() && view_.windowFrame()) {
        const QRectF global = view_.globalRect(*selection().committedSelection());
        if (ArmedRecordingUI* armed = armedRecording()) {
            armed->resumeCameraPreview(global);
            armed->resumeEffectsPreview(global);
        }
    }
    view_.refreshCursorRects();
    drawing_.applyCanvasCornerRadius();
    selection().endRegionGesture();
    if (selection().committedSelection())
        regionChrome_.refreshRegionCursor(p);
    view_.update();
}

void OverlayGestures::rightMouseDown(QMouseEvent*) {
    view_.handOff().report(RegionScreenshotReport::cancelled());
}

bool OverlayGestures::scrollWheel(QWheelEvent* event) {
    const WheelReading reading = WheelReading::from(*event);
    const double dy = reading.delta.y();
    if (elements_.elementModeActive() && !elements_.elementChain().isEmpty()) {
        if (dy != 0)
            elements_.stepElementLevel(dy > 0 ? 1 : -1);
        return true;
    }
    if (selection().loupePoint()) {
        if (dy != 0)
            loupe_.adjustLoupeZoom(reading.precise ? dy * loupePreciseWheelFactor : dy / loupeLinesPerLevel);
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
    loupe_.adjustLoupeZoom(event->value() * loupePinchFactor);
    return true;
}

bool OverlayGestures::scrollAdjustsRegion() const {
    // Scrolls over the armed camera bubble belong to the bubble.
    if ((armedRecording() && armedRecording()->isCameraMenuOpen()) || arming_.pointerOverArmedCameraPreview())
        return false;
    if (view_.mode() == Mode::record)
        return true;
    return completion_.editor() && completion_.editor()->tool() == AnnotationTool::select &&
           !completion_.editor()->selectedID() &&
           !(completion_.canvas() && completion_.canvas()->isEditingText());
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
    toolbar_.dropManualAnchorOver(r);
    if (view_.mode() == Mode::record) {
        const auto previous = selection().committedSelection();
        // The armed bar follows the region.
        selection().resizeCommitted(r);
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
    const QImage image = completion_.croppedImage(r);
    if (image.isNull())
        return;
    composites_.applyRegionChange(*selection().committedSelection(), r, image);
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
