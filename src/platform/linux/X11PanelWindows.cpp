#include "platform/linux/X11PanelWindows.h"

#include "platform/linux/QtScreens.h"
#include "platform/linux/X11ActivationPolicy.h"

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

bool X11PanelWindows::isCompositing() const {
    return QtScreens().isCompositing();
}

void X11PanelWindows::willShow(QWidget& panel) {
    // The window manager reads the states as it maps the window.
    const PanelWindowState* panelState = state(panel);
    if (QWindow* window = panel.windowHandle();
        window && x11Connection() && panelState && panelState->role != PanelRole::readout)
        X11ActivationPolicy::keepOutOfTaskbar(*window);
}

void X11PanelWindows::didShow(QWidget& panel) {
    // A window manager drops the states of a window it saw unmapped; asking again after the
    // map request, on the same connection, reaches it once it manages the window.
    const PanelWindowState* panelState = state(panel);
    if (QWindow* window = panel.windowHandle();
        window && panelState && panelState->role != PanelRole::readout)
        X11ActivationPolicy::askManagerToKeepOutOfTaskbar(*window);
}

void X11PanelWindows::applyShape(QWidget& panel, const PanelWindowState& state) {
    xcb_connection_t* connection = x11Connection();
    if (!connection || !panel.windowHandle())
        return;
    const auto window = static_cast<xcb_window_t>(panel.winId());
    const double ratio = panel.devicePixelRatioF();
    setShapeKind(connection, window, XCB_SHAPE_SK_BOUNDING, state.visibleShape, ratio);
    // A panel that lets the pointer through keeps the empty input shape the toolkit gave it.
    setShapeKind(connection, window, XCB_SHAPE_SK_INPUT,
                 state.ignoresMouseEvents ? std::optional<QRegion>(QRegion()) : state.inputShape, ratio);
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
