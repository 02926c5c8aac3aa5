// The overlay's pointer gestures: a selection drag, a click on a window or element and
// the keyboard's proposal while drawing; moving, resizing, rounding, re-selecting and
// finishing the committed region while annotating; the secondary click that cancels;
// the wheel and the pinch.
#include "capture/screenshot/ScreenshotOverlayView.h"

#include "annotation/AnnotationTool.h"
#include "annotation/HandleLayout.h"
#include "capture/canvas/AnnotationCanvasView.h"
#include "capture/canvas/CanvasCursors.h"
#include "capture/editor/AnnotationEditorController.h"
#include "capture/screen/ElementDetector.h"
#include "capture/screen/RegionInfoBadgeView.h"
#include "capture/screen/RegionSelectionChrome.h"
#include "capture/screenshot/ArmedRecordingPreviews.h"
#include "capture/screenshot/ScreenshotDropShadow.h"
#include "capture/screenshot/ScreenshotSelectionGeometry.h"
#include "platform/Platform.h"
#include "platform/UserDefaults.h"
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

// The direct child of the overlay under a widget point, else the overlay: whose cursor shows there.
QWidget* cursorOwner(QWidget* overlay, const QPointF& widgetPoint) {
    QWidget* child = overlay->childAt(widgetPoint.toPoint());
    while (child && child->parentWidget() != overlay)
        child = child->parentWidget();
    return child ? child : overlay;
}

} // namespace

// --- Press ---

void ScreenshotOverlayView::mousePress(QMouseEvent* event) {
    if (hasFrozenBitmap()) {
        QWidget* top = window();
        if (top && !top->isActiveWindow()) {
            top->raise();
            top->activateWindow();
        }
    }
    const QPointF p = fromWidget(event->position());
    const Qt::KeyboardModifiers modifiers = event->modifiers();

    if (phase == Phase::drawing) {
        if (pendingCaptureRect)
            return;
        if (elementModeActive && elementIndex >= 0 && elementIndex < elementChain.size()) {
            commitSelection(snapToPixels(elementChain[elementIndex].rect));
            return;
        }
        if (keyboardCandidate) {
            const QRectF candidate = *keyboardCandidate;
            keyboardCandidate.reset();
            keyboardCandidateAnchor.reset();
            redrawGrown(candidate);
            if (candidate.contains(p)) {
                commitSelection(candidate);
                return;
            }
        }
        beginSelectionDrag(p, modifiers);
        return;
    }

    if (!committedSelection)
        return;
    const QRectF r = *committedSelection;
    const int clickCount = event->type() == QEvent::MouseButtonDblClick ? 2 : 1;
    if (const auto windowID = removeBadgeHit(p)) {
        removeWindowFromComposite(*windowID);
        return;
    }
    if (editor && editor->spacePanActive && editor->allSelectedIDs().isEmpty()) {
        moveBase = MoveBase{r, p};
        setCursor(Qt::ClosedHandCursor);
    } else if (radiusGripHit(r, p)) {
        adjustingRadius = true;
        radiusDragBase = RadiusDragBase{regionCornerRadius, G::radiusGripCenter(r, regionCornerRadius)};
        radiusGripHovered = true;
    } else if (const auto handle =
                   RegionSelectionChrome::handleHit(r, p, handleTolerance, handleLeg, handleInnerTolerance)) {
        activeHandle = handle;
        hoveredRegionHandle = handle;
        resizeBase = r;
        if (!hasFocus())
            setFocus(Qt::MouseFocusReason);
        snapCandidates.clear();
        lastSnapQueryPoint.reset();
        resizeGuidePoint.reset();
        dragSnapSuppressed = false;
    } else if (clickCount >= 2) {
        if (mode == Mode::record)
            startRecordingFromArmed();
        else
            finish(AnnotationAction::copy);
        return;
    } else if (r.contains(p)) {
        moveBase = MoveBase{r, p};
    } else {
        if (commandHeld(modifiers))
            reselectAnchor = ReselectAnchor{p, shiftHeld(modifiers), altHeld(modifiers)};
        return;
    }

    pendingRegion = r;
    regionDragOrigin = p;
    // A later press replaces the item without cancelling it; it finds the chrome hidden already.
    QPointer<ScreenshotOverlayView> self(this);
    chromeHideWork = Platform::scheduler().schedule(G::chromeHideDelaySeconds, [self] {
        if (self)
            self->hideRegionChrome();
    });
    update();
}

void ScreenshotOverlayView::beginSelectionDrag(const QPointF& p, Qt::KeyboardModifiers modifiers) {
    start = p;
    current = p;
    loupePoint = p;
    snapCandidates.clear();
    lastSnapQueryPoint.reset();
    dragSnapSuppressed = false;
    selectionConstrained = shiftHeld(modifiers);
    selectionFromCenter = altHeld(modifiers);
    update();
}

