#include "platform/linux/QtX11Connection.h"

#include <QGuiApplication>
#include <xcb/xcb.h>

std::optional<QtX11Connection> QtX11Connection::find(QString& reason) {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app) {
        reason = QStringLiteral("no graphical application");
        return std::nullopt;
    }
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) {
        reason = QStringLiteral("the window system is not X11 (%1)").arg(QGuiApplication::platformName());
        return std::nullopt;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(x11->connection()));
    if (!screens.rem) {
        reason = QStringLiteral("the X server reports no screen");
        return std::nullopt;
    }
    return QtX11Connection{x11->connection(), screens.data->root};
}
