#include "platform/linux/XcbDisplayLayout.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cstdlib>
#include <xcb/randr.h>

XcbDisplayLayout::XcbDisplayLayout() {
    if (!std::getenv("DISPLAY")) {
        reason_ = QStringLiteral("no X display (DISPLAY is not set)");
        return;
    }
    int screenNumber = 0;
    connection_ = xcb_connect(nullptr, &screenNumber);
    if (!connection_ || xcb_connection_has_error(connection_)) {
        reason_ = QStringLiteral("cannot connect to the X display");
        return;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    if (!it.rem) {
        reason_ = QStringLiteral("the X display has no screen");
        return;
    }
    screen_ = it.data;
    root_ = screen_->root;
    randr_ = randrLevel(connection_);
}

XcbDisplayLayout::~XcbDisplayLayout() {
    if (connection_)
        xcb_disconnect(connection_);
}

XcbRandrLevel XcbDisplayLayout::randrLevel(xcb_connection_t* connection) {
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_randr_id);
    if (!extension || !extension->present)
        return XcbRandrLevel::none;
    auto version = xcbReply(xcb_randr_query_version_reply(
        connection, xcb_randr_query_version(connection, XCB_RANDR_MAJOR_VERSION, XCB_RANDR_MINOR_VERSION),
        nullptr));
    if (!version)
        return XcbRandrLevel::none;
    if (version->major_version > 1 || version->minor_version >= 5)
        return XcbRandrLevel::monitors;
    return version->minor_version >= 3 ? XcbRandrLevel::outputs : XcbRandrLevel::none;
}

namespace {

// Primary first; without one marked, the first listed stands first, as Qt makes it primary.
QList<XcbDisplay> primaryFirst(QList<XcbDisplay> displays) {
    const auto primary =
        std::find_if(displays.begin(), displays.end(), [](const XcbDisplay& d) { return d.primary; });
    if (primary != displays.end()) {
        const XcbDisplay chosen = *primary;
        displays.erase(primary);
        displays.prepend(chosen);
    }
    for (qsizetype i = 0; i < displays.size(); ++i)
        displays[i].primary = i == 0;
    return displays;
}

QList<XcbDisplay> readMonitors(xcb_connection_t* connection, xcb_window_t root) {
    auto reply = xcbReply(
        xcb_randr_get_monitors_reply(connection, xcb_randr_get_monitors(connection, root, 1), nullptr));
    if (!reply)
        return {};
    // The names in one round trip.
    QList<xcb_atom_t> atoms;
    for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem;
         xcb_randr_monitor_info_next(&it))
        atoms.append(it.data->name);
    QList<xcb_get_atom_name_cookie_t> cookies;
    for (xcb_atom_t atom : std::as_const(atoms))
        cookies.append(xcb_get_atom_name(connection, atom));
    QHash<quint32, QString> names;
    for (qsizetype i = 0; i < atoms.size(); ++i) {
        auto name = xcbReply(xcb_get_atom_name_reply(connection, cookies[i], nullptr));
        if (name)
            names.insert(atoms[i], QString::fromUtf8(xcb_get_atom_name_name(name.get()),
                                                     xcb_get_atom_name_name_length(name.get())));
    }
    return XcbDisplayLayout::displaysOfMonitors(*reply, names);
}

QList<XcbDisplay> readOutputs(xcb_connection_t* connection, xcb_window_t root) {
    QList<XcbDisplay> result;
    auto primaryCookie = xcb_randr_get_output_primary(connection, root);
    auto resources = xcbReply(xcb_randr_get_screen_resources_current_reply(
        connection, xcb_randr_get_screen_resources_current(connection, root), nullptr));
    auto primary = xcbReply(xcb_randr_get_output_primary_reply(connection, primaryCookie, nullptr));
    if (!resources)
        return result;
    const xcb_randr_output_t* outputs = xcb_randr_get_screen_resources_current_outputs(resources.get());
    const int count = xcb_randr_get_screen_resources_current_outputs_length(resources.get());
    for (int i = 0; i < count; ++i) {
        auto output = xcbReply(xcb_randr_get_output_info_reply(
            connection, xcb_randr_get_output_info(connection, outputs[i], resources->config_timestamp),
            nullptr));
        if (!output || output->crtc == XCB_NONE || output->connection != XCB_RANDR_CONNECTION_CONNECTED)
            continue;
        auto crtc = xcbReply(xcb_randr_get_crtc_info_reply(
            connection, xcb_randr_get_crtc_info(connection, output->crtc, resources->config_timestamp),
            nullptr));
        if (!crtc || crtc->width == 0 || crtc->height == 0)
            continue;
        const QString name =
            QString::fromUtf8(reinterpret_cast<const char*>(xcb_randr_get_output_info_name(output.get())),
                              xcb_randr_get_output_info_name_length(output.get()));
        result.append({outputs[i], QRect(crtc->x, crtc->y, crtc->width, crtc->height), name,
                       primary && primary->output == outputs[i]});
    }
    return primaryFirst(result);
}

} // namespace

