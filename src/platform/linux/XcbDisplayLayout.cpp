#include "platform/linux/XcbDisplayLayout.h"

#include <QGuiApplication>
#include <QScreen>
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
    auto version = xcbReply(xcb_randr_query_version_reply(
        connection_, xcb_randr_query_version(connection_, XCB_RANDR_MAJOR_VERSION, XCB_RANDR_MINOR_VERSION),
        nullptr));
    randr_ = version && (version->major_version > 1 || version->minor_version >= 3);
}

XcbDisplayLayout::~XcbDisplayLayout() {
    if (connection_)
        xcb_disconnect(connection_);
}

QList<XcbDisplay> XcbDisplayLayout::displays() const {
    QList<XcbDisplay> result;
    if (!reason_.isEmpty())
        return result;
    if (randr_) {
        auto primaryCookie = xcb_randr_get_output_primary(connection_, root_);
        auto resources = xcbReply(xcb_randr_get_screen_resources_current_reply(
            connection_, xcb_randr_get_screen_resources_current(connection_, root_), nullptr));
        auto primary = xcbReply(xcb_randr_get_output_primary_reply(connection_, primaryCookie, nullptr));
        if (resources) {
            const xcb_randr_output_t* outputs =
                xcb_randr_get_screen_resources_current_outputs(resources.get());
            const int count = xcb_randr_get_screen_resources_current_outputs_length(resources.get());
            for (int i = 0; i < count; ++i) {
                auto output = xcbReply(xcb_randr_get_output_info_reply(
                    connection_,
                    xcb_randr_get_output_info(connection_, outputs[i], resources->config_timestamp),
                    nullptr));
                if (!output || output->crtc == XCB_NONE ||
                    output->connection != XCB_RANDR_CONNECTION_CONNECTED)
                    continue;
                auto crtc = xcbReply(xcb_randr_get_crtc_info_reply(
                    connection_,
                    xcb_randr_get_crtc_info(connection_, output->crtc, resources->config_timestamp),
                    nullptr));
                if (!crtc || crtc->width == 0 || crtc->height == 0)
                    continue;
                const QString name = QString::fromUtf8(
                    reinterpret_cast<const char*>(xcb_randr_get_output_info_name(output.get())),
                    xcb_randr_get_output_info_name_length(output.get()));
                XcbDisplay display{outputs[i], QRect(crtc->x, crtc->y, crtc->width, crtc->height), name,
                                   primary && primary->output == outputs[i]};
                if (display.primary)
                    result.prepend(display);
                else
                    result.append(display);
            }
        }
    }
    if (result.isEmpty()) {
        // Without RandR outputs the root window is the one display, named after it.
        result.append({root_, QRect(0, 0, screen_->width_in_pixels, screen_->height_in_pixels),
                       QStringLiteral("screen"), true});
    }
    QMutexLocker lock(&mutex_);
    last_ = result;
    return result;
}

std::optional<QRect> XcbDisplayLayout::pixelRectOf(quint32 outputID) const {
    {
        QMutexLocker lock(&mutex_);
        for (const XcbDisplay& display : std::as_const(last_))
            if (display.outputID == outputID)
                return display.pixelRect;
    }
    for (const XcbDisplay& display : displays())
        if (display.outputID == outputID)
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
