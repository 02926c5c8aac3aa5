#include "platform/linux/X11ActivationPolicy.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>
#include <xcb/xcb.h>

namespace {

template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
    const Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection,
                              xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
                              nullptr),
        &std::free);
    return reply ? reply->atom : XCB_ATOM_NONE;
}

xcb_connection_t* x11Connection() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// Windows the window manager never lists: override-redirect menus, tooltips and panels.
bool isManagedTopLevel(const QWindow& window) {
    if (!window.isTopLevel())
        return false;
    const Qt::WindowFlags flags = window.flags();
    if (flags.testFlag(Qt::X11BypassWindowManagerHint))
        return false;
    const Qt::WindowType type = window.type();
    return type != Qt::Popup && type != Qt::ToolTip && type != Qt::Desktop;
}

// The X server's current time: the time stamp of a property change on a scratch window
// of a connection of our own, whose events no toolkit reads. 0 (CurrentTime) on failure.
xcb_timestamp_t serverTime() {
    using Connection = std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)>;
    const Connection connection(xcb_connect(nullptr, nullptr), &xcb_disconnect);
    if (xcb_connection_has_error(connection.get()))
        return XCB_CURRENT_TIME;
    xcb_connection_t* c = connection.get();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t window = xcb_generate_id(c);
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
    // Appending nothing changes nothing but still reports the change with its time.
    xcb_change_property(c, XCB_PROP_MODE_APPEND, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
    xcb_flush(c);
    xcb_timestamp_t time = XCB_CURRENT_TIME;
    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
        const Reply<xcb_generic_event_t> owned(event, &std::free);
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
            time = reinterpret_cast<xcb_property_notify_event_t*>(event)->time;
            break;
        }
    }
    xcb_destroy_window(c, window);
    xcb_flush(c);
    return time;
}

