// The live context menu under a real X server, driven by real pointer input from a second
// client while exec() runs, as a canvas shows it: the colour strip's swatches hover and
// pick through the menu's pointer grab, a disabled entry cannot be chosen, an entry of a
// submenu reports its own action, and the tracking flag is up exactly while the menu is.
#include "editor/live/LiveColorStripView.h"
#include "editor/live/LiveContextMenuPresenter.h"
#include "support/PrivateXServer.h"
#include "support/XTestInput.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QWidgetAction>

namespace {

using Action = LiveContextMenuAction;
using Target = LiveContextMenuContext::Target;

LiveContextMenuContext canvasContext(bool hasInk) {
    LiveContextMenuEnvironment environment;
    environment.tools = {LiveAnnotationTool::pen, LiveAnnotationTool::arrow};
    environment.offersExit = true;
    return {Target::canvas(),
            LiveAnnotationTool::pen,
            RGBAColor::Palette::red,
            LiveSizePreset::regular,
            hasInk,
            std::nullopt,
            false,
            environment};
}

LiveColorStripView* stripOf(const QMenu& menu) {
    for (QAction* action : menu.actions())
        if (auto* widgetAction = qobject_cast<QWidgetAction*>(action))
            return qobject_cast<LiveColorStripView*>(widgetAction->defaultWidget());
    return nullptr;
}

QAction* entryStartingWith(const QMenu& menu, const QString& prefix) {
    for (QAction* action : menu.actions())
        if (action->text().startsWith(prefix))
            return action;
    return nullptr;
}

QPoint globalCentre(const QMenu& menu, QAction* action) {
    return menu.mapToGlobal(menu.actionGeometry(action).center());
}

// Runs the menu at `at` with exec(), as the canvas does, and runs `steps` once it is on
// screen; whatever the steps leave open is closed, so that exec() returns.
void execWith(QMenu& menu, QPoint at, const std::function<void()>& steps) {
    bool ran = false;
    QTimer::singleShot(0, &menu, [&] {
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        // The menu grabs the pointer once it is mapped; give the server a moment.
        QTest::qWait(150);
        ran = true;
        steps();
        QTimer::singleShot(0, [guard = QPointer<QMenu>(&menu)] {
            if (guard)
                guard->hide();
        });
    });
    menu.exec(at);
    QVERIFY(ran);
}

} // namespace

class TestLiveContextMenuX11 : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(input_.isConnected()); }

    void swatchHoversAndPicksThroughTheMenu() {
        QList<Action> chosen;
        LiveContextMenuPresenter presenter([&](const Action& action) { chosen << action; });
        std::unique_ptr<QMenu> menu = presenter.menu(LiveContextMenu::nodes(canvasContext(true)));
        LiveColorStripView* strip = stripOf(*menu);
        QVERIFY(strip);
        bool trackingWhileOpen = false;
        execWith(*menu, QPoint(300, 200), [&] {
            trackingWhileOpen = LiveContextMenuPresenter::isMenuTracking();
            // Over the second swatch (yellow): it grows.
            const QPoint yellow = strip->mapToGlobal(QPoint(14 + 24 + 7, 13));
            input_.moveInSteps(yellow - QPoint(30, 0), yellow, 4);
            input_.sync();
            QTRY_COMPARE(strip->hovered(), std::optional(1));
            shot("live-context-menu-x11-hover.png");
            // A click on the third (green) picks it and closes the menu.
            input_.click(strip->mapToGlobal(QPoint(14 + 2 * 24 + 7, 13)));
            input_.sync();
            QTRY_VERIFY(!menu->isVisible());
        });
        QVERIFY(trackingWhileOpen);
        QVERIFY(!LiveContextMenuPresenter::isMenuTracking());
        QCOMPARE(chosen, QList<Action>{Action::color(RGBAColor::Palette::green)});
    }

    void disabledEntryCannotBeChosen() {
        QList<Action> chosen;
        LiveContextMenuPresenter presenter([&](const Action& action) { chosen << action; });
        std::unique_ptr<QMenu> menu = presenter.menu(LiveContextMenu::nodes(canvasContext(false)));
        QAction* clear = entryStartingWith(*menu, QStringLiteral("Clear Screen"));
        QAction* arrow = entryStartingWith(*menu, QStringLiteral("Arrow"));
        QVERIFY(clear && arrow);
        QVERIFY(!clear->isEnabled());
        execWith(*menu, QPoint(300, 200), [&] {
            input_.click(globalCentre(*menu, clear));
            input_.sync();
            QTest::qWait(200);
            QVERIFY(menu->isVisible());
            QCOMPARE(chosen, QList<Action>());
            input_.click(globalCentre(*menu, arrow));
            input_.sync();
            QTRY_VERIFY(!menu->isVisible());
        });
        QCOMPARE(chosen, QList<Action>{Action::tool(LiveAnnotationTool::arrow)});
    }

    void submenuEntryReportsItsAction() {
        QList<Action> chosen;
        LiveContextMenuPresenter presenter([&](const Action& action) { chosen << action; });
        std::unique_ptr<QMenu> menu = presenter.menu(LiveContextMenu::nodes(canvasContext(true)));
        QAction* size = entryStartingWith(*menu, QStringLiteral("Size"));
        QVERIFY(size && size->menu());
        QMenu* sizes = size->menu();
        execWith(*menu, QPoint(300, 200), [&] {
            input_.moveInSteps(globalCentre(*menu, size) - QPoint(20, 0), globalCentre(*menu, size), 4);
            input_.sync();
            QTRY_VERIFY(sizes->isVisible());
            // The submenu's opening leaves the flag as the root menu set it.
            QVERIFY(LiveContextMenuPresenter::isMenuTracking());
            QAction* bold = entryStartingWith(*sizes, QStringLiteral("Bold"));
            QVERIFY(bold);
            // Across to the submenu along its own row first, so that the root menu keeps it open.
            const QPoint target = globalCentre(*sizes, bold);
            input_.moveInSteps(globalCentre(*menu, size), QPoint(target.x(), globalCentre(*menu, size).y()),
                               6);
            input_.moveInSteps(QPoint(target.x(), globalCentre(*menu, size).y()), target, 6);
            input_.sync();
            QTRY_COMPARE(sizes->activeAction(), bold);
            input_.click(target);
            input_.sync();
            QTRY_VERIFY(!menu->isVisible());
        });
        QCOMPARE(chosen, QList<Action>{Action::size(LiveSizePreset::bold)});
        QVERIFY(!LiveContextMenuPresenter::isMenuTracking());
    }

private:
    // The whole screen as the X server shows it, for a person to look at; best effort.
    static void shot(const QString& name) {
        const QString import = QStandardPaths::findExecutable(QStringLiteral("import"));
        if (import.isEmpty())
            return;
        QProcess::execute(import, {QStringLiteral("-window"), QStringLiteral("root"),
                                   QCoreApplication::applicationDirPath() + u'/' + name});
    }

    XTestInput input_;
};

int main(int argc, char** argv) {
    PrivateXServer server("800x600x24");
    if (!server.isRunning()) {
        std::fputs("tst_live_context_menu_x11: could not start Xvfb\n", stderr);
        return 1;
    }
    QApplication app(argc, argv);
    TestLiveContextMenuX11 test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_live_context_menu_x11.moc"
