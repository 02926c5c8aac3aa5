// Window picking and the pointer's hover over the overlay: the window list of this
// display, the window under the pointer while drawing, the reselect offer while
// annotating, and the cursor.
#include "capture/screenshot/ScreenshotOverlayView.h"

#include "capture/canvas/CanvasCursors.h"
#include "capture/editor/AnnotationEditorController.h"
#include "capture/screen/RegionInfoBadgePainter.h"
#include "capture/screen/RegionInfoBadgeView.h"
#include "capture/screen/RegionSelectionChrome.h"
#include "capture/screen/ScreenshotDiagnostics.h"
#include "capture/screenshot/WindowPicking.h"
#include "platform/CaptureDisplays.h"
#include "platform/Platform.h"

#include <QLineF>
#include <QLocale>

namespace {

// Shortest decimal text with at least one digit after the point, as the log writes numbers.
QString decimal(double value) {
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(u'.'))
        text += QStringLiteral(".0");
    return text;
}

QRectF loupeSquare(const QPointF& at) {
    const double half = ScreenshotOverlayView::loupeRedrawSide / 2;
    return {at.x() - half, at.y() - half, ScreenshotOverlayView::loupeRedrawSide,
            ScreenshotOverlayView::loupeRedrawSide};
}

// The direct child of `overlay` under a widget point, else the overlay itself: the one
// whose cursor shows there.
QWidget* cursorOwner(QWidget* overlay, const QPointF& widgetPoint) {
    QWidget* child = overlay->childAt(widgetPoint.toPoint());
    while (child && child->parentWidget() != overlay)
        child = child->parentWidget();
    return child ? child : overlay;
}

} // namespace

double ScreenshotOverlayView::cgMainDisplayHeight() {
    return WindowPicking::cgMainDisplayHeight();
}

void ScreenshotOverlayView::snapshotOnScreenWindows(const QList<WindowListEntry>& list) {
    const auto frame = windowFrame();
    if (!frame)
        return;
    cachedWindows = WindowPicking::onScreenWindowRects(*frame, list);
    tightenPickableWindows();
    const QList<CaptureScreen> screens = Platform::captureDisplays().screens();
    ScreenshotDiagnostics::log(
        QStringLiteral("overlay frame=(%1, %2, %3, %4) windows=%5 mainHeight=%6 "
                       "primaryHeight=%7")
            .arg(decimal(frame->x()), decimal(frame->y()), decimal(frame->width()), decimal(frame->height()))
            .arg(cachedWindows->size())
            .arg(decimal(WindowPicking::cgMainDisplayHeight(screens)),
                 decimal(WindowPicking::primaryScreenHeight(screens))));
}

void ScreenshotOverlayView::tightenPickableWindows() {
    if (!cachedWindows || preCapturedTrims.isEmpty())
        return;
    QHash<quint32, QSize> sizes;
    for (auto it = preCapturedWindowImages.constBegin(); it != preCapturedWindowImages.constEnd(); ++it)
        sizes.insert(it.key(), it.value().size());
    const QList<quint32> changed =
        WindowPicking::tightenPickableWindows(*cachedWindows, sizes, preCapturedTrims, scale);
    if (!hoveredWindowRect || !hoveredWindowID || !changed.contains(*hoveredWindowID))
        return;
    for (const PickableWindow& w : std::as_const(*cachedWindows)) {
        if (w.id == *hoveredWindowID) {
            hoveredWindowRect = w.rect;
            update();
            return;
        }
    }
}

QList<PickableWindow> ScreenshotOverlayView::windowList() {
    if (cachedWindows)
        return *cachedWindows;
    const auto frame = windowFrame();
    if (!frame)
        return {};
    cachedWindows = WindowPicking::onScreenWindowRects(*frame, Platform::windowServer().windowList());
    return *cachedWindows;
}

std::optional<PickableWindow> ScreenshotOverlayView::frontWindowContaining(const QPointF& p) {
    for (const PickableWindow& w : windowList())
        if (w.rect.contains(p))
            return w;
    return std::nullopt;
}

std::optional<WindowPick> ScreenshotOverlayView::pick(std::optional<quint32> windowNumber) {
    if (!windowNumber)
        return std::nullopt;
    return WindowPicking::pick(windowList(), windowNumber);
}

