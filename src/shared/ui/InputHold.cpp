#include "shared/ui/InputHold.h"

#include <QCoreApplication>
#include <QEvent>

namespace {

bool isInput(QEvent::Type type) {
    switch (type) {
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

} // namespace

InputHold::InputHold(const QList<QWidget*>& widgets) {
    for (QWidget* widget : widgets)
        widgets_.append(widget);
    QCoreApplication::instance()->installEventFilter(this);
}

bool InputHold::eventFilter(QObject* watched, QEvent* event) {
    if (!isInput(event->type()) || !inHeldWindow(watched))
        return false;
    // An accepted override keeps a key from the shortcuts; its press then ends here too.
    event->accept();
    return true;
}

// Anything in a held widget's window: its views, canvas and toolbar, their shortcuts.
bool InputHold::inHeldWindow(const QObject* watched) const {
    for (const QObject* o = watched; o; o = o->parent())
        for (const QPointer<QWidget>& widget : widgets_)
            if (widget && o == widget->window())
                return true;
    return false;
}
