#include "stickers/chrome/StickerChromeHost.h"

#include "stickers/chrome/StickerChromeIconButtonView.h"
#include "stickers/chrome/StickerChromeSlider.h"
#include "stickers/panel/StickerPanel.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWindow>

StickerChromeHost::StickerChromeHost(QWidget* rootView, QWidget* parent)
    : QWidget(parent), rootView_(rootView) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (rootView_)
        layout->addWidget(rootView_);
    setCursor(Qt::OpenHandCursor);
    setAttribute(Qt::WA_TranslucentBackground);
}

StickerChromeHost::~StickerChromeHost() {
    if (dragStartScreenLocation_)
        QGuiApplication::restoreOverrideCursor();
}

QSizeF StickerChromeHost::fittingSize() {
    if (!rootView_)
        return {};
    if (QLayout* inner = rootView_->layout()) {
        inner->invalidate();
        inner->activate();
    }
    layout()->invalidate();
    layout()->activate();
    return QSizeF(rootView_->sizeHint());
}

void StickerChromeHost::setStickerWindow(StickerPanel* window) {
    stickerWindow_ = window;
}

bool StickerChromeHost::isControlAt(const QPoint& point) const {
    for (QWidget* hit = childAt(point); hit && hit != this; hit = hit->parentWidget()) {
        if (qobject_cast<StickerChromeIconButtonView*>(hit) || qobject_cast<StickerChromeSlider*>(hit))
            return true;
    }
    return false;
}

void StickerChromeHost::watch(QWindow* window) {
    if (window)
        window->installEventFilter(this);
}

bool StickerChromeHost::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Enter:
        if (!hovering_) {
            hovering_ = true;
            if (onHoverChanged)
                onHoverChanged(true);
        }
        break;
    case QEvent::Leave:
        if (hovering_) {
            hovering_ = false;
            if (onHoverChanged)
                onHoverChanged(false);
        }
        break;
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (dragStartScreenLocation_)
            return drag(mouse->globalPosition());
        if (onPointerMoved)
            onPointerMoved();
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The place in the window as the X server gave it: the window's own idea of where it
        // is lags behind while the window manager moves it.
        if (mouse->button() == Qt::LeftButton)
            return press(QPointF(mapFrom(window(), mouse->position().toPoint())), mouse->globalPosition());
        break;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            release();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

bool StickerChromeHost::press(const QPointF& local, const QPointF& global) {
    const QPoint point = local.toPoint();
    if (!rect().contains(point) || isControlAt(point) || !stickerWindow_)
        return false;
    // A press on the chrome is the user acting on the sticker: it may take the keyboard.
    stickerWindow_->allowUserInitiatedFocus();
    stickerWindow_->activateInFront();
    dragStartScreenLocation_ = global;
    dragStartWindowOrigin_ = stickerWindow_->frame().topLeft();
    if (onDragStateChanged)
        onDragStateChanged(true);
    QGuiApplication::setOverrideCursor(Qt::ClosedHandCursor);
    return true;
}

bool StickerChromeHost::drag(const QPointF& global) {
    if (!stickerWindow_ || !dragStartWindowOrigin_)
        return false;
    // Qt's global coordinates grow downwards, the sticker's upwards.
    const QPointF delta = global - *dragStartScreenLocation_;
    stickerWindow_->setFrameOrigin(*dragStartWindowOrigin_ + QPointF(delta.x(), -delta.y()));
    if (onPointerMoved)
        onPointerMoved();
    return true;
}

void StickerChromeHost::release() {
    if (!dragStartScreenLocation_)
        return;
    dragStartScreenLocation_.reset();
    dragStartWindowOrigin_.reset();
    if (onDragStateChanged)
        onDragStateChanged(false);
    QGuiApplication::restoreOverrideCursor();
}
