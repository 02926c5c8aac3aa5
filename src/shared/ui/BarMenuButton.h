#pragma once
// A bar button that opens a pop-up menu of checkable entries when clicked. The entries
// are asked for at each click, so check marks and enabled states are those of the moment.
#include "shared/ui/AccessibleButton.h"
#include "shared/ui/ScreenFrameHolder.h"

#include <QHash>
#include <QObject>
#include <QWidget>
#include <functional>
#include <memory>

class BarButton;
class QMenu;

struct BarMenuEntry {
    QString title;
    bool isChecked = false;
    bool isEnabled = true;
    std::function<void()> action;
};

// Runs the action stored under a menu item's tag; a tag without one does nothing.
class BarMenuTarget : public QObject {
    Q_OBJECT
public:
    QHash<int, std::function<void()>> actions;
    void fire(int tag) const;
};

struct BarMenuButtonOptions {
    QString symbol;
    QString caption;
    double size = 34;
    double glyphScale = 1;
    std::function<QList<BarMenuEntry>()> entries;
};

// Screen readers see a panel under the caption that holds the button.
class BarMenuButton : public QWidget, public AccessibleGroup {
    Q_OBJECT
public:
    static constexpr double menuGap = 4;
    using Presenter = std::function<void(QMenu& menu, const QPoint& qtTopLeft)>;

    explicit BarMenuButton(BarMenuButtonOptions options, QWidget* parent = nullptr);

    void setOptions(BarMenuButtonOptions options);
    const BarMenuButtonOptions& options() const { return options_; }
    BarButton* button() const { return button_; }
    const ScreenFrameHolder& anchor() const { return anchor_; }

    // Builds the menu of the entries, each item's tag its index, its action stored in the target.
    static void buildMenu(QMenu& menu, BarMenuTarget& target, const QList<BarMenuEntry>& entries);

    // How the menu is popped up; by default it runs modally at the point and returns when closed.
    void setPresenter(Presenter presenter) { presenter_ = std::move(presenter); }

    // What a click does: asks the entries and pops the menu up next to the button.
    void presentMenu();

private:
    BarMenuButtonOptions options_;
    BarButton* button_;
    ScreenFrameHolder anchor_;
    Presenter presenter_;
};
