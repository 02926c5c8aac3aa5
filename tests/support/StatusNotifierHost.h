#pragma once
// The desktop's side of the tray, for black-box tests on a private session bus: owns the
// StatusNotifierWatcher name and reports a host, so a program shows its tray icon as a
// StatusNotifierItem; records the items that register; reads an item's menu over
// com.canonical.dbusmenu and clicks its entries as a panel would.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

class QDBusServiceWatcher;

// One entry of an exported menu, as a host receives it.
struct DBusMenuEntry {
    int id = 0;
    QVariantMap properties;
    QList<DBusMenuEntry> children;

    bool isSeparator() const;
    // The label as sent: "_" marks the next character as mnemonic, "__" is an underscore.
    QString rawLabel() const;
    // The label as a host shows it.
    QString label() const;
    bool enabled() const;
    bool visible() const;
    // "checkmark" or "radio"; empty for a plain item.
    QString toggleType() const;
    // 0 off, 1 on; -1 when the entry sends none.
    int toggleState() const;
    // dbusmenu's key names per chord, as [["Control", "Shift", "2"]].
    QList<QStringList> shortcut() const;
    // The shortcut in the desktop's form, "Ctrl+Shift+2"; empty when there is none.
    QString shortcutText() const;
    bool hasSubmenu() const;
    // The visible entries below this one, separators included.
    QList<DBusMenuEntry> visibleChildren() const;
    // The first visible entry below this one, at any depth, whose label reads `text`.
    const DBusMenuEntry* find(const QString& text) const;
};

// Where an item lives on the bus.
struct StatusNotifierItemAddress {
    QString service;
    QString path;
    bool operator==(const StatusNotifierItemAddress&) const = default;
};

class StatusNotifierHost : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ registeredStatusNotifierItems)
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isStatusNotifierHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)

public:
    // Connects to the bus at `busAddress` and takes the watcher's name there.
    explicit StatusNotifierHost(const QString& busAddress);
    ~StatusNotifierHost() override;
    StatusNotifierHost(const StatusNotifierHost&) = delete;
    StatusNotifierHost& operator=(const StatusNotifierHost&) = delete;

    bool isReady() const { return error_.isEmpty(); }
    QString error() const { return error_; }

    // The items registered and still on the bus, in order of registration.
    QList<StatusNotifierItemAddress> items() const { return items_; }
    // Runs the event loop until an item is registered; the first one.
    std::optional<StatusNotifierItemAddress> waitForItem(int timeoutMilliseconds = 20000);

    // A property of the item's org.kde.StatusNotifierItem interface.
    QVariant itemProperty(const StatusNotifierItemAddress& item, const QString& name,
                          QString* error = nullptr);
    // The item's whole menu (the root entry, id 0), as the host would show it now.
    std::optional<DBusMenuEntry> menu(const StatusNotifierItemAddress& item, QString* error = nullptr);
    // A click on the menu entry `id`, as when a person chooses it.
    bool click(const StatusNotifierItemAddress& item, int id, QString* error = nullptr);

    QStringList registeredStatusNotifierItems() const;
    bool isStatusNotifierHostRegistered() const { return true; }
    int protocolVersion() const { return 0; }

public slots:
    // The watcher's methods, called over the bus.
    void RegisterStatusNotifierItem(const QString& serviceOrPath, const QDBusMessage& message);
    void RegisterStatusNotifierHost(const QString& service);

signals:
    void StatusNotifierItemRegistered(const QString& item);
    void StatusNotifierItemUnregistered(const QString& item);
    void StatusNotifierHostRegistered();

private:
    QDBusMessage callMenu(const StatusNotifierItemAddress& item, const QString& method,
                          const QVariantList& arguments, QString* error);

    QString connectionName_;
    QDBusConnection bus_;
    QDBusServiceWatcher* watcher_ = nullptr;
    QList<StatusNotifierItemAddress> items_;
    QString error_;
};
