#include "platform/linux/XcbWindowServer.h"

#include "platform/linux/XcbPixels.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QSet>
#include <QThreadPool>
#include <poll.h>
#include <unistd.h>
#include <xcb/composite.h>
#include <xcb/damage.h>
#include <xcb/res.h>

namespace {

QList<quint32> cardinals(xcb_connection_t* c, xcb_get_property_cookie_t cookie) {
    QList<quint32> values;
    auto reply = xcbReply(xcb_get_property_reply(c, cookie, nullptr));
    if (!reply || reply->format != 32)
        return values;
    const auto* data = static_cast<const quint32*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    for (int i = 0; i < count; ++i)
        values.append(data[i]);
    return values;
}

xcb_get_property_cookie_t property(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name,
                                   xcb_atom_t type) {
    return xcb_get_property(c, 0, window, name, type, 0, 1024);
}

std::optional<QByteArray> text(xcb_connection_t* c, xcb_get_property_cookie_t cookie) {
    auto reply = xcbReply(xcb_get_property_reply(c, cookie, nullptr));
    if (!reply || reply->format != 8 || reply->type == XCB_ATOM_NONE)
        return std::nullopt;
    const auto* data = static_cast<const char*>(xcb_get_property_value(reply.get()));
    QByteArray value(data, xcb_get_property_value_length(reply.get()));
    // Some clients count the terminating zero in.
    while (value.endsWith('\0'))
        value.chop(1);
    return value;
}

// Whether WM_CLIENT_MACHINE names this machine, by its full name or its first label.
bool isThisMachine(const QByteArray& machine) {
    char buffer[256] = {};
    if (gethostname(buffer, sizeof buffer - 1) != 0)
        return false;
    const QByteArray here = QByteArray(buffer).toLower();
    const QByteArray there = machine.toLower();
    return there == here || there.split('.').first() == here.split('.').first();
}

// Makes sure our own unmaps and maps have reached the server before we look at it.
void syncQtConnection() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app)
        return;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t* c = x11->connection();
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

} // namespace

XcbWindowServer::XcbWindowServer() {
    if (!layout_.unavailableReason().isEmpty())
        return;
    xcb_connection_t* c = layout_.connection();
    auto composite =
        xcbReply(xcb_composite_query_version_reply(c, xcb_composite_query_version(c, 0, 2), nullptr));
    composite_ = composite && (composite->major_version > 0 || composite->minor_version >= 2);
    auto damage = xcbReply(xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), nullptr));
    damage_ = damage != nullptr;
    const xcb_query_extension_reply_t* res = xcb_get_extension_data(c, &xcb_res_id);
    if (res && res->present) {
        auto version = xcbReply(xcb_res_query_version_reply(c, xcb_res_query_version(c, 1, 2), nullptr));
        resources_ = version && (version->server_major > 1 ||
                                 (version->server_major == 1 && version->server_minor >= 2));
    }
}

QString XcbWindowServer::unavailableReason() const {
    return layout_.unavailableReason();
}

xcb_atom_t XcbWindowServer::atom(const char* name) {
    QMutexLocker lock(&atomsMutex_);
    const QByteArray key(name);
    if (auto it = atoms_.constFind(key); it != atoms_.constEnd())
        return *it;
    xcb_connection_t* c = layout_.connection();
    auto reply =
        xcbReply(xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(key.size()), name), nullptr));
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    atoms_.insert(key, value);
    return value;
}

