#pragma once
// What the X server itself says of windows and the pointer, asked on a connection of the
// test's own, and the pattern that helper windows paint so that a crop shows where it
// came from.
#include <QGuiApplication>
#include <QImage>
#include <QList>
#include <QRect>
#include <QScreen>
#include <cstdlib>
#include <xcb/xcb.h>

// Every pixel of the pattern differs from every other.
inline QRgb patternPixel(int x, int y) {
    return qRgb(x & 0xff, y & 0xff, 0x80 | ((x >> 8) << 4) | (y >> 8));
}

inline QImage patternImage(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, patternPixel(x, y));
    return image;
}

struct WindowFacts {
    bool overrideRedirect = false;
    bool viewable = false;
    // Relative to the parent (the root for override-redirect windows).
    QRect geometry;
};

class XProbe {
public:
    XProbe() : connection_(xcb_connect(nullptr, nullptr)) {
        if (!xcb_connection_has_error(connection_))
            root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    }
    ~XProbe() { xcb_disconnect(connection_); }
    XProbe(const XProbe&) = delete;
    XProbe& operator=(const XProbe&) = delete;

    bool isConnected() const { return root_ != 0; }
    xcb_connection_t* connection() const { return connection_; }
    xcb_window_t root() const { return root_; }
    // The innermost window that the server sends the pointer's events to.
    xcb_window_t windowUnderPointer() const {
        xcb_window_t window = root_;
        for (int depth = 0; depth < 8; ++depth) {
            xcb_query_pointer_reply_t* pointer =
                xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, window), nullptr);
            const xcb_window_t child = pointer ? pointer->child : XCB_WINDOW_NONE;
            std::free(pointer);
            if (child == XCB_WINDOW_NONE)
                break;
            window = child;
        }
        return window;
    }

    // The window holding the keyboard focus (XCB_NONE, or 1 for PointerRoot, when no window does).
    xcb_window_t inputFocus() const {
        xcb_get_input_focus_reply_t* reply =
            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr);
        const xcb_window_t focus = reply ? reply->focus : XCB_WINDOW_NONE;
        std::free(reply);
        return focus;
    }

    WindowFacts facts(xcb_window_t window) const {
        WindowFacts result;
        if (auto* attributes = xcb_get_window_attributes_reply(
                connection_, xcb_get_window_attributes(connection_, window), nullptr)) {
            result.overrideRedirect = attributes->override_redirect;
            result.viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            free(attributes);
        }
        if (auto* geometry =
                xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr)) {
            result.geometry = QRect(geometry->x, geometry->y, geometry->width, geometry->height);
            free(geometry);
        }
        return result;
    }

    // A window's area in root pixels, wherever the window manager reparented it; empty when
    // the window is gone.
    QRect rootRect(xcb_window_t window) const {
        auto* origin = xcb_translate_coordinates_reply(
            connection_, xcb_translate_coordinates(connection_, window, root_, 0, 0), nullptr);
        if (!origin)
            return {};
        const QRect rect(QPoint(origin->dst_x, origin->dst_y), facts(window).geometry.size());
        free(origin);
        return rect;
    }

    // The pointer in root pixels.
    QPoint pointer() const {
        QPoint at;
        if (auto* reply =
                xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, root_), nullptr)) {
            at = QPoint(reply->root_x, reply->root_y);
            free(reply);
        }
        return at;
    }

    // The mapped override-redirect windows that cover a whole screen.
    QList<xcb_window_t> screenCoveringOverrides() const {
        QList<QRect> screens;
        for (QScreen* screen : QGuiApplication::screens()) {
            const qreal dpr = screen->devicePixelRatio();
            const QRect points = screen->geometry();
            screens.append(QRect(points.topLeft() * dpr, points.size() * dpr));
        }
        QList<xcb_window_t> found;
        auto* tree = xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr);
        if (!tree)
            return found;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            const WindowFacts f = facts(children[i]);
            if (f.overrideRedirect && f.viewable && screens.contains(f.geometry))
                found.append(children[i]);
        }
        free(tree);
        return found;
    }

private:
    xcb_connection_t* connection_;
    xcb_window_t root_ = 0;
};
