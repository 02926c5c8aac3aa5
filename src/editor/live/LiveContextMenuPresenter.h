#pragma once
// Turns a live context menu tree into a QMenu and reports the action of the chosen entry.
// A caller makes one presenter per menu, keeps it while the menu is up, builds the menu
// with menu(), shows it with exec() and drops both afterwards. The menu refers to the
// presenter only weakly, so either may go first: a presenter deleted while its menu is up
// reports nothing more, and nothing of the menu touches it afterwards.
//
// isMenuTracking tells key and modifier monitors, process-wide, that one of these menus is
// open, so that they stay quiet meanwhile.
#include "editor/live/LiveContextMenu.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class QAction;
class QMenu;

class LiveContextMenuPresenter : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const LiveContextMenuAction&)>;

    explicit LiveContextMenuPresenter(Handler handler, QObject* parent = nullptr);
    ~LiveContextMenuPresenter() override;

    // A new menu filled from the nodes, in order; it becomes rootMenu(). Each action entry
    // carries its tag (1, 2, 3 … over the whole tree, submenus included) in QAction::data()
    // and is enabled exactly as its node says.
    std::unique_ptr<QMenu> menu(const QList<LiveContextMenuNode>& nodes);

    // True from the moment a presenter's root menu opens until it closes.
    static bool isMenuTracking();

    // The root menu's opening and closing; other menus (submenus) change nothing.
    void menuWillOpen(const QMenu* menu);
    void menuDidClose(const QMenu* menu);

    // The action of each entry made so far, by tag.
    const QHash<int, LiveContextMenuAction>& actions() const { return actions_; }
    QMenu* rootMenu() const;

    // How the menu writes a key: "Ctrl+Shift+Z", "Delete", "Esc", "]"; empty for a key the
    // key table does not know.
    static QString keyLabel(const LiveContextMenuKey& key);

private:
    void append(const QList<LiveContextMenuNode>& nodes, QMenu* menu, QMenu* root);
    void choose(const QAction* item);

    QHash<int, LiveContextMenuAction> actions_;
    Handler handler_;
    QPointer<QMenu> rootMenu_;
};
