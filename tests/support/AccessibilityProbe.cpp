#include "support/AccessibilityProbe.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QTest>
#include <QUuid>

namespace {

const QString accessibleInterface = QStringLiteral("org.a11y.atspi.Accessible");
constexpr int callTimeout = 5000;

QDBusMessage call(const QDBusConnection& bus, const AccessibilityProbe::Node& node, const QString& interface,
                  const QString& method, const QVariantList& arguments = {}) {
    QDBusMessage message = QDBusMessage::createMethodCall(node.service, node.path, interface, method);
    message.setArguments(arguments);
    return bus.call(message, QDBus::Block, callTimeout);
}

QVariant property(const QDBusConnection& bus, const AccessibilityProbe::Node& node, const QString& name) {
    const QDBusMessage reply = call(bus, node, QStringLiteral("org.freedesktop.DBus.Properties"),
                                    QStringLiteral("Get"), {accessibleInterface, name});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().constFirst().value<QDBusVariant>().variant();
}

// An (so) reference to another object.
AccessibilityProbe::Node readReference(const QDBusArgument& argument) {
    QString service;
    QDBusObjectPath path;
    argument.beginStructure();
    argument >> service >> path;
    argument.endStructure();
    return {service, path.path()};
}

QDBusArgument firstArgument(const QDBusMessage& reply) {
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().constFirst().value<QDBusArgument>();
}

} // namespace

AccessibilityProbe::AccessibilityProbe(const QString& sessionBusAddress, int timeoutMilliseconds)
    : bus_(QString()) {
    const QString sessionName = QStringLiteral("a11y-session-") + QUuid::createUuid().toString(QUuid::Id128);
    QDBusConnection session = QDBusConnection::connectToBus(sessionBusAddress, sessionName);
    QString address;
    const QDeadlineTimer deadline(timeoutMilliseconds);
    // The first call starts the accessibility bus; it may answer late or not at all at first.
    while (session.isConnected() && address.isEmpty() && !deadline.hasExpired()) {
        const QDBusMessage reply = session.call(
            QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                           QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")),
            QDBus::Block, callTimeout);
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            address = reply.arguments().constFirst().toString();
        else
            QTest::qWait(100);
    }
    QDBusConnection::disconnectFromBus(sessionName);
    if (address.isEmpty()) {
        error_ = QStringLiteral("the session bus announced no accessibility bus");
        return;
    }
    connectionName_ = QStringLiteral("a11y-") + QUuid::createUuid().toString(QUuid::Id128);
    bus_ = QDBusConnection::connectToBus(address, connectionName_);
    connected_ = bus_.isConnected();
    if (!connected_)
        error_ = QStringLiteral("cannot connect to the accessibility bus at ") + address;
}

AccessibilityProbe::~AccessibilityProbe() {
    if (!connectionName_.isEmpty())
        QDBusConnection::disconnectFromBus(connectionName_);
}

std::optional<AccessibilityProbe::Node> AccessibilityProbe::application(qint64 pid) const {
    if (!connected_)
        return std::nullopt;
    const Node desktop{QStringLiteral("org.a11y.atspi.Registry"),
                       QStringLiteral("/org/a11y/atspi/accessible/root")};
    for (const Node& application : children(desktop)) {
        const QDBusReply<uint> owner = bus_.interface()->servicePid(application.service);
        if (owner.isValid() && qint64(owner.value()) == pid)
            return application;
    }
    return std::nullopt;
}

QList<AccessibilityProbe::Node> AccessibilityProbe::children(const Node& node) const {
    QList<Node> nodes;
    const QDBusArgument argument =
        firstArgument(call(bus_, node, accessibleInterface, QStringLiteral("GetChildren")));
    if (argument.currentType() != QDBusArgument::ArrayType)
        return nodes;
    argument.beginArray();
    while (!argument.atEnd())
        nodes << readReference(argument);
    argument.endArray();
    return nodes;
}

