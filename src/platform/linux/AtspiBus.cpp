#include "platform/linux/AtspiBus.h"

#include "platform/SerialQueue.h"
#include "platform/SystemLog.h"

#include <QAccessible>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QScopeGuard>

// Both declare members named `signals`, which Qt defines as a macro.
#undef signals
#include <atspi/atspi.h>
#include <gio/gio.h>
#define signals Q_SIGNALS

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct GMainContextUnref {
    void operator()(GMainContext* context) const { g_main_context_unref(context); }
};
struct GSourceDestroy {
    void operator()(GSource* source) const {
        g_source_destroy(source);
        g_source_unref(source);
    }
};
struct XcbDisconnect {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};

// The address a login's bus launcher leaves on the root window, as libatspi reads it: only
// on X11 (DISPLAY set, no Wayland display).
QString rootWindowAddress() {
    if (qEnvironmentVariableIsEmpty("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY"))
        return {};
    const std::unique_ptr<xcb_connection_t, XcbDisconnect> x(xcb_connect(nullptr, nullptr));
    if (xcb_connection_has_error(x.get()))
        return {};
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x.get())).data;
    const char name[] = "AT_SPI_BUS";
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(x.get(), xcb_intern_atom(x.get(), 1, sizeof name - 1, name), nullptr),
        &std::free);
    if (!screen || !atom || atom->atom == XCB_NONE)
        return {};
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> property(
        xcb_get_property_reply(
            x.get(), xcb_get_property(x.get(), 0, screen->root, atom->atom, XCB_ATOM_ANY, 0, 1024), nullptr),
        &std::free);
    if (!property || property->format != 8)
        return {};
    return QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(property.get())),
                             xcb_get_property_value_length(property.get()));
}

} // namespace

AtspiBus::AtspiBus() : AtspiBus(TimeLimits{}) {}

AtspiBus::AtspiBus(TimeLimits limits)
    : limits_(limits), queue_(std::make_shared<SerialQueue>(QStringLiteral("app.tovra.accessibility"))) {}

QString AtspiBus::address(int timeLimitMilliseconds, QString* why) {
    const QString named = qEnvironmentVariable("AT_SPI_BUS_ADDRESS");
    if (!named.isEmpty())
        return named;
    const QString onRoot = rootWindowAddress();
    if (!onRoot.isEmpty())
        return onRoot;
    QDBusConnection session = QDBusConnection::sessionBus();
    if (!session.isConnected()) {
        *why = QStringLiteral("no session bus");
        return {};
    }
    const QDBusMessage reply = session.call(
        QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                       QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")),
        QDBus::Block, timeLimitMilliseconds);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        *why = QStringLiteral("the session bus names no accessibility bus (%1)").arg(reply.errorMessage());
        return {};
    }
    const QString answered = reply.arguments().constFirst().toString();
    if (answered.isEmpty())
        *why = QStringLiteral("the session bus names no accessibility bus");
    return answered;
}

bool AtspiBus::answers(const QString& address, int timeLimitMilliseconds, QString* why) {
    return ask(address, timeLimitMilliseconds, why) == Answer::answered;
}

