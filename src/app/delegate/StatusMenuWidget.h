#pragma once
#include "app/delegate/StatusMenu.h"

#include <QMenu>
#include <functional>

class StatusTray;

// The tray's menu: refilled from the menu value at every rebuild. Titles and key labels
// are drawn as written (the action texts are shaped for the tray's own export, and Qt
// would write Super as "Meta").
class StatusMenuWidget : public QMenu {
public:
    using Run = std::function<void(const StatusMenuEntry&)>;
    using QMenu::QMenu;

    void fill(const QList<StatusMenuEntry>& entries, const StatusTray& tray, const Run& run);

protected:
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override;
};
