#include "capture/screenshot/ScreenshotOverlayView.h"

#include "annotation/AnnotationTool.h"
#include "capture/screenshot/LoupeZoom.h"
#include "capture/screenshot/OverlayParts.h"
#include "editor/canvas/AnnotationCanvasView.h"
#include "editor/session/AnnotationEditorController.h"
#include "platform/AccessibilityTree.h"
#include "platform/KeyTable.h"
#include "platform/PlatformServices.h"
#include "platform/Screens.h"
#include "screen/RegionInfoBadgeView.h"
#include "screen/RegionSelectionChrome.h"
#include "shared/ui/AnnotationTooltip.h"

#include <QChildEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

namespace {

bool contains(const QWidget* widget, const QPointF& widgetPoint) {
    return widget && !widget->isHidden() && QRectF(widget->geometry()).contains(widgetPoint);
}

} // namespace

std::function<Qt::KeyboardModifiers()>& ScreenshotOverlayView::modifierQuery() {
    static std::function<Qt::KeyboardModifiers()> query;
    return query;
}

void ScreenshotOverlayView::setModifierQueryForTesting(std::function<Qt::KeyboardModifiers()> query) {
    modifierQuery() = std::move(query);
}

Qt::KeyboardModifiers ScreenshotOverlayView::heldModifiers() {
    if (const auto& query = modifierQuery())
        return query();
    return QGuiApplication::queryKeyboardModifiers();
}

ScreenshotOverlayView::ScreenshotOverlayView(const CaptureContext& context, QImage frozenImage, double scale,
                                             Mode mode, QWidget* parent)
    : QWidget(parent), context_(context), frozen_(std::move(frozenImage)), scale_(scale), mode_(mode) {
    makeParts();
    loupe().setLoupeZoom(LoupeZoom::load(context_.services.preferencesStore()));
    // The hot key that opened the session usually still holds Ctrl: element mode waits
    // until it has been released once.
    elements().setElementModeArmed(!commandHeld(heldModifiers()));
    // Each session learns afresh which application serves which process (once: a hung
    // program is not asked again on every move).
    context_.services.accessibilityTree().forgetApplications();
    // The controls on the overlay (its bars, the QR badges) show the context's tooltip.
    AnnotationTooltip::attach(this, context_.tooltip);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Single letters are keys here, never input-method composition.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    if (hasFrozenBitmap()) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        drawing().prepareDimmed();
    }
    refreshCursorRects();
}

ScreenshotOverlayView::~ScreenshotOverlayView() {
    elements().cancelRedetect();
    regionChrome().cancelScheduledHide();
    // The canvas, the toolbar and the chrome refer to the editor: they leave before it.
    const QList<QWidget*> children = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    completion().setCanvas(nullptr);
    regionChrome().forgetWidgets();
    toolbar().forgetWidgets();
    textCapture().forgetWidgets();
    hints().forgetWidgets();
    qDeleteAll(children);
    completion().releaseEditor();
}

void ScreenshotOverlayView::attachFrozen(const QImage& image) {
    if (hasFrozenBitmap() || image.isNull())
        return;
    frozen_ = image;
    drawing().prepareDimmed();
    // The picture now covers the whole display: nothing of the live screen shows through.
    setAttribute(Qt::WA_OpaquePaintEvent);
    update();
    if (auto commit = completion().takePendingCommit())
        commit();
}

ScreenshotOverlayView::HitTarget ScreenshotOverlayView::hitTest(const QPointF& p) const {
    if (selection_.phase() != Phase::annotating || !selection_.committedSelection())
        return HitTarget::ordinary;
    const QPointF widgetPoint = toWidget(p);
    if (contains(toolbar().toolbarContainer(), widgetPoint))
        return HitTarget::ordinary;
    if (contains(regionChrome().regionBadge(), widgetPoint))
        return HitTarget::badge;
    if (completion().editor() && completion().editor()->spacePanActive)
        return completion().editor()->session().allSelectedIDs().isEmpty() ? HitTarget::overlay
                                                                           : HitTarget::ordinary;
    const QRectF& selection = *selection_.committedSelection();
    if (gestures().radiusGripHit(selection, p) ||
        RegionSelectionChrome::handleHit(selection, p, OverlayMetrics::handleTolerance,
                                         OverlayMetrics::handleLeg, OverlayMetrics::handleInnerTolerance) ||
        composites().removeBadgeHit(p))
        return HitTarget::overlay;
    if (!completion().editor())
        return HitTarget::ordinary;
    if (completion().editor()->tool() != AnnotationTool::select || completion().editor()->selectedID() ||
        completion().editor()->ocrMode())
        return HitTarget::ordinary;
    if (!commandHeld(heldModifiers()) && selection.contains(p)) {
        const QPointF documentPoint((p.x() - selection.left()) * scale_,
                                    (selection.bottom() - p.y()) * scale_);
        const auto hit = completion().editor()->inputRouter().elementAt(documentPoint);
        return hit ? HitTarget::ordinary : HitTarget::overlay;
    }
    return HitTarget::ordinary;
}