void ScreenshotOverlayView::seedInitialHover() {
    if (phase != Phase::drawing || start || elementModeActive)
        return;
    const auto p = pointerInView();
    if (p && QRectF(0, 0, width(), height()).contains(*p))
        performDrawingHover(*p);
}

void ScreenshotOverlayView::performDrawingHover(const QPointF& p) {
    // Asking the system for the modifiers costs a round trip: only while still unarmed.
    if (!elementModeArmed && !commandHeld(heldModifiers()))
        elementModeArmed = true;
    if (!testAttribute(Qt::WA_SetCursor) || cursor().shape() != Qt::CrossCursor)
        setCursor(Qt::CrossCursor);
    if (elementModeActive) {
        if (!start)
            updateElementDetection(p);
        return;
    }
    if (keyboardCandidate) {
        // Jitter keeps a proposal from the keyboard; a real move drops it, and the hover
        // follows from the next move.
        if (!keyboardCandidateAnchor ||
            QLineF(p, *keyboardCandidateAnchor).length() > keyboardCandidateJitter) {
            keyboardCandidate.reset();
            keyboardCandidateAnchor.reset();
            update();
        }
        return;
    }
    const auto previousLoupe = loupePoint;
    const auto previousHover = hoveredWindowRect;
    loupePoint = p;
    if (!start) {
        const auto window = frontWindowContaining(p);
        hoveredWindowRect = window ? std::optional<QRectF>(window->rect) : std::nullopt;
        hoveredWindowID = window ? std::optional<quint32>(window->id) : std::nullopt;
    } else {
        hoveredWindowRect.reset();
        hoveredWindowID.reset();
    }
    if (previousHover != hoveredWindowRect) {
        redrawGrown(previousHover);
        redrawGrown(hoveredWindowRect);
    }
    // Overlapping squares go as one rectangle: a dirty area of several rectangles makes
    // every clip of the repaint a complex one, which costs more than the few extra pixels.
    const QRectF square = loupeSquare(p);
    if (previousLoupe && loupeSquare(*previousLoupe).intersects(square)) {
        redrawViewRect(square.united(loupeSquare(*previousLoupe)));
    } else {
        if (previousLoupe)
            redrawViewRect(loupeSquare(*previousLoupe));
        redrawViewRect(square);
    }
}

void ScreenshotOverlayView::clearDrawingHover() {
    if (phase != Phase::drawing || start)
        return;
    if (keyboardCandidate) {
        keyboardCandidate.reset();
        keyboardCandidateAnchor.reset();
        update();
    }
    if (!hoveredWindowRect && !loupePoint && elementChain.isEmpty())
        return;
    hoveredWindowRect.reset();
    hoveredWindowID.reset();
    loupePoint.reset();
    elementChain.clear();
    elementIndex = 0;
    lastElementQueryPoint.reset();
    update();
}

void ScreenshotOverlayView::routeDrawingCursor(const QPointF& globalPoint, bool commandIsHeld) {
    if (!commandIsHeld)
        elementModeArmed = true;
    if (phase != Phase::drawing || start)
        return;
    const auto frame = windowFrame();
    if (!frame)
        return;
    if (!frame->contains(globalPoint)) {
        clearDrawingHover();
        return;
    }
    const QPointF p = globalPoint - frame->topLeft();
    if (commandIsHeld && !elementModeActive)
        enterElementMode();
    else if (!commandIsHeld && elementModeActive)
        exitElementMode();
    performDrawingHover(p);
}

