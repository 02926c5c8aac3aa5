#include "platform/linux/X11PanelWindows.h"

#include "platform/linux/QtScreens.h"
#include "platform/linux/X11ActivationPolicy.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>
#include <xcb/shape.h>
#include <xcb/xcb.h>

namespace {

xcb_connection_t* x11Connection() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The region in the window's device pixels.
std::vector<xcb_rectangle_t> rectangles(const QRegion& region, double ratio) {
    std::vector<xcb_rectangle_t> result;
    for (const QRect& rect : region) {
        const QRect scaled(
            QPoint(qRound(rect.left() * ratio), qRound(rect.top() * ratio)),
            QPoint(qRound((rect.right() + 1) * ratio) - 1, qRound((rect.bottom() + 1) * ratio) - 1));
        if (scaled.isEmpty())
            continue;
        result.push_back({static_cast<int16_t>(scaled.x()), static_cast<int16_t>(scaled.y()),
                          static_cast<uint16_t>(scaled.width()), static_cast<uint16_t>(scaled.height())});
    }
    return result;
}

void setShapeKind(xcb_connection_t* connection, xcb_window_t window, xcb_shape_kind_t kind,
                  const std::optional<QRegion>& region, double ratio) {
    if (!region) {
        // No shape of this kind: the whole window (the input follows the visible shape).
        xcb_shape_mask(connection, XCB_SHAPE_SO_SET, kind, window, 0, 0, XCB_NONE);
        return;
    }
    const std::vector<xcb_rectangle_t> rects = rectangles(*region, ratio);
    xcb_shape_rectangles(connection, XCB_SHAPE_SO_SET, kind, XCB_CLIP_ORDERING_UNSORTED, window, 0, 0,
                         static_cast<uint32_t>(rects.size()), rects.data());
}

} // namespace

// Without a compositing manager the X server tells a window that asked when other windows
// hide all of it; under one every window counts as seen, so nothing is ever reported covered.
class X11PanelWindows::CoverageFilter final : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_VISIBILITY_NOTIFY)
            return false;
        const auto* notice = reinterpret_cast<const xcb_visibility_notify_event_t*>(event);
        const bool covered = notice->state == XCB_VISIBILITY_FULLY_OBSCURED;
        for (QWindow* window : QGuiApplication::allWindows()) {
            if (window->handle() && static_cast<xcb_window_t>(window->winId()) == notice->window) {
                if (window->property(coveredWindowProperty).toBool() != covered)
                    window->setProperty(coveredWindowProperty, covered);
                break;
            }
        }
        return false;
    }
};

X11PanelWindows::X11PanelWindows() = default;

X11PanelWindows::~X11PanelWindows() {
    if (coverage_ && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(coverage_.get());
}

bool X11PanelWindows::isCompositing() const {
    return QtScreens().isCompositing();
}

QImage X11PanelWindows::grabBeneath(QWidget& panel, const QRect& area) {
    xcb_connection_t* connection = x11Connection();
    if (!connection || !panel.windowHandle() || area.isEmpty())
        return {};
    const auto window = static_cast<xcb_window_t>(panel.winId());
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen || (screen->root_depth != 24 && screen->root_depth != 32))
        return {};
    const double ratio = panel.devicePixelRatioF();
    // The area in root pixels, and the part of it on the screen (the server refuses the rest).
    std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> origin(
        xcb_translate_coordinates_reply(
            connection, xcb_translate_coordinates(connection, window, screen->root, 0, 0), nullptr),
        &std::free);
    if (!origin)
        return {};
    const QRect pixels(
        QPoint(origin->dst_x + qRound(area.x() * ratio), origin->dst_y + qRound(area.y() * ratio)),
        QSize(qRound(area.width() * ratio), qRound(area.height() * ratio)));
    const QRect shown = pixels.intersected(QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels));
    QImage image(pixels.size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    image.setDevicePixelRatio(ratio);
    if (shown.isEmpty())
        return image;
    std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
        xcb_get_image_reply(connection,
                            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root,
                                          static_cast<int16_t>(shown.x()), static_cast<int16_t>(shown.y()),
                                          static_cast<uint16_t>(shown.width()),
                                          static_cast<uint16_t>(shown.height()), ~0u),
                            nullptr),
        &std::free);
    if (!reply || xcb_get_image_data_length(reply.get()) < shown.width() * shown.height() * 4)
        return {};
    const uchar* data = xcb_get_image_data(reply.get());
    const QPoint offset = shown.topLeft() - pixels.topLeft();
    for (int y = 0; y < shown.height(); ++y)
        std::memcpy(image.scanLine(offset.y() + y) + offset.x() * 4, data + qsizetype(y) * shown.width() * 4,
                    size_t(shown.width()) * 4);
    return image;
}

