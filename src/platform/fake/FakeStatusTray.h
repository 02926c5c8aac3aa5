#pragma once
#include "platform/StatusTray.h"

#include <QMenu>
#include <QPointer>

// Keeps what the program gave the tray.
class FakeStatusTray final : public StatusTray {
public:
    bool available = true;

    void show() override { shown_ = true; }
    bool isShown() const override { return shown_; }
    bool isAvailable() const override { return available; }
    void setIcon(const QIcon& icon) override { icon_ = icon; }
    void setToolTip(const QString& text) override { toolTip_ = text; }
    void setMenu(QMenu* menu) override { menu_ = menu; }
    QMenu* menu() const override { return menu_; }

    const QIcon& icon() const { return icon_; }
    const QString& toolTip() const { return toolTip_; }

private:
    bool shown_ = false;
    QIcon icon_;
    QString toolTip_;
    QPointer<QMenu> menu_;
};
