// Window picking and the pointer's hover over the overlay: the window list of this
// display, the window under the pointer while drawing, the reselect offer while
// annotating, and the cursor.
#include "capture/screenshot/OverlayWindowPicking.h"

#include "capture/screenshot/OverlayCompletion.h"
#include "capture/screenshot/OverlayCompositeLayers.h"
#include "capture/screenshot/OverlayElementMode.h"
#include "capture/screenshot/OverlayRegionChrome.h"
#include "capture/screenshot/OverlayToolbarPlacement.h"
#include "capture/screenshot/OverlayWindowList.h"
#include "capture/screenshot/ScreenshotOverlayView.h"
#include "capture/screenshot/WindowPicking.h"
#include "editor/canvas/CanvasCursors.h"
#include "editor/session/AnnotationEditorController.h"
#include "platform/CaptureDisplays.h"
#include "platform/PlatformServices.h"
#include "platform/WindowServer.h"
#include "screen/RegionInfoBadgePainter.h"
#include "screen/RegionInfoBadgeView.h"
#include "screen/RegionSelectionChrome.h"
#include "screen/ScreenshotDiagnostics.h"

#include <QLineF>

namespace {

QRectF loupeSquare(const QPointF& at) {
    const double half = OverlayMetrics::loupeRedrawSide / 2;
    return {at.x() - half, at.y() - half, OverlayMetrics::loupeRedrawSide, OverlayMetrics::loupeRedrawSide};
}

} // namespace

OverlayWindowPicking::OverlayWindowPicking(ScreenshotOverlayView& view, OverlayWindowList& windows,
                                           OverlayCompositeLayers& layers, OverlayElementMode& elements,
                                           OverlayCompletion& completion, OverlayRegionChrome& regionChrome,
                                           OverlayToolbarPlacement& toolbar)
    : OverlayPart(view), windows_(windows), layers_(layers), elements_(elements), completion_(completion),
      regionChrome_(regionChrome), toolbar_(toolbar) {}

void OverlayWindowPicking::seedInitialHover() {
    if (selection().phase() != Phase::drawing || selection().start() || elements_.elementModeActive())
        return;
    const auto p = view_.pointerInView();
    if (p && QRectF(0, 0, view_.width(), view_.height()).contains(*p))
        performDrawingHover(*p);
}

void OverlayWindowPicking::performDrawingHover(const QPointF& p) {
    // Asking the system for the modifiers costs a round trip: only while still unarmed.
    if (!elements_.elementModeArmed() &&
        !ScreenshotOverlayView::commandHeld(ScreenshotOverlayView::heldModifiers()))
        elements_.setElementModeArmed(true);
    if (!view_.testAttribute(Qt::WA_SetCursor) || view_.cursor().shape() != Qt::CrossCursor)
        view_.setCursor(Qt::CrossCursor);
    if (elements_.elementModeActive()) {
        if (!selection().start())
            elements_.updateElementDetection(p);
        return;
    }
    if (selection().keyboardCandidate()) {
        // Jitter keeps a proposal from the keyboard; a real move drops it, and the hover
        // follows from the next move.
        if (!selection().keyboardCandidateAnchor() ||
            QLineF(p, *selection().keyboardCandidateAnchor()).length() >
                OverlayMetrics::keyboardCandidateJitter) {
            selection().dropKeyboardProposal();
            view_.update();
        }
        return;
    }
    const auto previousLoupe = selection().loupePoint();
    const auto previousHover = selection().hoveredWindowRect();
    selection().setLoupePoint(p);
    if (!selection().start()) {
        const auto window = windows_.frontWindowContaining(p);
        selection().hoverWindow(window ? std::optional<QRectF>(window->rect) : std::nullopt,
                                window ? std::optional<quint32>(window->id) : std::nullopt);
    } else {
        selection().hoverWindow(std::nullopt, std::nullopt);
    }
    if (previousHover != selection().hoveredWindowRect()) {
        view_.redrawGrown(previousHover);
        view_.redrawGrown(selection().hoveredWindowRect());
    }
    // Overlapping squares go as one rectangle: a dirty area of several rectangles makes
    // every clip of the repaint a complex one, which costs more than the few extra pixels.
    const QRectF square = loupeSquare(p);
    if (previousLoupe && loupeSquare(*previousLoupe).intersects(square)) {
        view_.redrawViewRect(square.united(loupeSquare(*previousLoupe)));
    } else {
        if (previousLoupe)
            view_.redrawViewRect(loupeSquare(*previousLoupe));
        view_.redrawViewRect(square);
    }
}

void OverlayWindowPicking::clearDrawingHover() {
    if (selection().phase() != Phase::drawing || selection().start())
        return;
    if (selection().keyboardCandidate()) {
        selection().dropKeyboardProposal();
        view_.update();
    }
    if (!selection().hoveredWindowRect() && !selection().loupePoint() && elements_.elementChain().isEmpty())
        return;
    selection().hoverWindow(std::nullopt, std::nullopt);
    selection().setLoupePoint(std::nullopt);
    elements_.clearChain();
    view_.update();
}

void OverlayWindowPicking::routeDrawingCursor(const QPointF& globalPoint, bool commandIsHeld) {
    if (!commandIsHeld)
        elements_.setElementModeArmed(true);
    if (selection().phase() != Phase::drawing || selection().start())
        return;
    const auto frame = view_.windowFrame();
    if (!frame)
        return;
    if (!frame->contains(globalPoint)) {
        clearDrawingHover();
        return;
    }
    const QPointF p = globalPoint - frame->topLeft();
    if (commandIsHeld && !elements_.elementModeActive())
        elements_.enterElementMode();
    else if (!commandIsHeld && elements_.elementModeActive())
        elements_.exitElementMode();
    performDrawingHover(p);
}