void X11PanelWindows::willShow(QWidget& panel) {
    xcb_connection_t* connection = x11Connection();
    if (connection && panel.windowHandle()) {
        if (!coverage_) {
            coverage_ = std::make_unique<CoverageFilter>();
            QCoreApplication::instance()->installNativeEventFilter(coverage_.get());
        }
        // The toolkit's own event mask on the window, with the visibility notices added.
        const auto window = static_cast<xcb_window_t>(panel.winId());
        if (auto* attributes = xcb_get_window_attributes_reply(
                connection, xcb_get_window_attributes(connection, window), nullptr)) {
            const uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_VISIBILITY_CHANGE;
            std::free(attributes);
            xcb_change_window_attributes(connection, window, XCB_CW_EVENT_MASK, &mask);
        }
    }
    // The window manager reads the states as it maps the window.
    const PanelWindowState* panelState = state(panel);
    if (QWindow* window = panel.windowHandle(); window && x11Connection() && panelState &&
                                                panelState->role != PanelRole::readout &&
                                                panelState->role != PanelRole::overlay)
        X11ActivationPolicy::keepOutOfTaskbar(*window);
}

void X11PanelWindows::didShow(QWidget& panel) {
    // A window manager drops the states of a window it saw unmapped; asking again after the
    // map request, on the same connection, reaches it once it manages the window.
    const PanelWindowState* panelState = state(panel);
    if (QWindow* window = panel.windowHandle(); window && panelState &&
                                                panelState->role != PanelRole::readout &&
                                                panelState->role != PanelRole::overlay) {
        X11ActivationPolicy::askManagerToKeepOutOfTaskbar(*window);
        // The state the toolkit wrote before the map is lost the same way.
        if (panelState->level > PanelLevel::normal)
            X11ActivationPolicy::askManagerToKeepAbove(*window);
    }
}

void X11PanelWindows::applyShape(QWidget& panel, const PanelWindowState& state) {
    xcb_connection_t* connection = x11Connection();
    if (!connection || !panel.windowHandle())
        return;
    const auto window = static_cast<xcb_window_t>(panel.winId());
    const double ratio = panel.devicePixelRatioF();
    setShapeKind(connection, window, XCB_SHAPE_SK_BOUNDING, state.visibleShape, ratio);
    // A panel that lets the pointer through takes it nowhere: an empty input shape.
    setShapeKind(connection, window, XCB_SHAPE_SK_INPUT,
                 state.ignoresMouseEvents ? std::optional<QRegion>(QRegion()) : state.inputShape, ratio);
    xcb_flush(connection);
}

void X11PanelWindows::applyShapeChange(QWidget& panel, const QRect& area, const QRegion& shown) {
    xcb_connection_t* connection = x11Connection();
    if (!connection || !panel.windowHandle())
        return;
    const auto window = static_cast<xcb_window_t>(panel.winId());
    const double ratio = panel.devicePixelRatioF();
    // Two small requests in place of the whole shape: cut the area out, add what shows in it.
    const std::vector<xcb_rectangle_t> cut = rectangles(QRegion(area), ratio);
    xcb_shape_rectangles(connection, XCB_SHAPE_SO_SUBTRACT, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED,
                         window, 0, 0, static_cast<uint32_t>(cut.size()), cut.data());
    const std::vector<xcb_rectangle_t> added = rectangles(shown & area, ratio);
    if (!added.empty())
        xcb_shape_rectangles(connection, XCB_SHAPE_SO_UNION, XCB_SHAPE_SK_BOUNDING,
                             XCB_CLIP_ORDERING_UNSORTED, window, 0, 0, static_cast<uint32_t>(added.size()),
                             added.data());
    xcb_flush(connection);
}

void X11PanelWindows::applyOwner(QWidget& panel, QWidget* owner) {
    QWindow* window = panel.windowHandle();
    if (!window)
        return;
    window->setTransientParent(owner ? owner->windowHandle() : nullptr);
    // The toolkit writes the owner only as it maps the window; a mapped one learns it here.
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return;
    const auto id = static_cast<xcb_window_t>(panel.winId());
    if (owner && owner->windowHandle()) {
        const auto ownerID = static_cast<xcb_window_t>(owner->winId());
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW,
                            32, 1, &ownerID);
    } else {
        xcb_delete_property(connection, id, XCB_ATOM_WM_TRANSIENT_FOR);
    }
    xcb_flush(connection);
}
