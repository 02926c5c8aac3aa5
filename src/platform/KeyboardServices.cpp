#include "platform/KeyboardServices.h"

#include "platform/GlobalKeyboardEvents.h"
#include "platform/HotkeyRegistrar.h"
#include "platform/SystemLog.h"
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

// An X backend holds Qt's connection, which ends with the application.
template <typename T> void dropWithApplication(std::unique_ptr<T>& slot) {
    QObject::connect(QCoreApplication::instance(), &QObject::destroyed, [&slot] { slot.reset(); });
}

std::unique_ptr<HotkeyRegistrar>& registrarSlot() {
    static std::unique_ptr<HotkeyRegistrar> slot;
    return slot;
}

std::unique_ptr<GlobalKeyboardEvents>& eventsSlot() {
    static std::unique_ptr<GlobalKeyboardEvents> slot;
    return slot;
}

} // namespace

HotkeyRegistrar& Platform::hotkeyRegistrar() {
    auto& slot = registrarSlot();
    if (!slot) {
        QString reason;
        if (const auto display = qtX11Display(reason)) {
            slot = std::make_unique<XcbHotkeyRegistrar>(display->connection, display->root);
            dropWithApplication(slot);
            consoleLine(QStringLiteral("hot keys: X11 key grabs"));
        } else {
            slot = std::make_unique<UnavailableHotkeyRegistrar>(reason);
            consoleLine(QStringLiteral("hot keys unavailable: ") + reason);
        }
    }
    return *slot;
}

void Platform::setHotkeyRegistrar(std::unique_ptr<HotkeyRegistrar> registrar) {
    registrarSlot() = std::move(registrar);
}

GlobalKeyboardEvents& Platform::globalKeyboardEvents() {
    auto& slot = eventsSlot();
    if (!slot) {
        QString reason;
        if (const auto display = qtX11Display(reason)) {
            slot = std::make_unique<XInputGlobalKeyboardEvents>(display->connection, display->root);
            dropWithApplication(slot);
            consoleLine(QStringLiteral("desktop key events: XInput 2 raw events"));
        } else {
            slot = std::make_unique<UnavailableGlobalKeyboardEvents>(reason);
            consoleLine(QStringLiteral("desktop key events unavailable: ") + reason);
        }
    }
    return *slot;
}

void Platform::setGlobalKeyboardEvents(std::unique_ptr<GlobalKeyboardEvents> events) {
    eventsSlot() = std::move(events);
}
