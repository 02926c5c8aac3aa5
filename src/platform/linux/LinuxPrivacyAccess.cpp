#include "platform/linux/LinuxPrivacyAccess.h"

#include <QDir>
#include <QFile>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusVariant>
#include <chrono>
#include <fcntl.h>
#include <linux/videodev2.h>
#include <memory>
#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

struct XcbDisconnect {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
struct MainloopFree {
    void operator()(pa_mainloop* loop) const { pa_mainloop_free(loop); }
};
struct ContextRelease {
    void operator()(pa_context* context) const {
        pa_context_disconnect(context);
        pa_context_unref(context);
    }
};
struct OperationUnref {
    void operator()(pa_operation* operation) const { pa_operation_unref(operation); }
};

struct SourceCount {
    int inputs = 0;
    bool done = false;
};

void countSource(pa_context*, const pa_source_info* info, int eol, void* userdata) {
    auto* count = static_cast<SourceCount*>(userdata);
    if (eol != 0) {
        count->done = true;
        return;
    }
    // Monitors of outputs are sources too, but no microphone.
    if (info && info->monitor_of_sink == PA_INVALID_INDEX)
        ++count->inputs;
}

// Runs the loop until the predicate holds or the time is up.
template <typename Predicate> bool iterateUntil(pa_mainloop* loop, Predicate done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        if (pa_mainloop_prepare(loop, 50 * 1000) < 0 || pa_mainloop_poll(loop) < 0 ||
            pa_mainloop_dispatch(loop) < 0)
            return false;
    }
    return true;
}

} // namespace

LinuxPrivacyAccess::LinuxPrivacyAccess(QString deviceFolder) : deviceFolder_(std::move(deviceFolder)) {}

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
    int screenNumber = 0;
    std::unique_ptr<xcb_connection_t, XcbDisconnect> connection(xcb_connect(nullptr, &screenNumber));
    if (xcb_connection_has_error(connection.get()))
        return false;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection.get()));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem == 0)
        return false;
    const xcb_get_image_cookie_t cookie =
        xcb_get_image(connection.get(), XCB_IMAGE_FORMAT_Z_PIXMAP, screens.data->root, 0, 0, 1, 1, ~0u);
    xcb_generic_error_t* error = nullptr;
    std::unique_ptr<xcb_get_image_reply_t, FreeReply> reply(
        xcb_get_image_reply(connection.get(), cookie, &error));
    std::unique_ptr<xcb_generic_error_t, FreeReply> ownedError(error);
    return reply != nullptr && error == nullptr;
}

bool LinuxPrivacyAccess::hasReachableMicrophone() const {
    std::unique_ptr<pa_mainloop, MainloopFree> loop(pa_mainloop_new());
    if (!loop)
        return false;
    std::unique_ptr<pa_context, ContextRelease> context(
        pa_context_new(pa_mainloop_get_api(loop.get()), "Brenza permission check"));
    if (!context || pa_context_connect(context.get(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return false;
    const bool ready = iterateUntil(loop.get(), [&] {
        const pa_context_state_t state = pa_context_get_state(context.get());
        return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
    });
    if (!ready || pa_context_get_state(context.get()) != PA_CONTEXT_READY)
        return false;
    SourceCount count;
    std::unique_ptr<pa_operation, OperationUnref> operation(
        pa_context_get_source_info_list(context.get(), countSource, &count));
    if (!operation || !iterateUntil(loop.get(), [&] { return count.done; }))
        return false;
    return count.inputs > 0;
}

bool LinuxPrivacyAccess::hasAnsweringCamera() const {
    const QStringList devices =
        QDir(deviceFolder_).entryList({QStringLiteral("video*")}, QDir::System | QDir::Files);
    for (const QString& name : devices) {
        const QByteArray path = QFile::encodeName(deviceFolder_ + '/' + name);
        const int fd = ::open(path.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        v4l2_capability capability{};
        const bool answered = ::ioctl(fd, VIDIOC_QUERYCAP, &capability) == 0;
        ::close(fd);
        if (!answered)
            continue;
        const quint32 caps = (capability.capabilities & V4L2_CAP_DEVICE_CAPS) ? capability.device_caps
                                                                              : capability.capabilities;
        if (caps & (V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_VIDEO_CAPTURE_MPLANE))
            return true;
    }
    return false;
}