void ScreenshotOverlayView::scheduleHintRefresh() {
    if (hintRefreshScheduled_)
        return;
    hintRefreshScheduled_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            hintRefreshScheduled_ = false;
            hints().updateHintPanel();
            emit hintRefreshed();
        },
        Qt::QueuedConnection);
}

void ScreenshotOverlayView::refreshCursorRects() {
    if (selection_.phase() == Phase::drawing)
        setCursor(Qt::CrossCursor);
    else
        unsetCursor();
    if (toolbar().toolbarContainer() && !toolbar().toolbarContainer()->isHidden())
        toolbar().toolbarContainer()->setCursor(Qt::ArrowCursor);
    if (regionChrome().regionBadge() && !regionChrome().regionBadge()->isHidden())
        regionChrome().regionBadge()->setCursor(Qt::ArrowCursor);
}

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
    return context_.services.screens().fromQt(QRectF(origin, QSizeF(size())));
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
    return viewPointFromGlobal(context_.services.screens().pointerLocation());
}

void ScreenshotOverlayView::redrawViewRect(const QRectF& viewRect) {
    if (viewRect.isEmpty())
        return;
    update(toWidget(viewRect).toAlignedRect());
}

void ScreenshotOverlayView::redrawGrown(const std::optional<QRectF>& viewRect) {
    if (viewRect)
        redrawViewRect(viewRect->adjusted(-OverlayMetrics::redrawMargin, -OverlayMetrics::redrawMargin,
                                          OverlayMetrics::redrawMargin, OverlayMetrics::redrawMargin));
}

bool ScreenshotOverlayView::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride &&
        keyboard().takeShortcutOverride(*static_cast<QKeyEvent*>(event)))
        return true;
    if (event->type() == QEvent::NativeGesture) {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture && gestures().magnify(gesture))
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
        keyboard().takeShortcutOverride(*static_cast<QKeyEvent*>(event)))
        return true;
    if (type == QEvent::KeyPress && watched->parent() == this &&
        keyboard().wasTakenAsKeyEquivalent(*static_cast<QKeyEvent*>(event)))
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
            windows().mouseMoved(fromWidget(local), mouse->modifiers());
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
    drawing().draw(painter, QRectF(event->rect()));
}

void ScreenshotOverlayView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    regionChrome().layoutRegionBadge(false);
    scheduleHintRefresh();
}

void ScreenshotOverlayView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange)
        scheduleHintRefresh();
}

void ScreenshotOverlayView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton)
        gestures().rightMouseDown(event);
    else if (event->button() == Qt::LeftButton)
        gestures().mousePress(event);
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
    if (const auto warp = keyboard().takePendingWarp())
        if (event->globalPosition().toPoint() == *warp)
            return;
    if (event->buttons().testFlag(Qt::LeftButton))
        gestures().mouseMove(event);
    else
        windows().mouseMoved(fromWidget(event->position()), event->modifiers());
}

void ScreenshotOverlayView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        gestures().mouseRelease(event);
    else
        QWidget::mouseReleaseEvent(event);
}

void ScreenshotOverlayView::wheelEvent(QWheelEvent* event) {
    if (!gestures().scrollWheel(event))
        QWidget::wheelEvent(event);
}

void ScreenshotOverlayView::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    windows().mouseExited();
}

void ScreenshotOverlayView::keyPressEvent(QKeyEvent* event) {
    if (keyboard().wasTakenAsKeyEquivalent(*event)) {
        event->accept();
        return;
    }
    // A press that came without its ShortcutOverride (sent straight to the view).
    if (keyboard().performKeyEquivalent(*event)) {
        event->accept();
        return;
    }
    const auto key = KeyTable::keyboardEvent(*event);
    if (key && key->type == KeyboardEvent::Type::flagsChanged) {
        keyboard().flagsChanged(key->modifierFlags);
        QWidget::keyPressEvent(event);
        return;
    }
    if (keyboard().keyDown(*event))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

void ScreenshotOverlayView::keyReleaseEvent(QKeyEvent* event) {
    const auto key = KeyTable::keyboardEvent(*event);
    if (key && key->type == KeyboardEvent::Type::flagsChanged && !event->isAutoRepeat())
        keyboard().flagsChanged(key->modifierFlags);
    QWidget::keyReleaseEvent(event);
}
