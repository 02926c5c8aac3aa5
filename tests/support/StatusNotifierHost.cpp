#include "support/StatusNotifierHost.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QTest>
#include <atomic>

namespace {

const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString itemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString menuInterface = QStringLiteral("com.canonical.dbusmenu");

// GetLayout's (ia{sv}av): an id, its properties and its children, each a variant of the same.
DBusMenuEntry readEntry(const QDBusArgument& argument) {
    DBusMenuEntry entry;
    argument.beginStructure();
    argument >> entry.id >> entry.properties;
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        entry.children << readEntry(child.variant().value<QDBusArgument>());
    }
    argument.endArray();
    argument.endStructure();
    return entry;
}

// dbusmenu's names of the modifier keys, in the desktop's words.
QString keyName(const QString& name) {
    if (name == QLatin1String("Control"))
        return QStringLiteral("Ctrl");
    return name;
}

} // namespace

bool DBusMenuEntry::isSeparator() const {
    return properties.value(QStringLiteral("type")).toString() == QLatin1String("separator");
}

QString DBusMenuEntry::rawLabel() const {
    return properties.value(QStringLiteral("label")).toString();
}

QString DBusMenuEntry::label() const {
    const QString raw = rawLabel();
    QString shown;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw.at(i) == QLatin1Char('_') && i + 1 < raw.size()) {
            // "__" is one underscore; a lone "_" only marks the character after it.
            if (raw.at(i + 1) == QLatin1Char('_'))
                ++i;
            else
                continue;
        }
        shown += raw.at(i);
    }
    return shown;
}

bool DBusMenuEntry::enabled() const {
    return properties.value(QStringLiteral("enabled"), true).toBool();
}

bool DBusMenuEntry::visible() const {
    return properties.value(QStringLiteral("visible"), true).toBool();
}

QString DBusMenuEntry::toggleType() const {
    return properties.value(QStringLiteral("toggle-type")).toString();
}

int DBusMenuEntry::toggleState() const {
    return properties.value(QStringLiteral("toggle-state"), -1).toInt();
}

QList<QStringList> DBusMenuEntry::shortcut() const {
    const QVariant value = properties.value(QStringLiteral("shortcut"));
    QList<QStringList> chords;
    if (!value.isValid())
        return chords;
    if (value.canConvert<QDBusArgument>()) {
        const QDBusArgument argument = value.value<QDBusArgument>();
        argument.beginArray();
        while (!argument.atEnd()) {
            QStringList chord;
            argument >> chord;
            chords << chord;
        }
        argument.endArray();
    }
    return chords;
}

QString DBusMenuEntry::shortcutText() const {
    QStringList chords;
    for (const QStringList& chord : shortcut()) {
        QStringList keys;
        for (const QString& key : chord)
            keys << keyName(key);
        chords << keys.join(QLatin1Char('+'));
    }
    return chords.join(QStringLiteral(", "));
}

bool DBusMenuEntry::hasSubmenu() const {
    return properties.value(QStringLiteral("children-display")).toString() == QLatin1String("submenu") ||
           !children.isEmpty();
}

QList<DBusMenuEntry> DBusMenuEntry::visibleChildren() const {
    QList<DBusMenuEntry> shown;
    for (const DBusMenuEntry& child : children)
        if (child.visible())
            shown << child;
    return shown;
}

const DBusMenuEntry* DBusMenuEntry::find(const QString& text) const {
    for (const DBusMenuEntry& child : children) {
        if (!child.visible())
            continue;
        if (!child.isSeparator() && child.label() == text)
            return &child;
        if (const DBusMenuEntry* below = child.find(text))
            return below;
    }
    return nullptr;
}

