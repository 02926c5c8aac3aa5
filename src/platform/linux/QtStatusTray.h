#pragma once
#include "platform/StatusTray.h"

#include <QPointer>

class QSystemTrayIcon;

// The tray icon through Qt, which speaks StatusNotifierItem (the menu exported over
// dbusmenu) when a watcher reports a host at the first icon, else XEmbed.
class QtStatusTray final : public StatusTray {
public:
    QtStatusTray();
    ~QtStatusTray() override;

    void show() override;
    bool isShown() const override;
    bool isAvailable() const override;
    void setIcon(const QIcon& icon) override;
    void setToolTip(const QString& text) override;
    void setMenu(QMenu* menu) override;
    QMenu* menu() const override { return menu_; }
    QString menuText(const QString& text) const override;
    // The action text that a StatusNotifierItem host shows as `text` exactly.
    static QString dbusMenuText(const QString& text);
    // Whether Qt exports the menu over dbusmenu to a StatusNotifierItem host.
    bool exportsDBusMenu() const { return exportsDBusMenu_; }

private:
    bool exportsDBusMenu_ = false;
    QSystemTrayIcon* icon_ = nullptr;
    QPointer<QMenu> menu_;
};