AtspiBus::Answer AtspiBus::ask(const QString& address, int timeLimitMilliseconds, QString* why) {
    // GDBus rather than libdbus: libdbus waits without end for a bus that accepts the
    // connection and never authenticates it. The handshake runs in GDBus's own thread and
    // reports to a context of this call; the time limit cancels it.
    const std::unique_ptr<GMainContext, GMainContextUnref> context(g_main_context_new());
    g_main_context_push_thread_default(context.get());
    const auto popping = qScopeGuard([&] { g_main_context_pop_thread_default(context.get()); });
    const std::unique_ptr<GCancellable, GObjectUnref> cancellable(g_cancellable_new());
    struct Outcome {
        bool done = false;
        std::unique_ptr<GDBusConnection, GObjectUnref> connection;
        GError* error = nullptr;
    } outcome;
    // Authenticates as a client, then greets the bus (Hello), as every client of a bus does.
    g_dbus_connection_new_for_address(
        address.toUtf8().constData(),
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, cancellable.get(),
        [](GObject*, GAsyncResult* result, gpointer data) {
            auto* outcome = static_cast<Outcome*>(data);
            outcome->connection.reset(g_dbus_connection_new_for_address_finish(result, &outcome->error));
            outcome->done = true;
        },
        &outcome);
    const std::unique_ptr<GSource, GSourceDestroy> limit(
        g_timeout_source_new(guint(std::max(timeLimitMilliseconds, 0))));
    g_source_set_callback(
        limit.get(),
        [](gpointer cancellable) {
            g_cancellable_cancel(static_cast<GCancellable*>(cancellable));
            return gboolean(G_SOURCE_REMOVE);
        },
        cancellable.get(), nullptr);
    g_source_attach(limit.get(), context.get());
    while (!outcome.done)
        g_main_context_iteration(context.get(), true);

    if (outcome.connection) {
        g_dbus_connection_close_sync(outcome.connection.get(), nullptr, nullptr);
        return Answer::answered;
    }
    const bool silent = outcome.error && g_error_matches(outcome.error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
    if (outcome.error) {
        *why = silent
                   ? QStringLiteral("%1 does not answer within %2 ms").arg(address).arg(timeLimitMilliseconds)
                   : QStringLiteral("%1: %2").arg(address, QString::fromUtf8(outcome.error->message));
        g_error_free(outcome.error);
    }
    return silent ? Answer::silent : Answer::failed;
}

bool AtspiBus::isReachable() {
    std::call_once(asked_, [this] {
        QString why;
        const QString where = address(limits_.addressMilliseconds, &why);
        reachable_ = !where.isEmpty() && answers(where, limits_.answerMilliseconds, &why);
        if (!reachable_)
            consoleLine(QStringLiteral("accessibility bus: not reachable (%1); password fields cannot be "
                                       "told from other fields, and other programs' elements are not read")
                            .arg(why));
    });
    return reachable_;
}

QString AtspiBus::silentToolkitBus() {
    const int limit = limits_.answerMilliseconds;
    QString why;
    // Set, the variable is the only bus Qt 6.4 uses.
    const QString named = qEnvironmentVariable("AT_SPI_BUS_ADDRESS");
    if (!named.isEmpty())
        return ask(named, limit, &why) == Answer::silent ? why : QString();
    // Otherwise the bus a running launcher on the session bus names (whose status Qt reads
    // first), and the one on the root window. An absent launcher is not started: Qt does
    // not start it either.
    QStringList addresses;
    QDBusConnection session = QDBusConnection::sessionBus();
    const QString launcher = QStringLiteral("org.a11y.Bus");
    if (session.isConnected() && session.interface()->isServiceRegistered(launcher).value()) {
        QDBusMessage call = QDBusMessage::createMethodCall(launcher, QStringLiteral("/org/a11y/bus"),
                                                           launcher, QStringLiteral("GetAddress"));
        call.setAutoStartService(false);
        const QDBusMessage reply = session.call(call, QDBus::Block, limit);
        if (reply.type() == QDBusMessage::ErrorMessage &&
            (reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.NoReply") ||
             reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.Timeout")))
            return QStringLiteral("the session's %1 does not answer within %2 ms").arg(launcher).arg(limit);
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            addresses << reply.arguments().constFirst().toString();
    }
    addresses << rootWindowAddress();
    addresses.removeAll(QString());
    addresses.removeDuplicates();
    for (const QString& address : std::as_const(addresses))
        if (ask(address, limit, &why) == Answer::silent)
            return why;
    return {};
}

void AtspiBus::keepToolkitOffSilentBus() {
    const QString why = silentToolkitBus();
    if (why.isEmpty())
        return;
    bool counted = false;
    std::call_once(asked_, [&] {
        reachable_ = false;
        counted = true;
    });
    // One line, also for libatspi's backends, which ask no more.
    if (counted || reachable_)
        consoleLine(
            QStringLiteral("accessibility bus: not reachable (%1); password fields cannot be told from "
                           "other fields, other programs' elements are not read, and this program's "
                           "windows are not offered to screen readers")
                .arg(why));
    // Qt's bridge reads the variable once, when it is made, and then tries no other way to
    // the bus; an address of no known kind fails at once. The bridge is made now, so the
    // variable is restored for the processes this one starts.
    const bool wasSet = qEnvironmentVariableIsSet("AT_SPI_BUS_ADDRESS");
    const QByteArray previous = qgetenv("AT_SPI_BUS_ADDRESS");
    qputenv("AT_SPI_BUS_ADDRESS", "unanswered:");
    QAccessible::isActive();
    if (wasSet)
        qputenv("AT_SPI_BUS_ADDRESS", previous);
    else
        qunsetenv("AT_SPI_BUS_ADDRESS");
}

bool AtspiBus::start() {
    if (!isReachable())
        return false;
    std::call_once(started_, [this] {
        // Answers 1 when something else in the process set libatspi up before; its bus is
        // the one asked above, found the same way.
        const int status = atspi_init();
        running_ = status == 0 || status == 1;
        if (!running_)
            consoleLine(QStringLiteral("accessibility bus: libatspi could not connect (%1)").arg(status));
    });
    return running_;
}