// --- Drag ---

void ScreenshotOverlayView::mouseMove(QMouseEvent* event) {
    const QPointF raw = fromWidget(event->position());
    const QPointF p(std::clamp(raw.x(), 0.0, double(width())), std::clamp(raw.y(), 0.0, double(height())));
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool shift = shiftHeld(modifiers);
    const bool alt = altHeld(modifiers);
    const bool snapping = elementSnapEnabled() && !dragSnapSuppressed && !elementModeActive && !shift && !alt;

    if (phase == Phase::annotating) {
        if (reselectAnchor) {
            if (QLineF(p, reselectAnchor->point).length() <= G::reselectDistance)
                return;
            const ReselectAnchor anchor = *reselectAnchor;
            abandonCommittedRegion();
            start = anchor.point;
            current = anchor.point;
            loupePoint = anchor.point;
            selectionConstrained = anchor.constrained;
            selectionFromCenter = anchor.fromCenter;
            update();
            current = p;
            update();
            return;
        }
        if (chromeHideWork && regionDragOrigin &&
            QLineF(p, *regionDragOrigin).length() > G::chromeHideDistance)
            hideRegionChrome();

        if (adjustingRadius && committedSelection && radiusDragBase) {
            regionCornerRadius =
                G::draggedCornerRadius(radiusDragBase->radius, radiusDragBase->grip, p, *committedSelection);
            update();
            return;
        }
        if (activeHandle && resizeBase) {
            QPointF target = p;
            if (snapping) {
                refreshSnapCandidates(p);
                target = snappedDragPoint(p);
            }
            const Geometry resized = HandleLayout::resize(Geometry::rect(*resizeBase),
                                                          Handle::rect(*activeHandle), target, shift, alt);
            const QRectF* rect = resized.asRect();
            if (!rect)
                return;
            const auto previousRegion = pendingRegion;
            const auto previousLoupe = loupePoint;
            const auto previousGuide = resizeGuidePoint;
            if (const auto inside =
                    G::intersection(clampToBounds(rect->normalized()), QRectF(0, 0, width(), height())))
                pendingRegion = *inside;
            loupePoint = p;
            resizeGuidePoint = target;
            const RectHandle effective = HandleLayout::effectiveHandle(*activeHandle, *resizeBase, p);
            if (effective != hoveredRegionHandle) {
                hoveredRegionHandle = effective;
                setRegionHandleCursor(this, effective);
            }
            redrawRegionDrag(previousRegion, previousLoupe);
            redrawGuides(previousGuide);
            redrawGuides(resizeGuidePoint);
            return;
        }
        if (moveBase) {
            const auto previousRegion = pendingRegion;
            const auto previousLoupe = loupePoint;
            pendingRegion = clampToBounds(moveBase->rect.translated(p - moveBase->mouse));
            loupePoint.reset();
            redrawRegionDrag(previousRegion, previousLoupe);
        }
        return;
    }

    // Only a drag this overlay began (a press that committed at once began none).
    if (!start)
        return;
    const auto previousSelection = liveSelection();
    const auto previousLoupe = loupePoint;
    const auto previousCurrent = current;
    selectionConstrained = shift;
    selectionFromCenter = alt;
    loupePoint = p;
    if (snapping) {
        refreshSnapCandidates(p);
        current = snappedDragPoint(p);
    } else {
        current = p;
    }
    const auto selection = liveSelection();
    if (selection && hoveredWindowRect) {
        redrawGrown(hoveredWindowRect);
        hoveredWindowRect.reset();
        hoveredWindowID.reset();
    }
    if (snapping && *current != p) {
        const QPointF snapped = *current;
        ElementDetector::axLog([&] {
            return QStringLiteral("snapped %1 -> %2")
                .arg(ElementDetector::describe(p), ElementDetector::describe(snapped));
        });
    } else if (!snapping) {
        ElementDetector::axLog([&] {
            return QStringLiteral("drag no-snap enabled=%1 elementMode=%2")
                .arg(elementSnapEnabled() ? QStringLiteral("true") : QStringLiteral("false"),
                     elementModeActive ? QStringLiteral("true") : QStringLiteral("false"));
        });
    }
    redrawGrown(previousSelection);
    redrawGrown(selection);
    redrawLoupe(previousLoupe);
    redrawLoupe(loupePoint);
    redrawGuides(previousCurrent);
    redrawGuides(current);
}

std::optional<QRectF> ScreenshotOverlayView::liveSelection() const {
    if (!start || !current)
        return std::nullopt;
    return G::live(*start, *current, QRectF(0, 0, width(), height()), selectionConstrained,
                   selectionFromCenter);
}

// --- Release ---

