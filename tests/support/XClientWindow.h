#pragma once
// Another program's window, as plain as X allows: a managed top-level window of one colour,
// or of a picture, on a connection of the test's own, that counts the button and key presses
// the server hands it.
// Tests put it below the program's windows to see whether a click reaches it, focus it by
// clicking it, and close it to see where the focus goes next.
#include <QImage>
#include <QList>
#include <QRect>
#include <QTest>
#include <cstdlib>
#include <xcb/xcb.h>

class XClientWindow {
public:
    // Mapped at `rect` (root pixels; the window manager keeps the asked position), painted
    // `rgb` (0xRRGGBB) by the server itself.
    XClientWindow(const QRect& rect, quint32 rgb) : connection_(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(connection_))
            return;
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        root_ = screen->root;
        create(rect, XCB_CW_BACK_PIXEL, rgb, screen->root_visual);
    }
    // Painted with `picture` (its size is the window's) from a pixmap the server keeps, so
    // that a grab of the window shows exactly that picture. Needs a 24-bit root.
    XClientWindow(const QRect& rect, const QImage& picture) : connection_(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(connection_))
            return;
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        root_ = screen->root;
        if (screen->root_depth != 24)
            return;
        const QImage pixels = picture.convertToFormat(QImage::Format_RGB32);
        const xcb_pixmap_t pixmap = xcb_generate_id(connection_);
        xcb_create_pixmap(connection_, 24, pixmap, root_, quint16(pixels.width()), quint16(pixels.height()));
        const xcb_gcontext_t gc = xcb_generate_id(connection_);
        xcb_create_gc(connection_, gc, pixmap, 0, nullptr);
        // One row per request keeps each well under the request limit.
        for (int y = 0; y < pixels.height(); ++y)
            xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, quint16(pixels.width()), 1, 0,
                          qint16(y), 0, 24, quint32(pixels.width() * 4), pixels.constScanLine(y));
        xcb_free_gc(connection_, gc);
        create(rect, XCB_CW_BACK_PIXMAP, pixmap, screen->root_visual);
        xcb_free_pixmap(connection_, pixmap);
    }
    ~XClientWindow() { xcb_disconnect(connection_); }
    XClientWindow(const XClientWindow&) = delete;
    XClientWindow& operator=(const XClientWindow&) = delete;

    xcb_window_t id() const { return window_; }

    bool isViewable() const {
        bool viewable = false;
        if (auto* attributes = xcb_get_window_attributes_reply(
                connection_, xcb_get_window_attributes(connection_, window_), nullptr)) {
            viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(attributes);
        }
        return viewable;
    }

    // Where the window manager put it, in root pixels; empty once closed.
    QRect rect() const {
        if (closed_)
            return {};
        auto* geometry = xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window_), nullptr);
        auto* origin = xcb_translate_coordinates_reply(
            connection_, xcb_translate_coordinates(connection_, window_, root_, 0, 0), nullptr);
        QRect result;
        if (geometry && origin)
            result = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
        std::free(geometry);
        std::free(origin);
        return result;
    }

    // Button and key presses it has received so far.
    int presses() {
        poll();
        return presses_;
    }
    int keys() {
        poll();
        return keys_;
    }
    // The buttons of those presses, in order (4 and 5 are wheel clicks).
    QList<int> buttons() {
        poll();
        return buttons_;
    }
    xcb_window_t window() const { return window_; }

    // Destroyed, as a program closing its window does.
    void close() {
        if (closed_)
            return;
        xcb_destroy_window(connection_, window_);
        xcb_flush(connection_);
        closed_ = true;
    }

private:
    void create(const QRect& rect, quint32 backgroundMask, quint32 background, xcb_visualid_t visual) {
        window_ = xcb_generate_id(connection_);
        const quint32 values[] = {background, XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_KEY_PRESS};
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, root_, qint16(rect.x()),
                          qint16(rect.y()), quint16(rect.width()), quint16(rect.height()), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, visual, backgroundMask | XCB_CW_EVENT_MASK, values);
        // WM_NORMAL_HINTS: user position, program size; WM_HINTS: takes the keyboard.
        quint32 sizeHints[18] = {};
        sizeHints[0] = 1 | 8;
        sizeHints[1] = quint32(rect.x());
        sizeHints[2] = quint32(rect.y());
        sizeHints[3] = quint32(rect.width());
        sizeHints[4] = quint32(rect.height());
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NORMAL_HINTS,
                            XCB_ATOM_WM_SIZE_HINTS, 32, 18, sizeHints);
        const quint32 wmHints[9] = {1, 1};
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS,
                            32, 9, wmHints);
        const char title[] = "Test client";
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            sizeof title - 1, title);
        xcb_map_window(connection_, window_);
        xcb_flush(connection_);
        // Callers check isViewable() themselves.
        static_cast<void>(QTest::qWaitFor([this] { return isViewable(); }, 10000));
    }

    void poll() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            const int type = event->response_type & 0x7f;
            if (type == XCB_BUTTON_PRESS) {
                ++presses_;
                buttons_.append(reinterpret_cast<xcb_button_press_event_t*>(event)->detail);
            } else if (type == XCB_KEY_PRESS)
                ++keys_;
            std::free(event);
        }
    }

    xcb_connection_t* connection_;
    xcb_window_t root_ = 0;
    xcb_window_t window_ = 0;
    int presses_ = 0;
    int keys_ = 0;
    QList<int> buttons_;
    bool closed_ = false;
};