void sendActivation(xcb_connection_t* connection, xcb_window_t window, xcb_timestamp_t time) {
    const xcb_atom_t active = internAtom(connection, "_NET_ACTIVE_WINDOW");
    if (active == XCB_ATOM_NONE)
        return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = active;
    message.data.data32[0] = 2; // a pager's request: the user asked for this window
    message.data.data32[1] = time;
    message.data.data32[2] = XCB_NONE;
    xcb_send_event(connection, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(connection, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    xcb_flush(connection);
}

// Asks again once the window is exposed: a request that reached the window manager before
// it managed the window is dropped.
class ActivateWhenExposed final : public QObject {
public:
    explicit ActivateWhenExposed(QWindow* window) : QObject(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose) {
            auto* window = static_cast<QWindow*>(watched);
            if (window->isExposed()) {
                if (xcb_connection_t* connection = x11Connection())
                    sendActivation(connection, static_cast<xcb_window_t>(window->winId()), serverTime());
                window->requestActivate();
                deleteLater();
                window->removeEventFilter(this);
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

// The toolkit keeps the focus window it had when a window was hidden while the window
// manager moved the focus away, so when that window gets the focus again its widget is
// not made active. This takes the X focus arriving at a window brought to front as the
// activation it is.
class FocusInRepair final : public QAbstractNativeEventFilter {
public:
    static FocusInRepair& shared() {
        static FocusInRepair* repair = [] {
            auto* made = new FocusInRepair;
            QCoreApplication::instance()->installNativeEventFilter(made);
            return made;
        }();
        return *repair;
    }
    void watch(QWindow* window) {
        windows_.removeAll(nullptr);
        if (!windows_.contains(window))
            windows_.append(window);
    }
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_FOCUS_IN)
            return false;
        const auto* focus = reinterpret_cast<const xcb_focus_in_event_t*>(event);
        if (focus->detail == XCB_NOTIFY_DETAIL_POINTER || focus->mode == XCB_NOTIFY_MODE_GRAB ||
            focus->mode == XCB_NOTIFY_MODE_UNGRAB)
            return false;
        for (const QPointer<QWindow>& window : windows_) {
            if (!window || static_cast<xcb_window_t>(window->winId()) != focus->event)
                continue;
            // After the toolkit has handled the event itself.
            QMetaObject::invokeMethod(
                qApp,
                [window] {
                    QWidget* widget = window ? QWidget::find(window->winId()) : nullptr;
                    if (widget && widget->isVisible() && QGuiApplication::focusWindow() == window &&
                        QApplication::activeWindow() != widget)
                        QApplication::setActiveWindow(widget);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    QList<QPointer<QWindow>> windows_;
};

} // namespace

void X11ActivationPolicy::bringToFront(QWindow& window) {
    xcb_connection_t* connection = x11Connection();
    if (!connection || !window.handle())
        return;
    const auto id = static_cast<xcb_window_t>(window.winId());
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        FocusInRepair::shared().watch(&window);
    // The toolkit's map request goes first, so the window manager sees the window before the
    // request to activate it.
    xcb_flush(connection);
    const Reply<xcb_get_input_focus_reply_t> sync(
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr), &std::free);
    sendActivation(connection, id, serverTime());
    if (!window.isExposed() && !window.findChild<ActivateWhenExposed*>(QString(), Qt::FindDirectChildrenOnly))
        new ActivateWhenExposed(&window);
}

void X11ActivationPolicy::stayOutOfTaskbar() {
    if (accessory_)
        return;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    accessory_ = true;
    app->installEventFilter(this);
    // Windows already on screen follow the policy at once.
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (window->isVisible() && isManagedTopLevel(*window))
            keepOutOfTaskbar(*window);
}

bool X11ActivationPolicy::eventFilter(QObject* watched, QEvent* event) {
    // A window receives its show event before it is mapped, so the states travel with the mapping.
    if (event->type() == QEvent::Show && watched->isWindowType()) {
        auto* window = static_cast<QWindow*>(watched);
        if (isManagedTopLevel(*window))
            keepOutOfTaskbar(*window);
    }
    return QObject::eventFilter(watched, event);
}

void X11ActivationPolicy::keepOutOfTaskbar(QWindow& window) {
    xcb_connection_t* connection = x11Connection();
    if (!connection || !window.handle())
        return;
    const xcb_window_t id = static_cast<xcb_window_t>(window.winId());
    const xcb_atom_t state = internAtom(connection, "_NET_WM_STATE");
    const xcb_atom_t skipTaskbar = internAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    const xcb_atom_t skipPager = internAtom(connection, "_NET_WM_STATE_SKIP_PAGER");
    if (state == XCB_ATOM_NONE || skipTaskbar == XCB_ATOM_NONE || skipPager == XCB_ATOM_NONE)
        return;

    const Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, id), nullptr),
        &std::free);
    if (!attributes)
        return;

    if (attributes->map_state == XCB_MAP_STATE_UNMAPPED) {
        // The window manager reads the states when the window is mapped; keep the
        // states already there (the toolkit merges its own into them too).
        std::vector<xcb_atom_t> atoms;
        const Reply<xcb_get_property_reply_t> current(
            xcb_get_property_reply(
                connection, xcb_get_property(connection, 0, id, state, XCB_ATOM_ATOM, 0, 1024), nullptr),
            &std::free);
        if (current && current->format == 32 && current->type == XCB_ATOM_ATOM) {
            const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(current.get()));
            atoms.assign(values, values + xcb_get_property_value_length(current.get()) / 4);
        }
        std::vector<xcb_atom_t> wanted{skipTaskbar, skipPager};
        const bool everywhere = window.property(allDesktopsWindowProperty).toBool();
        const xcb_atom_t sticky = everywhere ? internAtom(connection, "_NET_WM_STATE_STICKY") : XCB_ATOM_NONE;
        if (sticky != XCB_ATOM_NONE)
            wanted.push_back(sticky);
        for (const xcb_atom_t atom : wanted)
            if (std::find(atoms.begin(), atoms.end(), atom) == atoms.end())
                atoms.push_back(atom);
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                            static_cast<uint32_t>(atoms.size()), atoms.data());
        // Every desktop: the desktop number 0xFFFFFFFF, beside the sticky state.
        if (const xcb_atom_t desktop = everywhere ? internAtom(connection, "_NET_WM_DESKTOP") : XCB_ATOM_NONE;
            desktop != XCB_ATOM_NONE) {
            const uint32_t all = 0xFFFFFFFF;
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, desktop, XCB_ATOM_CARDINAL, 32, 1,
                                &all);
        }
        xcb_flush(connection);
    } else {
        // A mapped window belongs to the window manager, which changes its states on request.
        askManagerToKeepOutOfTaskbar(window);
    }
}

namespace {

// Asks the window manager to add one or two states to a mapped window.
void askManagerToAddStates(QWindow& window, const char* first, const char* second) {
    xcb_connection_t* connection = x11Connection();
    if (!connection || !window.handle())
        return;
    const xcb_atom_t state = internAtom(connection, "_NET_WM_STATE");
    const xcb_atom_t one = internAtom(connection, first);
    const xcb_atom_t two = second ? internAtom(connection, second) : XCB_ATOM_NONE;
    if (state == XCB_ATOM_NONE || one == XCB_ATOM_NONE || (second && two == XCB_ATOM_NONE))
        return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window.winId());
    message.type = state;
    message.data.data32[0] = 1; // add
    message.data.data32[1] = one;
    message.data.data32[2] = two;
    message.data.data32[3] = 1; // from an application
    xcb_send_event(connection, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}

} // namespace

void X11ActivationPolicy::askManagerToKeepOutOfTaskbar(QWindow& window) {
    askManagerToAddStates(window, "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER");
}

void X11ActivationPolicy::askManagerToKeepAbove(QWindow& window) {
    askManagerToAddStates(window, "_NET_WM_STATE_ABOVE", nullptr);
}
