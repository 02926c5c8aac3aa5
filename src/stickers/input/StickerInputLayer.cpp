#include "stickers/input/StickerInputLayer.h"

#include "platform/Screens.h"
#include "stickers/input/StickerResizeCursors.h"
#include "stickers/input/StickerUserFocus.h"
#include "stickers/panel/StickerPanel.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <cmath>

namespace {

// Depth first, in child order; a scroll area is taken at once, without looking inside it.
QAbstractScrollArea* firstScrollArea(QWidget* root, const QWidget* skipped) {
    for (QObject* child : root->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || widget == skipped || widget->isWindow())
            continue;
        if (auto* area = qobject_cast<QAbstractScrollArea*>(widget))
            return area;
        if (QAbstractScrollArea* inner = firstScrollArea(widget, skipped))
            return inner;
    }
    return nullptr;
}

} // namespace

StickerInputLayer::StickerInputLayer(const Screens& screens, QWidget* parent)
    : QWidget(parent), screens_(screens) {
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
}

StickerInputLayer::~StickerInputLayer() {
    if (pushedCursor_)
        QGuiApplication::restoreOverrideCursor();
}

std::optional<StickerResizeEdge> StickerInputLayer::resizeEdgeAt(const QPointF& point) const {
    const QRectF bounds(QPointF(0, 0), QSizeF(size()));
    if (!bounds.adjusted(-edgeBand, -edgeBand, edgeBand, edgeBand).contains(point))
        return std::nullopt;
    // View coordinates run downwards: the top edge is y = 0.
    if (std::abs(point.x() - bounds.left()) <= edgeBand)
        return StickerResizeEdge::left;
    if (std::abs(point.x() - bounds.right()) <= edgeBand)
        return StickerResizeEdge::right;
    if (std::abs(point.y() - bounds.top()) <= edgeBand)
        return StickerResizeEdge::top;
    if (std::abs(point.y() - bounds.bottom()) <= edgeBand)
        return StickerResizeEdge::bottom;
    return std::nullopt;
}

QRectF StickerInputLayer::windowFrame() const {
    if (auto* panel = qobject_cast<StickerPanel*>(window()))
        return panel->frame();
    return screens_.fromQt(QRectF(window()->geometry()));
}

void StickerInputLayer::moveWindow(const QPointF& origin) {
    if (auto* panel = qobject_cast<StickerPanel*>(window())) {
        panel->setFrameOrigin(origin);
        return;
    }
    const QRectF qt = screens_.toQt(QRectF(origin, QSizeF(window()->size())));
    window()->move(qRound(qt.x()), qRound(qt.y()));
}

void StickerInputLayer::clearGesture() {
    dragStartScreenLocation_.reset();
    dragStartWindowOrigin_.reset();
    resizeStart_.reset();
}

void StickerInputLayer::requestWindowFocus() {
    StickerUserFocus::activateWindowOf(this);
}

void StickerInputLayer::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    if (onHoverChanged)
        onHoverChanged(true);
}

void StickerInputLayer::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    if (onHoverChanged)
        onHoverChanged(false);
}

void StickerInputLayer::mousePressEvent(QMouseEvent* event) {
    const QPointF screenLocation = screens_.fromQt(event->globalPosition());
    if (event->button() == Qt::RightButton) {
        requestWindowFocus();
        if (onRightClick)
            onRightClick(screenLocation);
        event->accept();
        return;
    }
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    requestWindowFocus();
    // A press that ends one gesture never starts the next on top of its cursor.
    if (pushedCursor_) {
        QGuiApplication::restoreOverrideCursor();
        pushedCursor_ = false;
    }
    clearGesture();
    if (const auto edge = resizeEdgeAt(event->position())) {
        resizeStart_ = ResizeStart{*edge, windowFrame(), screenLocation};
        QGuiApplication::setOverrideCursor(QCursor(StickerResizeCursors::shapeFor(*edge)));
    } else {
        dragStartScreenLocation_ = screenLocation;
        dragStartWindowOrigin_ = windowFrame().topLeft();
        QGuiApplication::setOverrideCursor(QCursor(Qt::ClosedHandCursor));
    }
    pushedCursor_ = true;
    event->accept();
}

void StickerInputLayer::mouseMoveEvent(QMouseEvent* event) {
    const QPointF screenLocation = screens_.fromQt(event->globalPosition());
    if (resizeStart_) {
        if (onResizeEdge)
            onResizeEdge(resizeStart_->windowFrame, resizeStart_->edge, resizeStart_->screenLocation,
                         screenLocation);
        event->accept();
        return;
    }
    if (dragStartScreenLocation_ && dragStartWindowOrigin_) {
        moveWindow(*dragStartWindowOrigin_ + (screenLocation - *dragStartScreenLocation_));
        event->accept();
        return;
    }
    if (event->buttons() != Qt::NoButton)
        return;
    if (onPointerMoved)
        onPointerMoved();
    // Only a side under the pointer changes the cursor; elsewhere it stays as it is.
    if (windowFrame().contains(screenLocation))
        if (const auto edge = resizeEdgeAt(event->position()))
            setCursor(StickerResizeCursors::shapeFor(*edge));
}

void StickerInputLayer::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const bool active = dragStartScreenLocation_ || dragStartWindowOrigin_ || resizeStart_;
    clearGesture();
    if (active && pushedCursor_) {
        QGuiApplication::restoreOverrideCursor();
        pushedCursor_ = false;
    }
    event->accept();
}

void StickerInputLayer::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // The first click's move ends here: a double click never moves the window.
    clearGesture();
    if (pushedCursor_) {
        QGuiApplication::restoreOverrideCursor();
        pushedCursor_ = false;
    }
    if (onDoubleClick)
        onDoubleClick();
    event->accept();
}

void StickerInputLayer::wheelEvent(QWheelEvent* event) {
    const bool precise = !event->pixelDelta().isNull();
    const double delta = precise ? event->pixelDelta().y() : event->angleDelta().y() / 120.0;
    if (delta == 0) {
        event->ignore();
        return;
    }
    event->accept();
    if (onScroll) {
        onScroll(delta, precise, screens_.fromQt(event->globalPosition()));
        return;
    }
    QAbstractScrollArea* area = firstScrollArea(window(), this);
    if (!area || !area->viewport())
        return;
    QWidget* target = area->viewport();
    QWheelEvent forwarded(target->mapFromGlobal(event->globalPosition()), event->globalPosition(),
                          event->pixelDelta(), event->angleDelta(), event->buttons(), event->modifiers(),
                          event->phase(), event->inverted(), event->source());
    QCoreApplication::sendEvent(target, &forwarded);
}
