#include "platform/linux/SessionBusRunningApplications.h"

#include "platform/ProcessFacts.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusReply>

namespace {

QAtomicInt connectionCounter;

QString uniqueConnectionName() {
    return QStringLiteral("brenza-running-applications-%1").arg(connectionCounter.fetchAndAddRelaxed(1));
}

const QString busService = QStringLiteral("org.freedesktop.DBus");
const QString busPath = QStringLiteral("/org/freedesktop/DBus");

} // namespace

SessionBusRunningApplications::SessionBusRunningApplications() : connectionName_(uniqueConnectionName()) {
    // A connection of our own: usable before the application object exists.
    QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName_);
    watch();
}

SessionBusRunningApplications::SessionBusRunningApplications(const QString& busAddress)
    : connectionName_(uniqueConnectionName()) {
    QDBusConnection::connectToBus(busAddress, connectionName_);
    watch();
}

SessionBusRunningApplications::~SessionBusRunningApplications() {
    QDBusConnection::disconnectFromBus(connectionName_);
}

void SessionBusRunningApplications::watch() {
    QDBusConnection connection(connectionName_);
    if (!connection.isConnected())
        return;
    // Any change of a name's owner may be a program starting or quitting.
    connection.connect(busService, busPath, busService, QStringLiteral("NameOwnerChanged"), this,
                       SIGNAL(changed()));
}

bool SessionBusRunningApplications::isConnected() const {
    return QDBusConnection(connectionName_).isConnected();
}

QStringList SessionBusRunningApplications::applicationIDs() const {
    QDBusConnection connection(connectionName_);
    if (!connection.isConnected())
        return {};
    const QDBusReply<QStringList> reply = connection.interface()->registeredServiceNames();
    if (!reply.isValid())
        return {};
    QStringList names;
    for (const QString& name : reply.value())
        if (!name.startsWith(':') && name != busService)
            names.append(name);
    return names;
}

QList<RunningApplication> SessionBusRunningApplications::instancesOf(const QString& applicationID) const {
    QDBusConnection connection(connectionName_);
    if (!connection.isConnected())
        return {};
    QDBusMessage call =
        QDBusMessage::createMethodCall(busService, busPath, busService, QStringLiteral("ListQueuedOwners"));
    call << applicationID;
    const QDBusReply<QStringList> owners = connection.call(call);
    if (!owners.isValid())
        return {};
    QList<RunningApplication> instances;
    for (const QString& owner : owners.value()) {
        const QDBusReply<uint> pid = connection.interface()->servicePid(owner);
        if (!pid.isValid())
            continue;
        RunningApplication application{applicationID, qint64(pid.value()), std::nullopt};
        if (const auto executable = ProcessFacts::executablePathOfProcess(application.processIdentifier))
            application.bundlePath = QFileInfo(*executable).absolutePath();
        instances.append(application);
    }
    return instances;
}

bool SessionBusRunningApplications::announce(const QString& applicationID) {
    QDBusConnection connection(connectionName_);
    if (!connection.isConnected())
        return false;
    // A second copy waits in the queue, so every copy stays listed under the name.
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
        connection.interface()->registerService(applicationID, QDBusConnectionInterface::QueueService,
                                                QDBusConnectionInterface::DontAllowReplacement);
    return reply.isValid() && reply.value() != QDBusConnectionInterface::ServiceNotRegistered;
}
