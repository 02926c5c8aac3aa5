#include "shared/ui/ToolbarDragModifier.h"

#include <QApplication>
#include <QChildEvent>
#include <QMouseEvent>
#include <QWidget>
#include <cmath>

ToolbarDragModifier* ToolbarDragModifier::apply(QWidget* content, OnDrag onDrag,
                                                std::function<void()> onDragEnded) {
    if (!content || !onDrag)
        return nullptr;
    return new ToolbarDragModifier(content, std::move(onDrag), std::move(onDragEnded));
}

ToolbarDragModifier::ToolbarDragModifier(QWidget* content, OnDrag onDrag, std::function<void()> onDragEnded)
    : QObject(content), content_(content), onDrag_(std::move(onDrag)), onDragEnded_(std::move(onDragEnded)) {
    watch(content);
}

void ToolbarDragModifier::watch(QObject* object) {
    if (!object->isWidgetType())
        return;
    object->removeEventFilter(this);
    object->installEventFilter(this);
    for (QObject* child : object->children())
        watch(child);
}

void ToolbarDragModifier::cancelPress() {
    // A release far outside ends the control's press without a click.
    if (!pressed_)
        return;
    const QPointF outside(-1e6, -1e6);
    QMouseEvent release(QEvent::MouseButtonRelease, outside, outside, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    cancelling_ = true;
    QCoreApplication::sendEvent(pressed_, &release);
    cancelling_ = false;
}

bool ToolbarDragModifier::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ChildAdded) {
        watch(static_cast<QChildEvent*>(event)->child());
        return false;
    }
    if (cancelling_)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        // The same press travels up through the parents that ignore it; the first
        // (innermost) widget is the one holding it.
        if (tracking_ && mouse->timestamp() == pressTimestamp_)
            return false;
        tracking_ = true;
        dragging_ = false;
        pressTimestamp_ = mouse->timestamp();
        pressGlobal_ = mouse->globalPosition();
        pressed_ = qobject_cast<QWidget*>(watched);
        return false;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!tracking_ || !(mouse->buttons() & Qt::LeftButton))
            return false;
        const QPointF delta = mouse->globalPosition() - pressGlobal_;
        if (!dragging_) {
            if (std::hypot(delta.x(), delta.y()) < minimumDistance)
                return false;
            dragging_ = true;
            cancelPress();
        }
        onDrag_(QSizeF(delta.x(), delta.y()), isFirst_);
        isFirst_ = false;
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton || !tracking_)
            return false;
        tracking_ = false;
        if (!dragging_)
            return false;
        dragging_ = false;
        isFirst_ = true;
        if (onDragEnded_)
            onDragEnded_();
        return true;
    }
    default:
        return false;
    }
}