StatusNotifierHost::StatusNotifierHost(const QString& busAddress)
    : connectionName_(QStringLiteral("brenza-test-tray-host-%1").arg([] {
          static std::atomic<int> count{0};
          return ++count;
      }())),
      bus_(QDBusConnection::connectToBus(busAddress, connectionName_)) {
    if (!bus_.isConnected()) {
        error_ = QStringLiteral("cannot reach the bus at ") + busAddress + QStringLiteral(": ") +
                 bus_.lastError().message();
        return;
    }
    if (!bus_.registerObject(QStringLiteral("/StatusNotifierWatcher"), this,
                             QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                                 QDBusConnection::ExportAllProperties)) {
        error_ = QStringLiteral("cannot export the watcher object");
        return;
    }
    if (!bus_.registerService(watcherService)) {
        error_ = QStringLiteral("the watcher name is taken: ") + bus_.lastError().message();
        return;
    }
    // A program that ends takes its item with it.
    watcher_ = new QDBusServiceWatcher(this);
    watcher_->setConnection(bus_);
    watcher_->setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
    connect(watcher_, &QDBusServiceWatcher::serviceUnregistered, this, [this](const QString& service) {
        for (qsizetype i = items_.size() - 1; i >= 0; --i) {
            if (items_.at(i).service != service)
                continue;
            const StatusNotifierItemAddress gone = items_.takeAt(i);
            emit StatusNotifierItemUnregistered(gone.service + gone.path);
        }
        watcher_->removeWatchedService(service);
    });
}

StatusNotifierHost::~StatusNotifierHost() {
    if (bus_.isConnected()) {
        bus_.unregisterService(watcherService);
        bus_.unregisterObject(QStringLiteral("/StatusNotifierWatcher"));
    }
    QDBusConnection::disconnectFromBus(connectionName_);
}

QStringList StatusNotifierHost::registeredStatusNotifierItems() const {
    QStringList names;
    for (const StatusNotifierItemAddress& item : items_)
        names << item.service + item.path;
    return names;
}

// Items name either their service (the path is then the usual one) or their object path
// (the service is then the caller's connection).
void StatusNotifierHost::RegisterStatusNotifierItem(const QString& serviceOrPath,
                                                    const QDBusMessage& message) {
    StatusNotifierItemAddress item;
    if (serviceOrPath.startsWith(QLatin1Char('/'))) {
        item.service = message.service();
        item.path = serviceOrPath;
    } else {
        item.service = serviceOrPath;
        item.path = QStringLiteral("/StatusNotifierItem");
    }
    if (items_.contains(item))
        return;
    items_ << item;
    watcher_->addWatchedService(item.service);
    emit StatusNotifierItemRegistered(item.service + item.path);
}

void StatusNotifierHost::RegisterStatusNotifierHost(const QString&) {
    emit StatusNotifierHostRegistered();
}

std::optional<StatusNotifierItemAddress> StatusNotifierHost::waitForItem(int timeoutMilliseconds) {
    if (!QTest::qWaitFor([this] { return !items_.isEmpty(); }, timeoutMilliseconds))
        return std::nullopt;
    return items_.first();
}

QVariant StatusNotifierHost::itemProperty(const StatusNotifierItemAddress& item, const QString& name,
                                          QString* error) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        item.service, item.path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    call << itemInterface << name;
    const QDBusMessage reply = bus_.call(call, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        if (error)
            *error = reply.errorMessage();
        return {};
    }
    return reply.arguments().first().value<QDBusVariant>().variant();
}

QDBusMessage StatusNotifierHost::callMenu(const StatusNotifierItemAddress& item, const QString& method,
                                          const QVariantList& arguments, QString* error) {
    const QVariant menuPath = itemProperty(item, QStringLiteral("Menu"), error);
    if (!menuPath.canConvert<QDBusObjectPath>())
        return {};
    QDBusMessage call = QDBusMessage::createMethodCall(item.service, menuPath.value<QDBusObjectPath>().path(),
                                                       menuInterface, method);
    call.setArguments(arguments);
    const QDBusMessage reply = bus_.call(call, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage && error)
        *error = method + QStringLiteral(": ") + reply.errorMessage();
    return reply;
}

std::optional<DBusMenuEntry> StatusNotifierHost::menu(const StatusNotifierItemAddress& item, QString* error) {
    // A panel asks before it opens the menu, so that the program can fill it.
    callMenu(item, QStringLiteral("AboutToShow"), {0}, nullptr);
    const QDBusMessage reply = callMenu(item, QStringLiteral("GetLayout"), {0, -1, QStringList()}, error);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 2)
        return std::nullopt;
    return readEntry(reply.arguments().at(1).value<QDBusArgument>());
}

bool StatusNotifierHost::click(const StatusNotifierItemAddress& item, int id, QString* error) {
    const QDBusMessage reply =
        callMenu(item, QStringLiteral("Event"),
                 {id, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u}, error);
    return reply.type() == QDBusMessage::ReplyMessage;
}