std::optional<qint64> XcbWindowServer::ownerWithoutPID(xcb_window_t window) {
    xcb_connection_t* c = layout_.connection();
    const xcb_atom_t pidAtom = atom("_NET_WM_PID");
    auto leaderCookie = property(c, window, atom("WM_CLIENT_LEADER"), XCB_ATOM_WINDOW);
    auto machineCookie = property(c, window, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING);
    const QList<quint32> leader = cardinals(c, leaderCookie);
    const std::optional<QByteArray> machine = text(c, machineCookie);
    if (!leader.isEmpty() && leader.first() != window) {
        const QList<quint32> pid = cardinals(c, property(c, leader.first(), pidAtom, XCB_ATOM_CARDINAL));
        if (!pid.isEmpty() && pid.first() > 0)
            return pid.first();
    }
    // The server knows the process only of a client on its own machine; a window that says it
    // comes from another one reaches the server through a forwarder whose process is not its.
    if (!resources_ || (machine && !machine->isEmpty() && !isThisMachine(*machine)))
        return std::nullopt;
    xcb_res_client_id_spec_t spec{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    auto ids = xcbReply(xcb_res_query_client_ids_reply(c, xcb_res_query_client_ids(c, 1, &spec), nullptr));
    if (!ids)
        return std::nullopt;
    for (auto it = xcb_res_query_client_ids_ids_iterator(ids.get()); it.rem;
         xcb_res_client_id_value_next(&it)) {
        if (!(it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) ||
            xcb_res_client_id_value_value_length(it.data) < 1)
            continue;
        const quint32 pid = *xcb_res_client_id_value_value(it.data);
        if (pid > 0)
            return pid;
    }
    return std::nullopt;
}

QList<WindowListEntry> XcbWindowServer::windowList() {
    QList<WindowListEntry> result;
    if (!isAvailable())
        return result;
    xcb_connection_t* c = layout_.connection();
    const xcb_window_t root = layout_.root();
    const xcb_atom_t stackingAtom = atom("_NET_CLIENT_LIST_STACKING");
    const xcb_atom_t pidAtom = atom("_NET_WM_PID");
    const xcb_atom_t typeAtom = atom("_NET_WM_WINDOW_TYPE");
    const xcb_atom_t stateAtom = atom("_NET_WM_STATE");
    const xcb_atom_t opacityAtom = atom("_NET_WM_WINDOW_OPACITY");
    const QHash<xcb_atom_t, qint64> typeLevels = {
        {atom("_NET_WM_WINDOW_TYPE_DESKTOP"), WindowLevels::desktop},
        {atom("_NET_WM_WINDOW_TYPE_DOCK"), WindowLevels::dock},
        {atom("_NET_WM_WINDOW_TYPE_NOTIFICATION"), WindowLevels::notification},
        {atom("_NET_WM_WINDOW_TYPE_UTILITY"), WindowLevels::floating},
        {atom("_NET_WM_WINDOW_TYPE_TOOLBAR"), WindowLevels::floating},
        {atom("_NET_WM_WINDOW_TYPE_SPLASH"), WindowLevels::floating},
        {atom("_NET_WM_WINDOW_TYPE_MENU"), WindowLevels::popUpMenu},
        {atom("_NET_WM_WINDOW_TYPE_POPUP_MENU"), WindowLevels::popUpMenu},
        {atom("_NET_WM_WINDOW_TYPE_DROPDOWN_MENU"), WindowLevels::popUpMenu},
        {atom("_NET_WM_WINDOW_TYPE_TOOLTIP"), WindowLevels::popUpMenu},
        {atom("_NET_WM_WINDOW_TYPE_COMBO"), WindowLevels::popUpMenu},
        {atom("_NET_WM_WINDOW_TYPE_DND"), WindowLevels::popUpMenu},
    };
    const xcb_atom_t aboveAtom = atom("_NET_WM_STATE_ABOVE");
    const xcb_atom_t hiddenAtom = atom("_NET_WM_STATE_HIDDEN");

    // The managed windows; the window manager stacks their frames among the root's children.
    const QList<quint32> clients = cardinals(c, property(c, root, stackingAtom, XCB_ATOM_WINDOW));
    QHash<xcb_window_t, xcb_window_t> clientOfTopLevel;
    for (quint32 client : clients)
        if (auto top = layout_.topLevelOf(client))
            clientOfTopLevel.insert(top->window, client);

    auto tree = xcbReply(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr));
    if (!tree)
        return result;
    const QRect rootRect(0, 0, layout_.screen()->width_in_pixels, layout_.screen()->height_in_pixels);
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    // Bottom to top; the list is built front to back.
    for (int i = count - 1; i >= 0; --i) {
        const xcb_window_t child = children[i];
        auto attributes =
            xcbReply(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, child), nullptr));
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE ||
            attributes->_class == XCB_WINDOW_CLASS_INPUT_ONLY)
            continue;
        xcb_window_t window = child;
        if (!attributes->override_redirect) {
            if (auto it = clientOfTopLevel.constFind(child); it != clientOfTopLevel.constEnd())
                window = *it;
            else if (!clients.isEmpty())
                continue; // the window manager's own windows
        }
        auto pidCookie = property(c, window, pidAtom, XCB_ATOM_CARDINAL);
        auto typeCookie = property(c, window, typeAtom, XCB_ATOM_ATOM);
        auto stateCookie = property(c, window, stateAtom, XCB_ATOM_ATOM);
        auto opacityCookie = property(c, window, opacityAtom, XCB_ATOM_CARDINAL);
        auto frameOpacityCookie = property(c, child, opacityAtom, XCB_ATOM_CARDINAL);
        auto geometryCookie = xcb_get_geometry(c, window);
        auto translateCookie = xcb_translate_coordinates(c, window, root, 0, 0);

        WindowListEntry entry;
        entry.number = window;
        const QList<quint32> pid = cardinals(c, pidCookie);
        if (!pid.isEmpty())
            entry.ownerPID = pid.first();
        else
            entry.ownerPID = ownerWithoutPID(window);
        qint64 level = attributes->override_redirect ? WindowLevels::popUpMenu : WindowLevels::normal;
        for (quint32 type : cardinals(c, typeCookie)) {
            if (auto it = typeLevels.constFind(type); it != typeLevels.constEnd()) {
                level = *it;
                break;
            }
        }
        bool hidden = false;
        for (quint32 state : cardinals(c, stateCookie)) {
            if (state == aboveAtom && level == WindowLevels::normal)
                level = WindowLevels::floating;
            hidden = hidden || state == hiddenAtom;
        }
        entry.layer = level;
        QList<quint32> opacity = cardinals(c, opacityCookie);
        const QList<quint32> frameOpacity = cardinals(c, frameOpacityCookie);
        if (opacity.isEmpty())
            opacity = frameOpacity;
        if (!opacity.isEmpty())
            entry.alpha = double(opacity.first()) / double(0xffffffffu);
        auto geometry = xcbReply(xcb_get_geometry_reply(c, geometryCookie, nullptr));
        auto translated = xcbReply(xcb_translate_coordinates_reply(c, translateCookie, nullptr));
        if (geometry && translated) {
            const QRect onRoot(translated->dst_x, translated->dst_y, geometry->width, geometry->height);
            // Mapped but wholly off the screen shows nothing: window managers keep such
            // windows (openbox's check window at -100,-100) and none of them is an open menu.
            if (!onRoot.intersects(rootRect))
                continue;
            entry.bounds = layout_.toDisplayPoints(onRoot);
        }
        if (!hidden)
            result.append(entry);
    }
    return result;
}