void OverlayWindowPicking::mouseMoved(const QPointF& p, Qt::KeyboardModifiers modifiers) {
    const QPointF widgetPoint = view_.toWidget(p);
    if (regionChrome_.regionBadge() && !regionChrome_.regionBadge()->isHidden()) {
        const QRectF badgeFrame(regionChrome_.regionBadge()->geometry());
        const auto toggle = RegionInfoBadgePainter::toggleRect(
            badgeFrame, regionChrome_.regionBadge()->sizeText, regionChrome_.regionBadge()->toggleLabel);
        const bool hovered = toggle && toggle->contains(widgetPoint);
        if (hovered != regionChrome_.regionBadge()->toggleHovered) {
            regionChrome_.regionBadge()->toggleHovered = hovered;
            regionChrome_.regionBadge()->update();
        }
        if (badgeFrame.contains(widgetPoint)) {
            regionChrome_.regionBadge()->setCursor(Qt::ArrowCursor);
            return;
        }
    }
    if (toolbar_.toolbarContainer() && !toolbar_.toolbarContainer()->isHidden() &&
        QRectF(toolbar_.toolbarContainer()->geometry()).contains(widgetPoint)) {
        if (selection().hoveredRegionHandle() || selection().radiusGripHovered()) {
            selection().hoverHandle(std::nullopt);
            selection().hoverRadiusGrip(false);
        }
        setReselectHover(std::nullopt, std::nullopt);
        toolbar_.toolbarContainer()->setCursor(Qt::ArrowCursor);
        return;
    }
    const bool command = ScreenshotOverlayView::commandHeld(modifiers);
    if (selection().phase() == Phase::annotating) {
        QWidget* owner = cursorOwnerAt(widgetPoint);
        if (completion_.editor() && completion_.editor()->spacePanActive) {
            owner->setCursor(Qt::OpenHandCursor);
            return;
        }
        if (selection().pendingRegion() || !selection().committedSelection())
            return;
        const QRectF region = *selection().committedSelection();
        const auto handle =
            RegionSelectionChrome::handleHit(region, p, OverlayMetrics::handleTolerance,
                                             OverlayMetrics::handleLeg, OverlayMetrics::handleInnerTolerance);
        const bool grip = radiusGripHit(region, p);
        if (handle != selection().hoveredRegionHandle() || grip != selection().radiusGripHovered()) {
            selection().hoverHandle(handle);
            selection().hoverRadiusGrip(grip);
        }
        layers_.setCommandHeld(command);
        updateReselectHover(p, command);
        const qreal ratio = view_.devicePixelRatioF();
        if (handle) {
            // The chrome's handles name the sides y-down; this view is y-up.
            const auto cursor = CanvasCursors::resizeCursor(
                Handle::rect(RegionSelectionChrome::cursorHandle(*handle)), 0, ratio);
            owner->setCursor(cursor.value_or(QCursor(Qt::ArrowCursor)));
        } else if (grip) {
            owner->setCursor(CanvasCursors::cornerRadiusCursor(ratio));
        } else if (layers_.removeBadgeHit(p)) {
            owner->setCursor(Qt::ArrowCursor);
        } else if (selection().reselectHoverRect()) {
            owner->setCursor(Qt::CrossCursor);
        } else if (view_.mode() != Mode::record && region.contains(p)) {
            // The canvas chose the cursor there.
        } else {
            owner->setCursor(Qt::ArrowCursor);
        }
        return;
    }
    if (command && !selection().start() && !elements_.elementModeActive() && elements_.elementModeArmed())
        elements_.enterElementMode();
    else if (!command && elements_.elementModeActive())
        elements_.exitElementMode();
    performDrawingHover(p);
}

void OverlayWindowPicking::mouseExited() {
    clearDrawingHover();
    view_.redrawGrown(selection().reselectHoverRect());
    selection().hoverReselectWindow(std::nullopt, std::nullopt);
}

void OverlayWindowPicking::updateReselectHover(const QPointF& p) {
    updateReselectHover(p, ScreenshotOverlayView::commandHeld(ScreenshotOverlayView::heldModifiers()));
}

void OverlayWindowPicking::updateReselectHover(const QPointF& p, bool commandIsHeld) {
    const auto offered = [&]() -> bool {
        if (selection().phase() != Phase::annotating || selection().pendingRegion() ||
            selection().reselectAnchor() || !selection().committedSelection() || !commandIsHeld)
            return false;
        if (completion_.editor() && completion_.editor()->spacePanActive)
            return false;
        const QRectF region = *selection().committedSelection();
        if (region.contains(p))
            return false;
        if (toolbar_.toolbarContainer() && !toolbar_.toolbarContainer()->isHidden() &&
            QRectF(toolbar_.toolbarContainer()->geometry()).contains(view_.toWidget(p)))
            return false;
        if (RegionSelectionChrome::handleHit(region, p, OverlayMetrics::handleTolerance,
                                             OverlayMetrics::handleLeg,
                                             OverlayMetrics::handleInnerTolerance) ||
            radiusGripHit(region, p))
            return false;
        return true;
    };
    if (!offered()) {
        setReselectHover(std::nullopt, std::nullopt);
        return;
    }
    if (const auto window = windows_.frontWindowContaining(p))
        setReselectHover(window->rect, window->id);
    else
        setReselectHover(std::nullopt, std::nullopt);
}

void OverlayWindowPicking::setReselectHover(std::optional<QRectF> rect, std::optional<quint32> id) {
    if (rect != selection().reselectHoverRect()) {
        view_.redrawGrown(selection().reselectHoverRect());
        view_.redrawGrown(rect);
    }
    selection().hoverReselectWindow(rect, id);
}