void ScreenshotOverlayView::mouseRelease(QMouseEvent* event) {
    const QPointF p = fromWidget(event->position());
    if (phase == Phase::drawing) {
        // Only the drag this overlay began ends here: a press that committed an element or
        // a proposal at once, or one ignored while a capture was pending, leaves nothing.
        if (!start)
            return;
        QRectF rect;
        std::optional<quint32> windowID;
        if (const auto selection = liveSelection()) {
            rect = snapToPixels(*selection);
        } else if (hoveredWindowRect) {
            rect = snapToPixels(*hoveredWindowRect);
            windowID = hoveredWindowID;
        } else {
            rect = snapToPixels(QRectF(0, 0, width(), height()));
        }
        pendingCaptureRect = rect;
        if (hasFrozenBitmap()) {
            completeSelection(rect, windowID);
        } else {
            QPointer<ScreenshotOverlayView> self(this);
            pendingCommit = [self, rect, windowID] {
                if (self)
                    self->completeSelection(rect, windowID);
            };
        }
        start.reset();
        current.reset();
        loupePoint.reset();
        hoveredWindowRect.reset();
        hoveredWindowID.reset();
        snapCandidates.clear();
        lastSnapQueryPoint.reset();
        update();
        return;
    }

    if (reselectAnchor) {
        reselectAnchor.reset();
        if (!reselectHoverRect)
            return;
        if (mode == Mode::annotate) {
            appendHoveredWindow();
            return;
        }
        const QRectF rect = snapToPixels(*reselectHoverRect);
        const auto windowID = reselectHoverWindowID;
        abandonCommittedRegion();
        pendingCaptureRect = rect;
        completeSelection(rect, windowID);
        update();
        return;
    }

    if (chromeHideWork)
        chromeHideWork->cancel();
    chromeHideWork.reset();
    regionDragOrigin.reset();
    const bool handleDrag = activeHandle.has_value();
    if ((handleDrag || moveBase) && pendingRegion &&
        (!committedSelection || *pendingRegion != *committedSelection))
        commitRegionResize(*pendingRegion);
    if (handleDrag && canvas && window() && window()->focusWidget() == this)
        canvas->setFocus(Qt::MouseFocusReason);
    showRegionChrome();
    if (mode == Mode::record && committedSelection && windowFrame()) {
        const QRectF global = globalRect(*committedSelection);
        ArmedRecordingPreviews::resumeCameraPreview(global);
        ArmedRecordingPreviews::resumeEffectsPreview(global);
    }
    refreshCursorRects();
    applyCanvasCornerRadius();
    adjustingRadius = false;
    radiusDragBase.reset();
    activeHandle.reset();
    resizeBase.reset();
    resizeGuidePoint.reset();
    moveBase.reset();
    pendingRegion.reset();
    loupePoint.reset();
    if (committedSelection)
        refreshRegionCursor(p);
    update();
}

void ScreenshotOverlayView::rightMouseDown(QMouseEvent*) {
    onFinish(AnnotationResult::cancelled(), std::nullopt);
}

// --- Wheel and pinch ---

bool ScreenshotOverlayView::scrollWheel(QWheelEvent* event) {
    const WheelReading reading = WheelReading::from(*event);
    const double dy = reading.delta.y();
    if (elementModeActive && !elementChain.isEmpty()) {
        if (dy != 0)
            stepElementLevel(dy > 0 ? 1 : -1);
        return true;
    }
    if (loupePoint) {
        if (dy != 0)
            adjustLoupeZoom(reading.precise ? dy * loupePreciseWheelFactor : dy / loupeLinesPerLevel);
        return true;
    }
    if (phase == Phase::annotating && !pendingRegion && scrollAdjustsRegion()) {
        if (dy != 0)
            zoomRegion(reading.precise ? dy * regionPreciseWheelFactor : dy);
        return true;
    }
    return false;
}

bool ScreenshotOverlayView::magnify(QNativeGestureEvent* event) {
    if (!loupePoint || event->gestureType() != Qt::ZoomNativeGesture)
        return false;
    adjustLoupeZoom(event->value() * loupePinchFactor);
    return true;
}

bool ScreenshotOverlayView::scrollAdjustsRegion() const {
    // Scrolls over the armed camera bubble belong to the bubble.
    if (ArmedRecordingPreviews::isCameraMenuOpen() || pointerOverArmedCameraPreview())
        return false;
    if (mode == Mode::record)
        return true;
    return editor && editor->tool() == AnnotationTool::select && !editor->selectedID() &&
           !(canvas && canvas->isEditingText());
}

void ScreenshotOverlayView::zoomRegion(double delta) {
    if (!committedSelection)
        return;
    if (const auto zoomed = G::zoomedRegion(*committedSelection, QSizeF(size()), delta))
        commitRegionResize(clampToBounds(*zoomed));
}

