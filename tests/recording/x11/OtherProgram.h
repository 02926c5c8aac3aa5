#pragma once
// Another program for the live overlay's x11 tests: an unmanaged window of one colour, on a
// client of its own, that holds the keyboard first and counts the presses and keys it gets.
#include <QRect>
#include <QTest>
#include <cstdlib>
#include <xcb/xcb.h>

inline constexpr quint32 otherProgramColor = 0x2060a0;

class OtherProgram {
public:
    explicit OtherProgram(const QRect& rect) : connection(xcb_connect(nullptr, nullptr)) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        window = xcb_generate_id(connection);
        const uint32_t values[] = {otherProgramColor, 1,
                                   XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_BUTTON_PRESS};
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, qint16(rect.x()),
                          qint16(rect.y()), quint16(rect.width()), quint16(rect.height()), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
        xcb_map_window(connection, window);
        xcb_set_input_focus(connection, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }
    ~OtherProgram() { xcb_disconnect(connection); }

    xcb_window_t focus() {
        auto* reply = xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
        const xcb_window_t result = reply ? reply->focus : XCB_NONE;
        std::free(reply);
        return result;
    }
    // Reads what the server sent meanwhile.
    void poll() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            const int type = event->response_type & 0x7f;
            if (type == XCB_KEY_PRESS)
                ++keys;
            if (type == XCB_BUTTON_PRESS)
                ++presses;
            std::free(event);
        }
    }
    bool waitForKeys(int count) {
        return QTest::qWaitFor([&] {
            poll();
            return keys >= count;
        });
    }
    bool waitForPresses(int count) {
        return QTest::qWaitFor([&] {
            poll();
            return presses >= count;
        });
    }

    xcb_connection_t* connection = nullptr;
    xcb_window_t window = 0;
    int keys = 0;
    int presses = 0;
};