QList<XcbDisplay> XcbDisplayLayout::displaysOfMonitors(const xcb_randr_get_monitors_reply_t& reply,
                                                       const QHash<quint32, QString>& atomNames) {
    QList<XcbDisplay> result;
    for (auto it = xcb_randr_get_monitors_monitors_iterator(&reply); it.rem;
         xcb_randr_monitor_info_next(&it)) {
        const xcb_randr_monitor_info_t& monitor = *it.data;
        if (monitor.width == 0 || monitor.height == 0)
            continue;
        result.append({monitor.name, QRect(monitor.x, monitor.y, monitor.width, monitor.height),
                       atomNames.value(monitor.name), monitor.primary != 0});
    }
    return primaryFirst(result);
}

QList<XcbDisplay> XcbDisplayLayout::readDisplays(xcb_connection_t* connection, const xcb_screen_t* screen,
                                                 XcbRandrLevel level) {
    QList<XcbDisplay> result;
    if (!connection || !screen)
        return result;
    if (level == XcbRandrLevel::monitors)
        result = readMonitors(connection, screen->root);
    else if (level == XcbRandrLevel::outputs)
        result = readOutputs(connection, screen->root);
    if (result.isEmpty()) {
        // Without RandR displays the root window is the one display, named after it.
        result.append({screen->root, QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels),
                       QStringLiteral("screen"), true});
    }
    return result;
}

QList<XcbDisplay> XcbDisplayLayout::displays() const {
    if (!reason_.isEmpty())
        return {};
    const QList<XcbDisplay> result = readDisplays(connection_, screen_, randr_);
    QMutexLocker lock(&mutex_);
    last_ = result;
    return result;
}

std::optional<QRect> XcbDisplayLayout::pixelRectOf(quint32 displayID) const {
    {
        QMutexLocker lock(&mutex_);
        for (const XcbDisplay& display : std::as_const(last_))
            if (display.displayID == displayID)
                return display.pixelRect;
    }
    for (const XcbDisplay& display : displays())
        if (display.displayID == displayID)
            return display.pixelRect;
    return std::nullopt;
}

double XcbDisplayLayout::scale() const {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (app && QGuiApplication::primaryScreen())
        return QGuiApplication::primaryScreen()->devicePixelRatio();
    return 1;
}

QRect XcbDisplayLayout::primaryPixelRect() const {
    QMutexLocker lock(&mutex_);
    if (last_.isEmpty()) {
        lock.unlock();
        const auto all = displays();
        return all.isEmpty() ? QRect() : all.first().pixelRect;
    }
    return last_.first().pixelRect;
}

QRectF XcbDisplayLayout::toDisplayPoints(const QRect& pixels) const {
    const QPoint origin = primaryPixelRect().topLeft();
    const double s = scale();
    return {(pixels.x() - origin.x()) / s, (pixels.y() - origin.y()) / s, pixels.width() / s,
            pixels.height() / s};
}

QPointF XcbDisplayLayout::toDisplayPoints(const QPoint& pixels) const {
    const QPoint origin = primaryPixelRect().topLeft();
    const double s = scale();
    return {(pixels.x() - origin.x()) / s, (pixels.y() - origin.y()) / s};
}

std::optional<XcbDisplayLayout::TopLevel> XcbDisplayLayout::topLevelOf(xcb_window_t window) const {
    QPoint offset;
    xcb_window_t current = window;
    // Reparenting window managers nest a client a few levels deep at most.
    for (int depth = 0; depth < 16; ++depth) {
        auto tree =
            xcbReply(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, current), nullptr));
        if (!tree)
            return std::nullopt;
        if (tree->parent == root_ || tree->parent == XCB_WINDOW_NONE)
            return TopLevel{current, offset};
        auto geometry =
            xcbReply(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, current), nullptr));
        if (!geometry)
            return std::nullopt;
        offset += QPoint(geometry->x + geometry->border_width, geometry->y + geometry->border_width);
        current = tree->parent;
    }
    return std::nullopt;
}