void ScreenshotOverlayView::mouseMoved(const QPointF& p, Qt::KeyboardModifiers modifiers) {
    const QPointF widgetPoint = toWidget(p);
    if (regionBadge && !regionBadge->isHidden()) {
        const QRectF badgeFrame(regionBadge->geometry());
        const auto toggle =
            RegionInfoBadgePainter::toggleRect(badgeFrame, regionBadge->sizeText, regionBadge->toggleLabel);
        const bool hovered = toggle && toggle->contains(widgetPoint);
        if (hovered != regionBadge->toggleHovered) {
            regionBadge->toggleHovered = hovered;
            regionBadge->update();
        }
        if (badgeFrame.contains(widgetPoint)) {
            regionBadge->setCursor(Qt::ArrowCursor);
            return;
        }
    }
    if (toolbarContainer && !toolbarContainer->isHidden() &&
        QRectF(toolbarContainer->geometry()).contains(widgetPoint)) {
        if (hoveredRegionHandle || radiusGripHovered) {
            hoveredRegionHandle.reset();
            radiusGripHovered = false;
            if (chrome)
                chrome->update();
        }
        setReselectHover(std::nullopt, std::nullopt);
        toolbarContainer->setCursor(Qt::ArrowCursor);
        return;
    }
    const bool command = commandHeld(modifiers);
    if (phase == Phase::annotating) {
        QWidget* owner = cursorOwner(this, widgetPoint);
        if (editor && editor->spacePanActive) {
            owner->setCursor(Qt::OpenHandCursor);
            return;
        }
        if (pendingRegion || !committedSelection)
            return;
        const QRectF region = *committedSelection;
        const auto handle =
            RegionSelectionChrome::handleHit(region, p, handleTolerance, handleLeg, handleInnerTolerance);
        const bool grip = radiusGripHit(region, p);
        if (handle != hoveredRegionHandle || grip != radiusGripHovered) {
            hoveredRegionHandle = handle;
            radiusGripHovered = grip;
            if (chrome)
                chrome->update();
        }
        setCommandHeldWhileAnnotating(command);
        updateReselectHover(p, command);
        const qreal ratio = devicePixelRatioF();
        if (handle) {
            // The chrome's handles name the sides y-down; this view is y-up.
            const auto cursor = CanvasCursors::resizeCursor(
                Handle::rect(RegionSelectionChrome::cursorHandle(*handle)), 0, ratio);
            owner->setCursor(cursor.value_or(QCursor(Qt::ArrowCursor)));
        } else if (grip) {
            owner->setCursor(CanvasCursors::cornerRadiusCursor(ratio));
        } else if (removeBadgeHit(p)) {
            owner->setCursor(Qt::ArrowCursor);
        } else if (reselectHoverRect) {
            owner->setCursor(Qt::CrossCursor);
        } else if (mode != Mode::record && region.contains(p)) {
            // The canvas chose the cursor there.
        } else {
            owner->setCursor(Qt::ArrowCursor);
        }
        return;
    }
    if (command && !start && !elementModeActive && elementModeArmed)
        enterElementMode();
    else if (!command && elementModeActive)
        exitElementMode();
    performDrawingHover(p);
}

void ScreenshotOverlayView::mouseExited() {
    clearDrawingHover();
    reselectHoverWindowID.reset();
    if (reselectHoverRect) {
        redrawGrown(reselectHoverRect);
        reselectHoverRect.reset();
    }
}

void ScreenshotOverlayView::updateReselectHover(const QPointF& p) {
    updateReselectHover(p, commandHeld(heldModifiers()));
}

void ScreenshotOverlayView::updateReselectHover(const QPointF& p, bool commandIsHeld) {
    const auto offered = [&]() -> bool {
        if (phase != Phase::annotating || pendingRegion || reselectAnchor || !committedSelection ||
            !commandIsHeld)
            return false;
        if (editor && editor->spacePanActive)
            return false;
        const QRectF region = *committedSelection;
        if (region.contains(p))
            return false;
        if (toolbarContainer && !toolbarContainer->isHidden() &&
            QRectF(toolbarContainer->geometry()).contains(toWidget(p)))
            return false;
        if (RegionSelectionChrome::handleHit(region, p, handleTolerance, handleLeg, handleInnerTolerance) ||
            radiusGripHit(region, p))
            return false;
        return true;
    };
    if (!offered()) {
        setReselectHover(std::nullopt, std::nullopt);
        return;
    }
    if (const auto window = frontWindowContaining(p))
        setReselectHover(window->rect, window->id);
    else
        setReselectHover(std::nullopt, std::nullopt);
}

void ScreenshotOverlayView::setReselectHover(std::optional<QRectF> rect, std::optional<quint32> id) {
    reselectHoverWindowID = id;
    if (rect == reselectHoverRect)
        return;
    redrawGrown(reselectHoverRect);
    redrawGrown(rect);
    reselectHoverRect = rect;
}
