// The picture host's pointer handling: the edge under a point, and the gestures a press
// starts (move, edge resize, pan while zoomed in place), clicks, double clicks, scrolls,
// hover and right clicks, reported through the view's callbacks.
#include "platform/Screens.h"
#include "stickers/content/StickerPictureCanvas.h"
#include "stickers/input/StickerResizeCursors.h"
#include "stickers/input/StickerUserFocus.h"
#include "stickers/session/StickerSessionController.h"
#include "stickers/session/StickerWindowFrame.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <cmath>

QRectF StickerPictureCanvas::windowFrame() const {
    if (StickerWindowFrame* frame = session_.window())
        return frame->frame();
    return screens_.fromQt(QRectF(window()->geometry()));
}

void StickerPictureCanvas::moveWindowOrigin(const QPointF& origin) {
    if (StickerWindowFrame* frame = session_.window()) {
        frame->setFrame(QRectF(origin, frame->frame().size()));
        return;
    }
    const QRectF qt = screens_.toQt(QRectF(origin, QSizeF(window()->size())));
    window()->move(qRound(qt.x()), qRound(qt.y()));
}

void StickerPictureCanvas::popCursor() {
    if (!pushedCursor_)
        return;
    QGuiApplication::restoreOverrideCursor();
    pushedCursor_ = false;
}

void StickerPictureCanvas::clearGesture() {
    dragStartScreenLocation_.reset();
    dragStartWindowOrigin_.reset();
    lastPanScreenLocation_.reset();
    resizeStart_.reset();
}

void StickerPictureCanvas::updateResizeCursor(const QPointF& position) {
    if (!windowFrame().contains(screens_.fromQt(QPointF(QCursor::pos()))))
        return;
    if (const auto edge = resizeEdgeAt(position))
        setCursor(StickerResizeCursors::shapeFor(*edge));
    else
        setCursor(Qt::ArrowCursor);
}

void StickerPictureCanvas::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    if (onHoverChanged)
        onHoverChanged(true);
}

void StickerPictureCanvas::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    if (onHoverChanged)
        onHoverChanged(false);
}

void StickerPictureCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        StickerUserFocus::activateWindowOf(this);
        if (onRightClick)
            onRightClick(event->globalPosition().toPoint());
        event->accept();
        return;
    }
    // Live Text takes the pointer while its selection is on.
    if (event->button() != Qt::LeftButton || isSelectingImageText_) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    StickerUserFocus::activateWindowOf(this);
    // A press never starts a gesture on top of an unfinished one's cursor.
    popCursor();
    clearGesture();
    const QPointF screenLocation = screens_.fromQt(event->globalPosition());
    if (const auto edge = resizeEdgeAt(event->position())) {
        resizeStart_ = ResizeStart{*edge, windowFrame(), screenLocation};
        QGuiApplication::setOverrideCursor(QCursor(StickerResizeCursors::shapeFor(*edge)));
    } else {
        dragStartScreenLocation_ = screenLocation;
        dragStartWindowOrigin_ = windowFrame().topLeft();
        didDragWindowSinceMouseDown_ = false;
        if (onDragStarted)
            onDragStarted();
        QGuiApplication::setOverrideCursor(QCursor(Qt::ClosedHandCursor));
    }
    pushedCursor_ = true;
}

void StickerPictureCanvas::mouseMoveEvent(QMouseEvent* event) {
    const QPointF p = screens_.fromQt(event->globalPosition());
    if (resizeStart_) {
        if (onResizeEdge)
            onResizeEdge(resizeStart_->windowFrame, resizeStart_->edge, resizeStart_->screenLocation, p);
        event->accept();
        return;
    }
    if (dragStartScreenLocation_ && dragStartWindowOrigin_) {
        const QPointF s = *dragStartScreenLocation_;
        if (std::abs(p.x() - s.x()) > clickSlop || std::abs(p.y() - s.y()) > clickSlop)
            didDragWindowSinceMouseDown_ = true;
        if (!viewportUnitRect_) {
            moveWindowOrigin(*dragStartWindowOrigin_ + (p - s));
        } else {
            const QPointF last = lastPanScreenLocation_.value_or(s);
            if (onPan)
                onPan(p - last);
            lastPanScreenLocation_ = p;
        }
        event->accept();
        return;
    }
    if (event->buttons() != Qt::NoButton) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    if (onPointerMoved)
        onPointerMoved(topCloseness(event->position().y(), height()));
    if (!isSelectingImageText_)
        updateResizeCursor(event->position());
}

void StickerPictureCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    if (!dragStartScreenLocation_ && !dragStartWindowOrigin_ && !resizeStart_)
        return;
    const bool click = dragStartScreenLocation_ && !didDragWindowSinceMouseDown_ && !resizeStart_;
    clearGesture();
    popCursor();
    if (click && onToggleVideoPlayback)
        onToggleVideoPlayback();
}

void StickerPictureCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || isSelectingImageText_) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    event->accept();
    // Whatever the first click started ends here; the second starts nothing.
    clearGesture();
    popCursor();
    if (onDoubleClick)
        onDoubleClick();
}

void StickerPictureCanvas::wheelEvent(QWheelEvent* event) {
    const bool precise = !event->pixelDelta().isNull();
    const double delta =
        event->pixelDelta().y() != 0 ? double(event->pixelDelta().y()) : event->angleDelta().y() / 120.0;
    if (delta == 0) {
        event->ignore();
        return;
    }
    event->accept();
    if (onScroll)
        onScroll(delta, precise, screens_.fromQt(event->globalPosition()));
}

void StickerPictureCanvas::contextMenuEvent(QContextMenuEvent* event) {
    // Pointer menus come from the press; the menu key asks where the pointer is.
    event->accept();
    if (event->reason() == QContextMenuEvent::Keyboard && onRightClick)
        onRightClick(event->globalPos());
}
