#include "platform/linux/X11ActivationPolicy.h"

#include <QEvent>
#include <QGuiApplication>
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

} // namespace

void X11ActivationPolicy::becomeAccessory() {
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
        for (const xcb_atom_t wanted : {skipTaskbar, skipPager})
            if (std::find(atoms.begin(), atoms.end(), wanted) == atoms.end())
                atoms.push_back(wanted);
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                            static_cast<uint32_t>(atoms.size()), atoms.data());
    } else {
        // A mapped window belongs to the window manager, which changes its states on request.
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = id;
        message.type = state;
        message.data.data32[0] = 1; // add
        message.data.data32[1] = skipTaskbar;
        message.data.data32[2] = skipPager;
        message.data.data32[3] = 1; // from an application
        xcb_send_event(connection, 0, screen->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
    }
    xcb_flush(connection);
}
