#include "platform/linux/XcbScrollWheelEvents.h"

#include <QMutexLocker>
#include <cmath>
#include <cstring>
#include <xcb/xtest.h>

namespace {
constexpr quint8 wheelUp = 4;
constexpr quint8 wheelDown = 5;
} // namespace

XcbScrollWheelEvents::XcbScrollWheelEvents() {
    reason_ = layout_.unavailableReason();
    if (!reason_.isEmpty())
        return;
    xcb_connection_t* c = layout_.connection();
    const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(c, &xcb_test_id);
    if (!xtest || !xtest->present) {
        reason_ = QStringLiteral("the X server has no XTEST extension");
        return;
    }
    static const char name[] = "_NET_WM_PID";
    auto atom = xcbReply(xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof(name) - 1, name), nullptr));
    if (atom)
        pidAtom_ = atom->atom;
}

XcbScrollWheelEvents::~XcbScrollWheelEvents() = default;

QPoint XcbScrollWheelEvents::toPixels(const QPointF& point) const {
    const QRect primary = layout_.primaryPixelRect();
    const double scale = layout_.scale();
    return QPoint(int(std::lround(primary.x() + point.x() * scale)),
                  int(std::lround(primary.y() + point.y() * scale)));
}

void XcbScrollWheelEvents::warpPointer(const QPointF& point) {
    if (!layout_.unavailableReason().isEmpty() || !std::isfinite(point.x()) || !std::isfinite(point.y()))
        return;
    QMutexLocker lock(&mutex_);
    const QPoint pixel = toPixels(point);
    xcb_connection_t* c = layout_.connection();
    xcb_warp_pointer(c, XCB_WINDOW_NONE, layout_.root(), 0, 0, 0, 0, qint16(pixel.x()), qint16(pixel.y()));
    xcb_flush(c);
}

void XcbScrollWheelEvents::postLines(int lines, const QPointF& at, std::optional<qint64> pid) {
    if (lines == 0 || !reason_.isEmpty() || !std::isfinite(at.x()) || !std::isfinite(at.y()))
        return;
    QMutexLocker lock(&mutex_);
    xcb_connection_t* c = layout_.connection();
    const quint8 button = lines > 0 ? wheelDown : wheelUp;
    const int clicks = std::abs(lines);
    const QPoint pixel = toPixels(at);
    if (!pid) {
        for (int i = 0; i < clicks; ++i) {
            xcb_test_fake_input(c, XCB_BUTTON_PRESS, button, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
            xcb_test_fake_input(c, XCB_BUTTON_RELEASE, button, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
        }
        xcb_flush(c);
        return;
    }
    const std::optional<xcb_window_t> window = windowOfProcessAt(*pid, pixel);
    if (!window)
        return;
    for (int i = 0; i < clicks; ++i)
        sendButton(*window, pixel, button);
    xcb_flush(c);
}

std::optional<qint64> XcbScrollWheelEvents::pidOf(xcb_window_t window) {
    if (pidAtom_ == XCB_ATOM_NONE)
        return std::nullopt;
    xcb_connection_t* c = layout_.connection();
    auto reply = xcbReply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, pidAtom_, XCB_ATOM_CARDINAL, 0, 1), nullptr));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return std::nullopt;
    quint32 value = 0;
    std::memcpy(&value, xcb_get_property_value(reply.get()), sizeof value);
    return qint64(value);
}

std::optional<xcb_window_t> XcbScrollWheelEvents::windowOfProcessAt(qint64 pid, const QPoint& pixel) {
    xcb_connection_t* c = layout_.connection();
    auto tree = xcbReply(xcb_query_tree_reply(c, xcb_query_tree(c, layout_.root()), nullptr));
    if (!tree)
        return std::nullopt;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    // Top of the stack first; covered windows count too.
    for (int i = count - 1; i >= 0; --i) {
        const xcb_window_t top = children[i];
        auto attributes =
            xcbReply(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, top), nullptr));
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            continue;
        auto geometry = xcbReply(xcb_get_geometry_reply(c, xcb_get_geometry(c, top), nullptr));
        if (!geometry)
            continue;
        const QRect bounds(geometry->x, geometry->y, geometry->width + 2 * geometry->border_width,
                           geometry->height + 2 * geometry->border_width);
        if (!bounds.contains(pixel))
            continue;
        // Down the windows at the point (a window manager's frame, the client, its children).
        bool owned = false;
        xcb_window_t current = top;
        for (int depth = 0; depth < 32; ++depth) {
            owned = owned || pidOf(current) == pid;
            auto step = xcbReply(xcb_translate_coordinates_reply(
                c,
                xcb_translate_coordinates(c, layout_.root(), current, qint16(pixel.x()), qint16(pixel.y())),
                nullptr));
            if (!step || step->child == XCB_WINDOW_NONE)
                break;
            current = step->child;
        }
        if (owned)
            return current;
    }
    return std::nullopt;
}

void XcbScrollWheelEvents::sendButton(xcb_window_t window, const QPoint& pixel, quint8 button) {
    xcb_connection_t* c = layout_.connection();
    auto local = xcbReply(xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, layout_.root(), window, qint16(pixel.x()), qint16(pixel.y())),
        nullptr));
    if (!local)
        return;
    for (const quint8 type : {quint8(XCB_BUTTON_PRESS), quint8(XCB_BUTTON_RELEASE)}) {
        // A wire event is 32 bytes; xcb_send_event copies that many.
        char buffer[32] = {};
        auto* event = reinterpret_cast<xcb_button_press_event_t*>(buffer);
        event->response_type = type;
        event->detail = button;
        event->time = XCB_CURRENT_TIME;
        event->root = layout_.root();
        event->event = window;
        event->child = XCB_WINDOW_NONE;
        event->root_x = qint16(pixel.x());
        event->root_y = qint16(pixel.y());
        event->event_x = local->dst_x;
        event->event_y = local->dst_y;
        event->state = type == XCB_BUTTON_RELEASE ? quint16(XCB_BUTTON_MASK_4 << (button - wheelUp)) : 0;
        event->same_screen = 1;
        xcb_send_event(c, 1, window, XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE, buffer);
    }
}
