#include "platform/linux/QtScreens.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <xcb/xcb.h>

namespace {
bool hasGuiApplication() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}
} // namespace

QList<ScreenDescription> QtScreens::screens() const {
    QList<ScreenDescription> result;
    if (!hasGuiApplication())
        return result;
    const QRectF primary = primaryQtGeometry();
    QList<QScreen*> ordered = QGuiApplication::screens();
    if (QScreen* first = QGuiApplication::primaryScreen()) {
        ordered.removeAll(first);
        ordered.prepend(first);
    }
    for (QScreen* screen : ordered) {
        result.append({ScreenCoordinates::fromQt(QRectF(screen->geometry()), primary),
                       ScreenCoordinates::fromQt(QRectF(screen->availableGeometry()), primary),
                       screen->devicePixelRatio(), screen->name()});
    }
    return result;
}

QPointF QtScreens::pointerLocation() const {
    if (!hasGuiApplication())
        return {};
    return fromQt(QPointF(QCursor::pos()));
}

QRectF QtScreens::primaryQtGeometry() const {
    if (!hasGuiApplication())
        return {};
    QScreen* primary = QGuiApplication::primaryScreen();
    return primary ? QRectF(primary->geometry()) : QRectF();
}

bool QtScreens::isCompositing() const {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app)
        return false;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return false;
    xcb_connection_t* connection = x11->connection();
    // A compositing manager owns the selection _NET_WM_CM_S<n> of the screen it manages.
    static constexpr char name[] = "_NET_WM_CM_S0";
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof(name) - 1, name), nullptr),
        &free);
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return false;
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&free)> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr),
        &free);
    return owner && owner->owner != XCB_WINDOW_NONE;
}
