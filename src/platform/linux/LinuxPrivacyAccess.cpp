#include "platform/linux/LinuxPrivacyAccess.h"

#include "platform/linux/PulseSources.h"
#include "platform/linux/V4l2Nodes.h"

#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusVariant>
#include <algorithm>
#include <memory>
#include <mutex>
#include <xcb/xcb.h>

namespace {

struct XcbDisconnect {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};

} // namespace

struct LinuxPrivacyAccess::ScreenProbe {
    std::mutex mutex;
    std::unique_ptr<xcb_connection_t, XcbDisconnect> connection;
    xcb_window_t root = XCB_WINDOW_NONE;

    // The server's root window on a connection that still works, made afresh when the last
    // one broke (the server went, or was never there).
    bool connect() {
        if (connection && !xcb_connection_has_error(connection.get()))
            return true;
        connection.reset();
        int screenNumber = 0;
        std::unique_ptr<xcb_connection_t, XcbDisconnect> made(xcb_connect(nullptr, &screenNumber));
        if (xcb_connection_has_error(made.get()))
            return false;
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(made.get()));
        for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
            xcb_screen_next(&screens);
        if (screens.rem == 0)
            return false;
        root = screens.data->root;
        connection = std::move(made);
        return true;
    }
};

LinuxPrivacyAccess::LinuxPrivacyAccess(QString deviceFolder)
    : deviceFolder_(std::move(deviceFolder)), screenProbe_(std::make_unique<ScreenProbe>()) {}

LinuxPrivacyAccess::~LinuxPrivacyAccess() = default;

bool LinuxPrivacyAccess::isAccessibilityEnabled() const {
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    // Ask only a running bus launcher: a call to an absent one would start it.
    const QString service = QStringLiteral("org.a11y.Bus");
    if (!bus.interface()->isServiceRegistered(service).value())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(service, QStringLiteral("/org/a11y/bus"),
                                                       QStringLiteral("org.freedesktop.DBus.Properties"),
                                                       QStringLiteral("Get"));
    call << QStringLiteral("org.a11y.Status") << QStringLiteral("IsEnabled");
    const QDBusMessage reply = bus.call(call, QDBus::Block, 2000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    return reply.arguments().constFirst().value<QDBusVariant>().variant().toBool();
}

bool LinuxPrivacyAccess::canReadScreen() const {
    std::lock_guard lock(screenProbe_->mutex);
    if (!screenProbe_->connect())
        return false;
    xcb_connection_t* connection = screenProbe_->connection.get();
    const xcb_get_image_cookie_t cookie =
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screenProbe_->root, 0, 0, 1, 1, ~0u);
    xcb_generic_error_t* error = nullptr;
    std::unique_ptr<xcb_get_image_reply_t, FreeReply> reply(xcb_get_image_reply(connection, cookie, &error));
    std::unique_ptr<xcb_generic_error_t, FreeReply> ownedError(error);
    return reply != nullptr && error == nullptr;
}

bool LinuxPrivacyAccess::hasReachableMicrophone() const {
    const auto sources = PulseSources::read();
    return sources && std::any_of(sources->cbegin(), sources->cend(),
                                  [](const PulseSources::Source& source) { return !source.isMonitor; });
}

bool LinuxPrivacyAccess::hasAnsweringCamera() const {
    return !V4l2Nodes::captureNodes(deviceFolder_).isEmpty();
}
