#include "support/XTestInput.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <thread>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

XTestInput::XTestInput() : connection_(xcb_connect(nullptr, nullptr)) {
    if (xcb_connection_has_error(connection_))
        return;
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    symbols_ = xcb_key_symbols_alloc(connection_);
}

XTestInput::~XTestInput() {
    if (symbols_)
        xcb_key_symbols_free(symbols_);
    xcb_disconnect(connection_);
}

bool XTestInput::isConnected() const {
    return symbols_ != nullptr;
}

void XTestInput::sync() {
    free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

void XTestInput::moveTo(QPoint global) {
    xcb_test_fake_input(connection_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_, qint16(global.x()),
                        qint16(global.y()), 0);
    sync();
}

void XTestInput::moveInSteps(QPoint from, QPoint to, int steps) {
    steps = std::max(steps, 1);
    for (int i = 1; i <= steps; ++i)
        moveTo(from + (to - from) * i / steps);
}

void XTestInput::button(int button, bool press) {
    xcb_test_fake_input(connection_, press ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, xcb_button_t(button),
                        XCB_CURRENT_TIME, root_, 0, 0, 0);
    sync();
}

void XTestInput::click(QPoint global, int button) {
    moveTo(global);
    this->button(button, true);
    this->button(button, false);
}

void XTestInput::doubleClick(QPoint global) {
    click(global);
    // A hand's two clicks are tens of milliseconds apart, and the server stamps each
    // event with its own clock.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    click(global);
}

void XTestInput::drag(QPoint from, QPoint to, int steps) {
    moveTo(from);
    button(1, true);
    moveInSteps(from, to, steps);
    button(1, false);
}

void XTestInput::wheel(int notches) {
    const int button = notches > 0 ? 4 : 5;
    for (int i = 0; i < std::abs(notches); ++i) {
        this->button(button, true);
        this->button(button, false);
    }
}

void XTestInput::wheelSideways(int notches) {
    const int button = notches > 0 ? 7 : 6;
    for (int i = 0; i < std::abs(notches); ++i) {
        this->button(button, true);
        this->button(button, false);
    }
}

xcb_keycode_t XTestInput::keycode(xcb_keysym_t keysym, bool* needsShift) {
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols_, keysym);
    const xcb_keycode_t code = codes ? codes[0] : 0;
    free(codes);
    if (needsShift) {
        // Column 0 is the unshifted symbol of a key; anything else here needs Shift.
        *needsShift = code != 0 && xcb_key_symbols_get_keysym(symbols_, code, 0) != keysym;
    }
    return code;
}

void XTestInput::key(xcb_keysym_t keysym, bool press) {
    xcb_test_fake_input(connection_, press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, keycode(keysym),
                        XCB_CURRENT_TIME, root_, 0, 0, 0);
    sync();
}

void XTestInput::tap(xcb_keysym_t keysym) {
    key(keysym, true);
    key(keysym, false);
}

void XTestInput::chord(std::initializer_list<xcb_keysym_t> modifiers, xcb_keysym_t keysym) {
    for (xcb_keysym_t m : modifiers)
        key(m, true);
    tap(keysym);
    for (auto m = std::rbegin(modifiers); m != std::rend(modifiers); ++m)
        key(*m, false);
}

void XTestInput::type(const QString& text) {
    for (const QChar c : text) {
        // Latin-1 characters have keysyms equal to their code points.
        const xcb_keysym_t keysym = c.unicode();
        bool needsShift = false;
        keycode(keysym, &needsShift);
        if (needsShift)
            chord({shift}, keysym);
        else
            tap(keysym);
    }
}
