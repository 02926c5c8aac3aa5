#include "app/delegate/QuitKeyFilter.h"

#include "platform/KeyTable.h"
#include "platform/KeyboardEvent.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QWidget>
#include <utility>

QuitKeyFilter::QuitKeyFilter(StatusMenuEntry item, std::function<void(const StatusMenuEntry&)> run,
                             QObject* parent)
    : QObject(parent), item_(std::move(item)), run_(std::move(run)) {}

bool QuitKeyFilter::matches(const QKeyEvent& event) const {
    if (!item_.key || event.type() != QEvent::KeyPress || event.isAutoRepeat())
        return false;
    const std::optional<KeyboardEvent> key = KeyTable::keyboardEvent(event);
    if (!key || key->type != KeyboardEvent::Type::keyDown)
        return false;
    const quint64 held = key->modifierFlags.rawValue & ModifierFlags::heldModifiersMask;
    return key->keyCode == item_.key->virtualKey &&
           held == (item_.key->modifiers.rawValue & ModifierFlags::heldModifiersMask);
}

bool QuitKeyFilter::isFullScreenOverlay(const QWidget& window) {
    if (!window.windowFlags().testFlag(Qt::X11BypassWindowManagerHint))
        return false;
    const QScreen* screen = window.screen();
    return screen && window.geometry().contains(screen->geometry());
}

bool QuitKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    // A press goes to the focused widget and then up through its parents while each
    // ignores it; it reaches the window itself only when nothing inside took it.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    const auto* window = static_cast<QWidget*>(watched);
    if (!window->isWindow() || !matches(*static_cast<QKeyEvent*>(event)))
        return false;
    if (isFullScreenOverlay(*window) || QApplication::activeModalWidget())
        return false;
    event->accept();
    if (run_)
        run_(item_);
    return true;
}