QImage XcbWindowServer::windowImage(quint32 windowNumber) {
    if (!isAvailable() || !composite_)
        return {};
    xcb_connection_t* c = layout_.connection();
    const auto top = layout_.topLevelOf(windowNumber);
    auto geometry = xcbReply(xcb_get_geometry_reply(c, xcb_get_geometry(c, windowNumber), nullptr));
    if (!top || !geometry)
        return {};
    // The server keeps the pixels of a redirected top-level window (every window while a
    // compositing manager runs, windows with alpha always) in a pixmap of its own.
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    xcb_generic_error_t* error =
        xcb_request_check(c, xcb_composite_name_window_pixmap_checked(c, top->window, pixmap));
    if (error) {
        free(error);
        return {};
    }
    QImage image =
        XcbPixels::getImage(c, pixmap, QRect(top->offset, QSize(geometry->width, geometry->height)));
    xcb_free_pixmap(c, pixmap);
    xcb_flush(c);
    return image;
}

QImage XcbWindowServer::clientWindowImage(quint32 windowNumber) {
    if (!isAvailable())
        return {};
    xcb_connection_t* c = layout_.connection();
    auto geometry = xcbReply(xcb_get_geometry_reply(c, xcb_get_geometry(c, windowNumber), nullptr));
    auto translated = xcbReply(xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, windowNumber, layout_.root(), 0, 0), nullptr));
    if (!geometry || !translated)
        return {};
    // GetImage of a window fails for parts outside the root: read only the visible part.
    const QRect onRoot(translated->dst_x, translated->dst_y, geometry->width, geometry->height);
    const QRect rootRect(0, 0, layout_.screen()->width_in_pixels, layout_.screen()->height_in_pixels);
    const QRect visible = onRoot.intersected(rootRect).translated(-onRoot.topLeft());
    return XcbPixels::getImage(c, windowNumber, visible);
}