// --- Rectangle rules ---

QRectF ScreenshotOverlayView::snapToPixels(const QRectF& rect) const {
    return G::snapToPixels(rect, scale);
}

QRectF ScreenshotOverlayView::clampToBounds(const QRectF& rect) const {
    return G::clampToBounds(rect, QSizeF(size()));
}

bool ScreenshotOverlayView::radiusGripHit(const QRectF& rect, const QPointF& p) const {
    return mode != Mode::record && G::radiusGripHit(rect, p, regionCornerRadius);
}

// --- Committing a region change ---

void ScreenshotOverlayView::commitRegionResize(const QRectF& rect) {
    const QRectF r = snapToPixels(rect);
    if (r.width() < G::minimumRegionSide || r.height() < G::minimumRegionSide)
        return;
    if (toolbarManualAnchor) {
        // A bar the user put where the new region lies goes back to its automatic place.
        const auto frame = manualToolbarFrame(*toolbarManualAnchor);
        if (!frame || frame->intersects(r))
            toolbarManualAnchor.reset();
    }
    if (mode == Mode::record) {
        const auto previous = committedSelection;
        committedSelection = r;
        recordWindowID.reset();
        layoutToolbar();
        if (windowFrame()) {
            const QRectF global = globalRect(r);
            ArmedRecordingPreviews::updateCameraPreview(global);
            ArmedRecordingPreviews::updateEffectsPreview(global);
        }
        redrawGrown(previous);
        redrawGrown(r);
        return;
    }
    if (!committedSelection)
        return;
    const QImage image = croppedImage(r);
    if (image.isNull())
        return;
    applyRegionChange(*committedSelection, r, image);
}

// --- Helpers of the gestures ---

void ScreenshotOverlayView::showRegionChrome() {
    for (QWidget* widget : {chrome, static_cast<QWidget*>(regionBadge), toolbarContainer})
        if (widget)
            widget->show();
    setLayerShown(canvas, true);
    setLayerShown(ocrOverlay, true);
    for (QWidget* badge : std::as_const(qrBadges))
        setLayerShown(badge, true);
    if (regionBadge) {
        const bool shadowOn = ScreenshotDropShadow::isEnabled(Platform::standardUserDefaults());
        if (regionBadge->shadowOn != shadowOn) {
            regionBadge->shadowOn = shadowOn;
            regionBadge->update();
        }
    }
}

void ScreenshotOverlayView::setRegionHandleCursor(QWidget* owner, RectHandle handle) {
    // The chrome names the sides y-down; this view is y-up, so the cursor is mirrored.
    const auto cursor = CanvasCursors::resizeCursor(Handle::rect(RegionSelectionChrome::cursorHandle(handle)),
                                                    0, devicePixelRatioF());
    owner->setCursor(cursor.value_or(QCursor(Qt::ArrowCursor)));
}

void ScreenshotOverlayView::refreshRegionCursor(const QPointF& p) {
    QWidget* owner = cursorOwner(this, toWidget(p));
    if (editor && editor->spacePanActive) {
        owner->setCursor(Qt::OpenHandCursor);
        return;
    }
    const QRectF region = *committedSelection;
    radiusGripHovered = radiusGripHit(region, p);
    hoveredRegionHandle =
        radiusGripHovered
            ? std::nullopt
            : RegionSelectionChrome::handleHit(region, p, handleTolerance, handleLeg, handleInnerTolerance);
    if (hoveredRegionHandle)
        setRegionHandleCursor(owner, *hoveredRegionHandle);
    else if (radiusGripHovered)
        owner->setCursor(CanvasCursors::cornerRadiusCursor(devicePixelRatioF()));
    else if (!(mode != Mode::record && region.contains(p)))
        owner->setCursor(Qt::ArrowCursor);
    if (chrome)
        chrome->update();
}

void ScreenshotOverlayView::redrawLoupe(const std::optional<QPointF>& at) {
    if (!at)
        return;
    const double half = loupeRedrawSide / 2;
    redrawViewRect(QRectF(at->x() - half, at->y() - half, loupeRedrawSide, loupeRedrawSide));
}

void ScreenshotOverlayView::redrawGuides(const std::optional<QPointF>& at) {
    if (!at)
        return;
    redrawViewRect(QRectF(at->x() - guideStrip / 2, 0, guideStrip, height()));
    redrawViewRect(QRectF(0, at->y() - guideStrip / 2, width(), guideStrip));
}

void ScreenshotOverlayView::redrawRegionDrag(const std::optional<QRectF>& previousRegion,
                                             const std::optional<QPointF>& previousLoupe) {
    redrawGrown(previousRegion);
    redrawGrown(pendingRegion);
    redrawLoupe(previousLoupe);
    redrawLoupe(loupePoint);
}
