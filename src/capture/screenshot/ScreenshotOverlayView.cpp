#include "capture/screenshot/ScreenshotOverlayView.h"

#include "annotation/AnnotationTool.h"
#include "annotation/HitTesting.h"
#include "capture/canvas/AnnotationCanvasView.h"
#include "capture/editor/AnnotationEditorController.h"
#include "capture/screen/RegionInfoBadgeView.h"
#include "capture/screen/RegionSelectionChrome.h"
#include "capture/screenshot/LoupeZoom.h"
#include "capture/screenshot/ScreenshotHintPanelView.h"
#include "platform/AccessibilityTree.h"
#include "platform/Screens.h"
#include "platform/UserDefaults.h"

#include <QChildEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QWheelEvent>

namespace {

bool contains(const QWidget* widget, const QPointF& widgetPoint) {
    return widget && !widget->isHidden() && QRectF(widget->geometry()).contains(widgetPoint);
}

} // namespace

Qt::KeyboardModifiers ScreenshotOverlayView::heldModifiers() {
    if (modifierQuery)
        return modifierQuery();
    return QGuiApplication::queryKeyboardModifiers();
}

ScreenshotOverlayView::ScreenshotOverlayView(QImage frozenImage, double scale, Mode mode, QWidget* parent)
    : QWidget(parent), frozen(std::move(frozenImage)), scale(scale), mode(mode) {
    loupeZoom = LoupeZoom::load();
    // The hot key that opened the session usually still holds Ctrl: element mode waits
    // until it has been released once.
    elementModeArmed = !commandHeld(heldModifiers());
    // Each session learns afresh which application serves which process (once: a hung
    // program is not asked again on every move).
    Platform::accessibilityTree().forgetApplications();
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Single letters are keys here, never input-method composition.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    if (hasFrozenBitmap())
        setAttribute(Qt::WA_OpaquePaintEvent);
    refreshCursorRects();
}

ScreenshotOverlayView::~ScreenshotOverlayView() {
    redetectWork_.cancel();
    if (chromeHideWork)
        chromeHideWork->cancel();
    // The canvas, the toolbar and the chrome refer to the editor: they leave before it.
    const QList<QWidget*> children = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    canvas = nullptr;
    chrome = nullptr;
    regionBadge = nullptr;
    toolbarContainer = nullptr;
    ocrOverlay = nullptr;
    hintPanel = nullptr;
    qrBadges.clear();
    qDeleteAll(children);
    editor.reset();
}

void ScreenshotOverlayView::attachFrozen(const QImage& image) {
    if (hasFrozenBitmap() || image.isNull())
        return;
    frozen = image;
    // The picture now covers the whole display: nothing of the live screen shows through.
    setAttribute(Qt::WA_OpaquePaintEvent);
    update();
    if (pendingCommit) {
        const auto commit = std::exchange(pendingCommit, nullptr);
        commit();
    }
}

ScreenshotOverlayView::HitTarget ScreenshotOverlayView::hitTest(const QPointF& p) const {
    if (phase != Phase::annotating || !committedSelection)
        return HitTarget::ordinary;
    const QPointF widgetPoint = toWidget(p);
    if (contains(toolbarContainer, widgetPoint))
        return HitTarget::ordinary;
    if (contains(regionBadge, widgetPoint))
        return HitTarget::badge;
    if (editor && editor->spacePanActive)
        return editor->allSelectedIDs().isEmpty() ? HitTarget::overlay : HitTarget::ordinary;
    const QRectF& selection = *committedSelection;
    if (radiusGripHit(selection, p) ||
        RegionSelectionChrome::handleHit(selection, p, handleTolerance, handleLeg, handleInnerTolerance) ||
        removeBadgeHit(p))
        return HitTarget::overlay;
    if (!editor)
        return HitTarget::ordinary;
    if (editor->tool() != AnnotationTool::select || editor->selectedID() || editor->ocrMode())
        return HitTarget::ordinary;
    if (!commandHeld(heldModifiers()) && selection.contains(p)) {
        const QPointF documentPoint((p.x() - selection.left()) * scale, (selection.bottom() - p.y()) * scale);
        const auto hit =
            HitTesting::topmost(editor->document().elements, documentPoint, hitTestElementTolerance);
        return hit ? HitTarget::ordinary : HitTarget::overlay;
    }
    return HitTarget::ordinary;
}

void ScreenshotOverlayView::scheduleHintRefresh() {
    if (hintRefreshScheduled)
        return;
    hintRefreshScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            hintRefreshScheduled = false;
            updateHintPanel();
            emit hintRefreshed();
        },
        Qt::QueuedConnection);
}

void ScreenshotOverlayView::refreshCursorRects() {
    if (phase == Phase::drawing)
        setCursor(Qt::CrossCursor);
    else
        unsetCursor();
    if (toolbarContainer && !toolbarContainer->isHidden())
        toolbarContainer->setCursor(Qt::ArrowCursor);
    if (regionBadge && !regionBadge->isHidden())
        regionBadge->setCursor(Qt::ArrowCursor);
}

// --- Coordinates ---

QPointF ScreenshotOverlayView::toWidget(const QPointF& p) const {
    return {p.x(), height() - p.y()};
}

QRectF ScreenshotOverlayView::toWidget(const QRectF& r) const {
    return {r.x(), height() - r.y() - r.height(), r.width(), r.height()};
}

QPointF ScreenshotOverlayView::fromWidget(const QPointF& p) const {
    return {p.x(), height() - p.y()};
}