namespace {

// Returns once Damage on the root has been quiet for a frame's time, or at the deadline.
// Damage reports every change of the screen's pixels, so the repaint of what our hidden
// windows uncovered is over when the reports stop. Uses the connection's events: the
// connection must be one nobody else reads events from meanwhile.
void waitForQuietScreen(xcb_connection_t* c, xcb_window_t root, double timeoutSeconds) {
    QElapsedTimer clock;
    clock.start();
    const qint64 deadline = qint64(timeoutSeconds * 1000);
    const xcb_damage_damage_t damage = xcb_generate_id(c);
    xcb_damage_create(c, damage, root, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_damage_id);
    const uint8_t notify = extension ? uint8_t(extension->first_event + XCB_DAMAGE_NOTIFY) : 0;
    constexpr qint64 quietMs = 20;
    qint64 lastDamage = clock.elapsed();
    while (clock.elapsed() < deadline && clock.elapsed() - lastDamage < quietMs) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            if ((event->response_type & 0x7f) == notify) {
                lastDamage = clock.elapsed();
                xcb_damage_subtract(c, damage, XCB_NONE, XCB_NONE);
                xcb_flush(c);
            }
            free(event);
        }
        if (xcb_connection_has_error(c))
            return;
        pollfd descriptor{xcb_get_file_descriptor(c), POLLIN, 0};
        const qint64 left = std::min(deadline - clock.elapsed(), quietMs - (clock.elapsed() - lastDamage));
        if (left > 0)
            ::poll(&descriptor, 1, int(left));
    }
    xcb_damage_destroy(c, damage);
    xcb_flush(c);
}

} // namespace

void XcbWindowServer::waitForRepaint(double timeoutSeconds) {
    syncQtConnection();
    if (!isAvailable())
        return;
    xcb_connection_t* c = layout_.connection();
    if (!damage_) {
        free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        return;
    }
    waitForQuietScreen(c, layout_.root(), timeoutSeconds);
}

void XcbWindowServer::whenRepainted(double timeoutSeconds, std::function<void()> done) {
    // Our unmaps reach the server before the watch begins: a round trip with the server,
    // not with another program.
    syncQtConnection();
    const auto post = [done = std::move(done)] {
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, done, Qt::QueuedConnection);
    };
    if (!isAvailable() || !damage_) {
        post();
        return;
    }
    // A connection of its own, whose events nobody else reads.
    QThreadPool::globalInstance()->start([post, timeoutSeconds] {
        int screenNumber = 0;
        xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
        if (c && !xcb_connection_has_error(c)) {
            auto version =
                xcbReply(xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), nullptr));
            xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
            for (int i = 0; i < screenNumber && screens.rem; ++i)
                xcb_screen_next(&screens);
            if (version && screens.rem)
                waitForQuietScreen(c, screens.data->root, timeoutSeconds);
        }
        if (c)
            xcb_disconnect(c);
        post();
    });
}
