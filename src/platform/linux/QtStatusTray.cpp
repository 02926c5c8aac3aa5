#include "platform/linux/QtStatusTray.h"

#include <QCursor>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QMenu>
#include <QSystemTrayIcon>

namespace {

// Qt asks the same once, when the first tray icon is made: a StatusNotifierWatcher on the
// session bus that reports a host.
bool statusNotifierHostRegistered() {
    QDBusInterface watcher(QStringLiteral("org.kde.StatusNotifierWatcher"),
                           QStringLiteral("/StatusNotifierWatcher"),
                           QStringLiteral("org.kde.StatusNotifierWatcher"), QDBusConnection::sessionBus());
    if (!watcher.isValid())
        return false;
    return watcher.property("IsStatusNotifierHostRegistered").toBool();
}

} // namespace

QtStatusTray::QtStatusTray()
    : exportsDBusMenu_(statusNotifierHostRegistered()), icon_(new QSystemTrayIcon(this)) {
    // A plain click opens the same menu as the context click, at the pointer.
    connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason != QSystemTrayIcon::Trigger && reason != QSystemTrayIcon::DoubleClick)
            return;
        if (menu_ && !menu_->isVisible())
            menu_->popup(QCursor::pos());
    });
}

QtStatusTray::~QtStatusTray() = default;

QString QtStatusTray::menuText(const QString& text) const {
    return exportsDBusMenu_ ? dbusMenuText(text) : StatusTray::menuText(text);
}

// Qt's dbusmenu export turns the first "&" into dbusmenu's "_" mark and passes the rest
// as they are, while hosts read every lone "_" as a mark. A leading "&" takes the one
// conversion, so every "&" of the text stays literal, and underscores are doubled.
QString QtStatusTray::dbusMenuText(const QString& text) {
    QString escaped = text;
    return QLatin1Char('&') + escaped.replace(QLatin1Char('_'), QStringLiteral("__"));
}

void QtStatusTray::show() {
    icon_->show();
}

bool QtStatusTray::isShown() const {
    return icon_->isVisible();
}

// A StatusNotifierItem host, else the XEmbed tray's selection owner. Qt's own question makes
// and drops a second D-Bus tray icon beside ours (after a restart, our menu then answered no
// clicks); so it is asked only where no host was found.
bool QtStatusTray::isAvailable() const {
    return exportsDBusMenu_ || QSystemTrayIcon::isSystemTrayAvailable();
}

void QtStatusTray::setIcon(const QIcon& icon) {
    icon_->setIcon(icon);
}

void QtStatusTray::setToolTip(const QString& text) {
    icon_->setToolTip(text);
}

void QtStatusTray::setMenu(QMenu* menu) {
    menu_ = menu;
    icon_->setContextMenu(menu);
}