QRectF ScreenshotOverlayView::fromWidget(const QRectF& r) const {
    return {r.x(), height() - r.y() - r.height(), r.width(), r.height()};
}

std::optional<QRectF> ScreenshotOverlayView::windowFrame() const {
    const QWidget* top = window();
    if (!top || !top->windowHandle())
        return std::nullopt;
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    return Platform::screens().fromQt(QRectF(origin, QSizeF(size())));
}

std::optional<QPointF> ScreenshotOverlayView::viewPointFromGlobal(const QPointF& globalPoint) const {
    const auto frame = windowFrame();
    if (!frame)
        return std::nullopt;
    return globalPoint - frame->topLeft();
}

QRectF ScreenshotOverlayView::globalRect(const QRectF& viewRect) const {
    const QPointF origin = windowFrame().value_or(QRectF()).topLeft();
    return viewRect.translated(origin);
}

std::optional<QPointF> ScreenshotOverlayView::pointerInView() const {
    return viewPointFromGlobal(Platform::screens().pointerLocation());
}

void ScreenshotOverlayView::redrawViewRect(const QRectF& viewRect) {
    if (viewRect.isEmpty())
        return;
    update(toWidget(viewRect).toAlignedRect());
}

void ScreenshotOverlayView::redrawGrown(const std::optional<QRectF>& viewRect) {
    if (viewRect)
        redrawViewRect(viewRect->adjusted(-redrawMargin, -redrawMargin, redrawMargin, redrawMargin));
}

// --- Qt events ---

bool ScreenshotOverlayView::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride && takeShortcutOverride(*static_cast<QKeyEvent*>(event)))
        return true;
    if (event->type() == QEvent::NativeGesture) {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture && magnify(gesture))
            return true;
    }
    return QWidget::event(event);
}

void ScreenshotOverlayView::childEvent(QChildEvent* event) {
    QWidget::childEvent(event);
    if (event->added() && event->child()->isWidgetType())
        event->child()->installEventFilter(this);
    if (event->removed() && event->child() == claimedPressSource_)
        claimedPressSource_ = nullptr;
}

bool ScreenshotOverlayView::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // The overlay's key equivalents come before the canvas's own Ctrl keys; the press of
    // one it took goes no further.
    if (type == QEvent::ShortcutOverride && watched->parent() == this &&
        takeShortcutOverride(*static_cast<QKeyEvent*>(event)))
        return true;
    if (type == QEvent::KeyPress && watched->parent() == this &&
        wasTakenAsKeyEquivalent(*static_cast<QKeyEvent*>(event)))
        return true;
    const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
    const bool follow = type == QEvent::MouseMove || type == QEvent::MouseButtonRelease;
    if ((!press && !follow) || watched->parent() != this)
        return QWidget::eventFilter(watched, event);
    auto* mouse = static_cast<QMouseEvent*>(event);
    // The same event in this view's widget coordinates.
    const QPointF local = mapFromGlobal(mouse->globalPosition());
    if (follow && watched != claimedPressSource_) {
        // The overlay follows the pointer over its children too (handles, reselect
        // offers, the badge's toggle); the child still gets the move.
        if (type == QEvent::MouseMove && mouse->buttons() == Qt::NoButton)
            mouseMoved(fromWidget(local), mouse->modifiers());
        return QWidget::eventFilter(watched, event);
    }
    if (press) {
        if (mouse->button() != Qt::LeftButton || hitTest(fromWidget(local)) != HitTarget::overlay)
            return QWidget::eventFilter(watched, event);
        claimedPressSource_ = watched;
    }
    QMouseEvent mapped(type, local, local, mouse->globalPosition(), mouse->button(), mouse->buttons(),
                       mouse->modifiers(), mouse->pointingDevice());
    switch (type) {
    case QEvent::MouseButtonPress:
        mousePressEvent(&mapped);
        break;
    case QEvent::MouseButtonDblClick:
        mouseDoubleClickEvent(&mapped);
        break;
    case QEvent::MouseMove:
        mouseMoveEvent(&mapped);
        break;
    default:
        claimedPressSource_ = nullptr;
        mouseReleaseEvent(&mapped);
        break;
    }
    return true;
}

void ScreenshotOverlayView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    draw(painter, QRectF(event->rect()));
}

void ScreenshotOverlayView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutRegionBadge(false);
    scheduleHintRefresh();
}

void ScreenshotOverlayView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange)
        scheduleHintRefresh();
}

void ScreenshotOverlayView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton)
        rightMouseDown(event);
    else if (event->button() == Qt::LeftButton)
        mousePress(event);
    else
        QWidget::mousePressEvent(event);
}

void ScreenshotOverlayView::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click: the gesture handling reads the event's type.
    mousePressEvent(event);
}

void ScreenshotOverlayView::mouseMoveEvent(QMouseEvent* event) {
    // The move a keyboard nudge's warp makes lands on a whole point; the nudged point,
    // finer on a scaled display, stays.
    if (const auto warp = std::exchange(pendingWarp_, std::nullopt))
        if (event->globalPosition().toPoint() == *warp)
            return;
    if (event->buttons().testFlag(Qt::LeftButton))
        mouseMove(event);
    else
        mouseMoved(fromWidget(event->position()), event->modifiers());
}

void ScreenshotOverlayView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        mouseRelease(event);
    else
        QWidget::mouseReleaseEvent(event);
}

void ScreenshotOverlayView::wheelEvent(QWheelEvent* event) {
    if (!scrollWheel(event))
        QWidget::wheelEvent(event);
}

void ScreenshotOverlayView::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    mouseExited();
}
