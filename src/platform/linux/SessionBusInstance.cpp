#include "platform/linux/SessionBusInstance.h"

#include <QVariantMap>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusReply>

namespace {

// Named after the object: unique among the connections that live at one time.
QString uniqueConnectionName(const void* owner) {
    return QStringLiteral("brenza-session-instance-%1").arg(reinterpret_cast<quintptr>(owner), 0, 16);
}

const QString applicationInterface = QStringLiteral("org.freedesktop.Application");

// The part of org.freedesktop.Application a later start uses.
class ApplicationObject final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
public:
    explicit ApplicationObject(SessionInstance& owner) : owner_(owner) {}

public slots:
    // The platform data (a startup id, an activation token) is not needed to show a window
    // on X11.
    void Activate(const QVariantMap& platformData) {
        Q_UNUSED(platformData);
        emit owner_.activationRequested();
    }

private:
    SessionInstance& owner_;
};

} // namespace

SessionBusInstance::SessionBusInstance() : connectionName_(uniqueConnectionName(this)) {
    // A connection of our own: usable before the application object exists.
    QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName_);
}

SessionBusInstance::SessionBusInstance(const QString& busAddress)
    : connectionName_(uniqueConnectionName(this)) {
    QDBusConnection::connectToBus(busAddress, connectionName_);
}

SessionBusInstance::~SessionBusInstance() {
    QDBusConnection::disconnectFromBus(connectionName_);
}

QString SessionBusInstance::objectPath(const QString& name) {
    QString path = QLatin1Char('/') + name;
    path.replace(QLatin1Char('.'), QLatin1Char('/')).replace(QLatin1Char('-'), QLatin1Char('_'));
    return path;
}

SessionInstance::Claim SessionBusInstance::claim(const QString& name) {
    QDBusConnection connection(connectionName_);
    if (!connection.isConnected())
        return Claim::unavailable;
    const QString path = objectPath(name);
    // Exported before the name is taken: whoever finds the name finds the method.
    auto object = std::make_unique<ApplicationObject>(*this);
    if (!connection.registerObject(path, object.get(), QDBusConnection::ExportAllSlots))
        return Claim::unavailable;
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
        connection.interface()->registerService(name, QDBusConnectionInterface::DontQueueService,
                                                QDBusConnectionInterface::DontAllowReplacement);
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) {
        object_ = std::move(object);
        return Claim::first;
    }
    connection.unregisterObject(path);
    if (!reply.isValid())
        return Claim::unavailable;
    QDBusMessage activate =
        QDBusMessage::createMethodCall(name, path, applicationInterface, QStringLiteral("Activate"));
    activate << QVariantMap();
    const QDBusMessage answer = connection.call(activate, QDBus::Block, answerTimeoutMilliseconds);
    return answer.type() == QDBusMessage::ReplyMessage ? Claim::handedOver : Claim::holderSilent;
}

#include "SessionBusInstance.moc"
