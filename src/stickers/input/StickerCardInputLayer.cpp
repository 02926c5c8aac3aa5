#include "stickers/input/StickerCardInputLayer.h"

#include "platform/Screens.h"
#include "shared/ui/ClickCounter.h"
#include "stickers/input/StickerCardHitTesting.h"
#include "stickers/input/StickerResizeCursors.h"
#include "stickers/input/StickerUserFocus.h"
#include "stickers/panel/StickerPanel.h"

#include <QMouseEvent>
#include <QRegion>
#include <cmath>

StickerCardInputLayer::StickerCardInputLayer(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setCursor(idleCursor);
}

void StickerCardInputLayer::setReservedBottom(double height) {
    if (height == reservedBottom_)
        return;
    reservedBottom_ = height;
    updateMask();
}

QPointF StickerCardInputLayer::layerPoint(const QPointF& widgetPoint) const {
    const double pixel = 1.0 / std::max(1.0, devicePixelRatioF());
    return {widgetPoint.x(), height() - widgetPoint.y() - pixel};
}

std::optional<StickerResizeEdge> StickerCardInputLayer::edgeAt(const QPointF& layerPoint) const {
    return StickerCardEdgeHitTester::edge(QRectF(0, 0, width(), height()), layerPoint,
                                          StickerCardEdgeHitTester::threshold,
                                          StickerCardEdgeHitTester::cornerSize);
}

bool StickerCardInputLayer::takesPointAt(const QPointF& layerPoint) const {
    const QRectF bounds(0, 0, width(), height());
    return isVisible() && bounds.contains(layerPoint) &&
           !StickerCardHitPolicy::yieldsToContent(layerPoint, bounds, reservedBottom_);
}

void StickerCardInputLayer::updateMask() {
    // The points the content below takes are cut out of the layer, so that Qt delivers
    // them to the widget beneath: rows of the reserved band, less their edge parts.
    if (reservedBottom_ <= 0 || width() <= 0 || height() <= 0) {
        clearMask();
        return;
    }
    QRegion region(rect());
    for (int row = 0; row < height(); ++row) {
        const double y = layerPoint(QPointF(0, row)).y();
        if (y > reservedBottom_)
            continue;
        int start = -1;
        for (int x = 0; x <= width(); ++x) {
            const bool yields =
                x < width() && StickerCardHitPolicy::yieldsToContent(
                                   QPointF(x, y), QRectF(0, 0, width(), height()), reservedBottom_);
            if (yields && start < 0)
                start = x;
            if (!yields && start >= 0) {
                region -= QRegion(start, row, x - start, 1);
                start = -1;
            }
        }
    }
    setMask(region);
}

void StickerCardInputLayer::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateMask();
}

void StickerCardInputLayer::enterEvent(QEnterEvent*) {
    if (onHoverChanged)
        onHoverChanged(true);
}

void StickerCardInputLayer::leaveEvent(QEvent*) {
    if (onHoverChanged)
        onHoverChanged(false);
}

QPointF StickerCardInputLayer::screenPoint(const QMouseEvent* event) const {
    const QPointF global = event->globalPosition();
    return screens ? screens->fromQt(global) : QPointF(global.x(), -global.y());
}

void StickerCardInputLayer::openKeyGate() {
    StickerUserFocus::activateWindowOf(this);
}

void StickerCardInputLayer::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) {
        event->accept();
        if (resizeStart_) {
            setCursor(StickerResizeCursors::shapeFor(resizeStart_->edge));
            if (onResizeEdge)
                onResizeEdge(resizeStart_->frame, resizeStart_->edge, resizeStart_->screen,
                             screenPoint(event));
            return;
        }
        auto* panel = qobject_cast<StickerPanel*>(window());
        if (moveStart_ && panel) {
            const QPointF delta = screenPoint(event) - moveStart_->screen;
            if (std::hypot(delta.x(), delta.y()) > dragThreshold)
                didDrag_ = true;
            // The window follows even a move below the threshold.
            panel->setFrameOrigin(moveStart_->origin + delta);
        }
        return;
    }
    if (onPointerMoved)
        onPointerMoved();
    if (!resizeStart_) {
        const auto edge = edgeAt(layerPoint(event->position()));
        setCursor(edge ? QCursor(StickerResizeCursors::shapeFor(*edge)) : idleCursor);
    }
}

void StickerCardInputLayer::leftPress(QMouseEvent* event, int clickCount) {
    openKeyGate();
    didDrag_ = false;
    pressClickCount_ = clickCount;
    auto* panel = qobject_cast<StickerPanel*>(window());
    if (const auto edge = edgeAt(layerPoint(event->position()))) {
        resizeStart_ = ResizeStart{*edge, panel ? panel->frame() : QRectF(), screenPoint(event)};
        setCursor(StickerResizeCursors::shapeFor(*edge));
        return;
    }
    if (clickCount < 2) {
        moveStart_ = MoveStart{screenPoint(event), panel ? panel->frame().topLeft() : QPointF()};
        setCursor(Qt::ClosedHandCursor);
        return;
    }
    if (onDoubleClick)
        onDoubleClick();
}

void StickerCardInputLayer::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() == Qt::LeftButton) {
        // Qt names only double clicks; a third press of a run is a press of its own.
        leftPress(event, clickCounter_.press(event->globalPosition(), event->timestamp() / 1000.0));
    } else if (event->button() == Qt::RightButton) {
        openKeyGate();
        if (onRightClick)
            onRightClick(event);
    } else {
        event->ignore();
    }
}

void StickerCardInputLayer::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() == Qt::LeftButton)
        leftPress(event,
                  std::max(2, clickCounter_.press(event->globalPosition(), event->timestamp() / 1000.0)));
    else
        mousePressEvent(event);
}

void StickerCardInputLayer::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    const bool wasResizing = resizeStart_.has_value();
    resizeStart_.reset();
    moveStart_.reset();
    setCursor(idleCursor);
    if (wasResizing || didDrag_ || pressClickCount_ != 1)
        return;
    if (onClick)
        onClick();
    if (onClickAt)
        onClickAt(layerPoint(event->position()));
}

StickerCardInputLayer* StickerCardInteractionOverlay::makeView(QWidget* parent) const {
    auto* view = new StickerCardInputLayer(parent);
    apply(*view);
    return view;
}

void StickerCardInteractionOverlay::apply(StickerCardInputLayer& view) const {
    view.idleCursor = idleCursor;
    view.onResizeEdge = onResizeEdge;
    view.onHoverChanged = onHoverChanged;
    view.onPointerMoved = onPointerMoved;
    view.onRightClick = onRightClick;
    view.onClick = onClick;
    view.onClickAt = onClickAt;
    view.onDoubleClick = onDoubleClick;
    view.setReservedBottom(reservedBottom);
    view.screens = screens;
    if (!view.resizingEdge() && !view.isMoving())
        view.setCursor(idleCursor);
}
