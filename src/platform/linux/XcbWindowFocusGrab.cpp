#include "platform/linux/XcbWindowFocusGrab.h"

#include "platform/linux/XcbDisplayLayout.h"

#include <QGuiApplication>
#include <QWindow>
#include <xcb/xcb.h>

XcbWindowFocusGrab::XcbWindowFocusGrab(xcb_connection_t* connection, QString reason)
    : connection_(connection), reason_(std::move(reason)) {}

XcbWindowFocusGrab::~XcbWindowFocusGrab() = default;

WindowFocusGrab::Result XcbWindowFocusGrab::take(quint32 window) {
    if (!connection_) {
        for (QWindow* w : QGuiApplication::topLevelWindows())
            if (w->handle() && w->winId() == window)
                w->requestActivate();
        holder_ = window;
        return Result::granted;
    }
    xcb_connection_t* c = connection_;
    if (!holder_) {
        if (auto focus = xcbReply(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)))
            previous_ = focus->focus;
    }
    // Grabs first: while another client holds the keyboard, focus stays where it is.
    auto keyboard = xcbReply(xcb_grab_keyboard_reply(
        c, xcb_grab_keyboard(c, 1, window, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
        nullptr));
    const uint16_t pointerMask = XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                                 XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_ENTER_WINDOW |
                                 XCB_EVENT_MASK_LEAVE_WINDOW;
    auto pointer = xcbReply(
        xcb_grab_pointer_reply(c,
                               xcb_grab_pointer(c, 1, window, pointerMask, XCB_GRAB_MODE_ASYNC,
                                                XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
                               nullptr));
    const auto status = [](uint8_t s) {
        if (s == XCB_GRAB_STATUS_SUCCESS)
            return Result::granted;
        return s == XCB_GRAB_STATUS_ALREADY_GRABBED ? Result::alreadyGrabbed : Result::failed;
    };
    const Result keyboardResult = keyboard ? status(keyboard->status) : Result::failed;
    const Result pointerResult = pointer ? status(pointer->status) : Result::failed;
    if (keyboardResult != Result::granted || pointerResult != Result::granted) {
        // Half a grab is none: let go of the half we got, unless an earlier take holds it.
        if (!holder_) {
            if (keyboardResult == Result::granted)
                xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
            if (pointerResult == Result::granted)
                xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
            xcb_flush(c);
        }
        return keyboardResult == Result::failed || pointerResult == Result::failed ? Result::failed
                                                                                   : Result::alreadyGrabbed;
    }
    xcb_generic_error_t* error = xcb_request_check(
        c, xcb_set_input_focus_checked(c, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME));
    if (error) {
        free(error);
        ungrab();
        holder_.reset();
        return Result::failed;
    }
    holder_ = window;
    return Result::granted;
}

void XcbWindowFocusGrab::ungrab() {
    xcb_ungrab_keyboard(connection_, XCB_CURRENT_TIME);
    xcb_ungrab_pointer(connection_, XCB_CURRENT_TIME);
    xcb_flush(connection_);
}

void XcbWindowFocusGrab::release() {
    if (!holder_)
        return;
    holder_.reset();
    const auto previous = std::exchange(previous_, std::nullopt);
    if (!connection_)
        return;
    ungrab();
    xcb_connection_t* c = connection_;
    // Focus goes back to the window that had it; when there was none, or it went away
    // meanwhile, to the pointer's window, so that our window, which may stay on screen, does
    // not keep the keyboard.
    xcb_window_t target = XCB_INPUT_FOCUS_POINTER_ROOT;
    if (previous && *previous != XCB_NONE && *previous != XCB_INPUT_FOCUS_POINTER_ROOT) {
        auto attributes =
            xcbReply(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, *previous), nullptr));
        if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
            target = *previous;
    }
    xcb_generic_error_t* error = xcb_request_check(
        c, xcb_set_input_focus_checked(c, XCB_INPUT_FOCUS_POINTER_ROOT, target, XCB_CURRENT_TIME));
    free(error);
}
