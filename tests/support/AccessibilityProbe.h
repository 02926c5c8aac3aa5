#pragma once
// Reads another program's widgets as a screen reader would: over AT-SPI on the
// accessibility bus of a private session bus (which the bus starts on demand; the
// program needs QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1). Black-box tests find controls by
// role and name, read their names and states, and take their screen extents to click
// them with real input. Plain D-Bus calls on a connection of its own, so each desktop
// session gets a fresh probe and nothing process-wide is kept.
#include <QDBusConnection>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class AccessibilityProbe {
public:
    // One accessible object: the bus name of its program and its object path.
    struct Node {
        QString service;
        QString path;
        bool isNull() const { return service.isEmpty(); }
        bool operator==(const Node&) const = default;
    };

    // AT-SPI state bits tests look at.
    enum State {
        checked = 4,
        enabled = 8,
        focused = 12,
        sensitive = 24,
        showing = 25,
        visible = 30,
    };

    // Connects to the accessibility bus that the session bus at `sessionBusAddress`
    // announces (starting it if need be); waits up to `timeoutMilliseconds`.
    explicit AccessibilityProbe(const QString& sessionBusAddress, int timeoutMilliseconds = 20000);
    ~AccessibilityProbe();
    AccessibilityProbe(const AccessibilityProbe&) = delete;
    AccessibilityProbe& operator=(const AccessibilityProbe&) = delete;

    bool isConnected() const { return connected_; }
    QString error() const { return error_; }

    // The application object of the process, once it has registered.
    std::optional<Node> application(qint64 pid) const;

    QList<Node> children(const Node& node) const;
    QString name(const Node& node) const;
    QString description(const Node& node) const;
    // AT-SPI's role name: "push button", "check box", "combo box", "menu item", "label"...
    QString role(const Node& node) const;
    bool has(const Node& node, State state) const;
    // The node's area in screen coordinates; empty when it has none.
    QRect extents(const Node& node) const;
    Node parent(const Node& node) const;

    // The first node below `root` (depth first, only visible subtrees) that passes.
    std::optional<Node> find(const Node& root, const std::function<bool(const Node&)>& matches) const;
    std::optional<Node> find(const Node& root, const QString& role, const QString& name) const;
    // Every visible node below `root` of the role.
    QList<Node> findAll(const Node& root, const QString& role) const;
    // The control of a settings row: the nearest node of one of `roles` around the row's
    // title label reading `title` (up from the label until an ancestor holds one).
    std::optional<Node> rowControl(const Node& root, const QString& title, const QStringList& roles) const;
    // The visible tree below `root`, one "role: name" line per node, for failure messages.
    QString describe(const Node& root, int depth = 0) const;

private:
    QDBusConnection bus_;
    QString connectionName_;
    bool connected_ = false;
    QString error_;
};