QString AccessibilityProbe::name(const Node& node) const {
    return property(bus_, node, QStringLiteral("Name")).toString();
}

QString AccessibilityProbe::description(const Node& node) const {
    return property(bus_, node, QStringLiteral("Description")).toString();
}

QString AccessibilityProbe::role(const Node& node) const {
    const QDBusMessage reply = call(bus_, node, accessibleInterface, QStringLiteral("GetRoleName"));
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
               ? reply.arguments().constFirst().toString()
               : QString();
}

bool AccessibilityProbe::has(const Node& node, State state) const {
    const QDBusMessage reply = call(bus_, node, accessibleInterface, QStringLiteral("GetState"));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    QList<uint> words;
    const QVariant first = reply.arguments().constFirst();
    if (first.canConvert<QDBusArgument>())
        first.value<QDBusArgument>() >> words;
    else
        words = first.value<QList<uint>>();
    const int word = int(state) / 32;
    return word < words.size() && (words.at(word) >> (int(state) % 32)) & 1u;
}

QRect AccessibilityProbe::extents(const Node& node) const {
    // Coordinates relative to the screen (0).
    const QDBusArgument argument =
        firstArgument(call(bus_, node, QStringLiteral("org.a11y.atspi.Component"),
                           QStringLiteral("GetExtents"), {QVariant::fromValue(0u)}));
    if (argument.currentType() != QDBusArgument::StructureType)
        return {};
    int x = 0, y = 0, width = 0, height = 0;
    argument.beginStructure();
    argument >> x >> y >> width >> height;
    argument.endStructure();
    return QRect(x, y, width, height);
}

AccessibilityProbe::Node AccessibilityProbe::parent(const Node& node) const {
    const QDBusMessage reply = call(bus_, node, QStringLiteral("org.freedesktop.DBus.Properties"),
                                    QStringLiteral("Get"), {accessibleInterface, QStringLiteral("Parent")});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    const QVariant value = reply.arguments().constFirst().value<QDBusVariant>().variant();
    if (!value.canConvert<QDBusArgument>())
        return {};
    return readReference(value.value<QDBusArgument>());
}

std::optional<AccessibilityProbe::Node>
AccessibilityProbe::find(const Node& root, const std::function<bool(const Node&)>& matches) const {
    for (const Node& child : children(root)) {
        // Hidden pages and closed pop-ups hold nothing a person could reach.
        if (!has(child, visible))
            continue;
        if (matches(child))
            return child;
        if (const auto below = find(child, matches))
            return below;
    }
    return std::nullopt;
}

std::optional<AccessibilityProbe::Node> AccessibilityProbe::find(const Node& root, const QString& roleName,
                                                                 const QString& nodeName) const {
    return find(root, [&](const Node& node) { return role(node) == roleName && name(node) == nodeName; });
}

QList<AccessibilityProbe::Node> AccessibilityProbe::findAll(const Node& root, const QString& roleName) const {
    QList<Node> found;
    find(root, [&](const Node& node) {
        if (role(node) == roleName)
            found << node;
        return false;
    });
    return found;
}

std::optional<AccessibilityProbe::Node> AccessibilityProbe::rowControl(const Node& root, const QString& title,
                                                                       const QStringList& roles) const {
    const std::optional<Node> label = find(root, QStringLiteral("label"), title);
    if (!label)
        return std::nullopt;
    Node around = parent(*label);
    for (int level = 0; level < 4 && !around.isNull(); ++level) {
        if (const auto control = find(around, [&](const Node& node) { return roles.contains(role(node)); }))
            return control;
        around = parent(around);
    }
    return std::nullopt;
}

QString AccessibilityProbe::describe(const Node& root, int depth) const {
    QString text;
    for (const Node& child : children(root)) {
        if (!has(child, visible))
            continue;
        text += QString(depth * 2, QLatin1Char(' ')) + role(child) + QStringLiteral(": ") + name(child) +
                QLatin1Char('\n');
        text += describe(child, depth + 1);
    }
    return text;
}
