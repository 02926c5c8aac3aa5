#include "platform/linux/X11KeyboardBackends.h"

#include "platform/GlobalKeyboardEvents.h"
#include "platform/HotkeyRegistrar.h"
#include "platform/linux/XInputGlobalKeyboardEvents.h"
#include "platform/linux/XcbHotkeyRegistrar.h"

#include <QGuiApplication>
#include <xcb/xcb.h>

namespace {

class UnavailableHotkeyRegistrar final : public HotkeyRegistrar {
public:
    explicit UnavailableHotkeyRegistrar(QString reason) : reason_(std::move(reason)) {}
    bool installPressHandler(PressHandler) override { return false; }
    bool hasPressHandler() const override { return false; }
    Result registerHotKey(quint32, quint32, HotkeyIdentifier) override { return {Status::failed, 0}; }
    void unregisterHotKey(quint64) override {}
    QString unavailableReason() const override { return reason_; }

private:
    QString reason_;
};

class UnavailableGlobalKeyboardEvents final : public GlobalKeyboardEvents {
public:
    explicit UnavailableGlobalKeyboardEvents(QString reason) : reason_(std::move(reason)) {}
    std::unique_ptr<KeyboardMonitorToken> addMonitor(quint64, Handler) override { return nullptr; }
    QString unavailableReason() const override { return reason_; }

private:
    QString reason_;
};

struct X11Display {
    xcb_connection_t* connection = nullptr;
    quint32 root = 0;
};

// Qt's own X connection and the root window of its first screen; none off X11.
std::optional<X11Display> qtX11Display(QString& reason) {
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
    return X11Display{x11->connection(), screens.data->root};
}

} // namespace

std::optional<QString> X11KeyboardBackends::unavailableReason() {
    QString reason;
    if (qtX11Display(reason))
        return std::nullopt;
    return reason;
}

std::unique_ptr<HotkeyRegistrar> X11KeyboardBackends::hotkeyRegistrar() {
    QString reason;
    if (const auto display = qtX11Display(reason))
        return std::make_unique<XcbHotkeyRegistrar>(display->connection, display->root);
    return std::make_unique<UnavailableHotkeyRegistrar>(reason);
}

std::unique_ptr<GlobalKeyboardEvents> X11KeyboardBackends::globalKeyboardEvents() {
    QString reason;
    if (const auto display = qtX11Display(reason))
        return std::make_unique<XInputGlobalKeyboardEvents>(display->connection, display->root);
    return std::make_unique<UnavailableGlobalKeyboardEvents>(reason);
}
