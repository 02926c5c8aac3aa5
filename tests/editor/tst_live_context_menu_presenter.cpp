// The live context menu as a QMenu: tags over the whole tree, enabling, check marks,
// symbols and Linux key labels; choosing entries and swatches by real clicks inside exec();
// the colour strip's clickable areas, hover and accent ring; the process-wide tracking flag,
// also when the presenter or the menu goes while the menu is open.
#include "editor/live/LiveColorStripView.h"
#include "editor/live/LiveContextMenuPresenter.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidgetAction>

Q_DECLARE_METATYPE(LiveContextMenuKey)
Q_DECLARE_METATYPE(std::optional<int>)

namespace {

using Action = LiveContextMenuAction;
using Node = LiveContextMenuNode;
using Content = LiveContextMenuNode::Content;

Node item(const QString& title, const Action& action, bool isEnabled = true, bool isOn = false,
          std::optional<LiveContextMenuKey> key = {}, std::optional<QString> symbol = {}) {
    return {title, Content::action(action), isOn, isEnabled, std::move(key), std::move(symbol)};
}

Node submenu(const QString& title, const QList<Node>& children, bool isEnabled = true) {
    return {title, Content::submenu(children), false, isEnabled, std::nullopt, QStringLiteral("camera")};
}

Node strip(const RGBAColor& current) {
    return {QString(), Content::colorStrip(current), false, true, std::nullopt, std::nullopt};
}

// Entries that stand for something: separators left out.
QList<QAction*> entries(const QMenu& menu) {
    QList<QAction*> list;
    for (QAction* action : menu.actions())
        if (!action->isSeparator())
            list << action;
    return list;
}

// Runs the menu as a caller does, and does `during` once it shows; returns when it closed.
void execWith(QMenu& menu, const std::function<void()>& during) {
    QTimer::singleShot(0, &menu, [&menu, during] {
        QVERIFY(menu.isVisible());
        during();
        // Anything the step left open closes, so that exec() returns.
        QTimer::singleShot(0, [menu = QPointer<QMenu>(&menu)] {
            if (menu)
                menu->hide();
        });
    });
    menu.exec(QPoint(40, 40));
}

void click(QMenu& menu, QAction* action) {
    const QPoint at = menu.actionGeometry(action).center();
    QTest::mouseMove(&menu, at);
    QTest::mouseClick(&menu, Qt::LeftButton, {}, at);
}

LiveColorStripView* stripOf(const QMenu& menu) {
    for (QAction* action : menu.actions())
        if (auto* widgetAction = qobject_cast<QWidgetAction*>(action))
            return qobject_cast<LiveColorStripView*>(widgetAction->defaultWidget());
    return nullptr;
}

} // namespace

class TestLiveContextMenuPresenter : public QObject {
    Q_OBJECT
private slots:
    void tagsRunOverTheWholeTree() {
        QList<Action> chosen;
        LiveContextMenuPresenter presenter([&](const Action& action) { chosen << action; });
        const QList<Node> tree{item("Undo", Action::of(Action::Case::undo)),
                               submenu("Snapshot", {item("With Screen", Action::snapshot(true)),
                                                    item("Ink Only", Action::snapshot(false))}),
                               item("Delete", Action::of(Action::Case::deleteSelection))};
        std::unique_ptr<QMenu> menu = presenter.menu(tree);
        QCOMPARE(presenter.rootMenu(), menu.get());
        QCOMPARE(presenter.actions(), (QHash<int, Action>{{1, Action::of(Action::Case::undo)},
                                                          {2, Action::snapshot(true)},
                                                          {3, Action::snapshot(false)},
                                                          {4, Action::of(Action::Case::deleteSelection)}}));
        const QList<QAction*> top = entries(*menu);
        QCOMPARE(top.size(), 3);
        QCOMPARE(top[0]->data().toInt(), 1);
        QCOMPARE(top[2]->data().toInt(), 4);
        QMenu* sub = top[1]->menu();
        QVERIFY(sub);
        QCOMPARE(top[1]->text(), "Snapshot");
        // A submenu entry shows no symbol, check mark or key, whatever its node says.
        QVERIFY(top[1]->icon().isNull());
        QCOMPARE(entries(*sub)[0]->data().toInt(), 2);
        QCOMPARE(entries(*sub)[1]->data().toInt(), 3);

        // The last top-level entry, clicked while the menu runs.
        execWith(*menu, [&] { click(*menu, top[2]); });
        QCOMPARE(chosen, QList<Action>{Action::of(Action::Case::deleteSelection)});
        QVERIFY(!menu->isVisible());
        // An entry inside the submenu reports its own action.
        sub->actions()[1]->trigger();
        QCOMPARE(chosen.last(), Action::snapshot(false));
    }

    void entriesFollowTheirNodes() {
        QList<Action> chosen;
        LiveContextMenuPresenter presenter([&](const Action& action) { chosen << action; });
        const QList<Node> tree{
            item("Clear Screen", Action::of(Action::Case::clearScreen), false, false,
                 LiveContextMenuKey{"e", ModifierFlags::shift()}),
            Node::separator(),
            item("Pen", Action::tool(LiveAnnotationTool::pen), true, true, LiveContextMenuKey{"p", {}},
                 QStringLiteral("scribble")),
            item("Ghost", Action::tool(LiveAnnotationTool::arrow), true, false, std::nullopt,
                 QStringLiteral("no.such.symbol")),
            Node::separator(),
            submenu("Size · Custom", {item("Thin", Action::size(LiveSizePreset::thin))}, false),
            item("Q&A", Action::effect(3), true, false, LiveContextMenuEffectRow::digitKey(2)),
            item("Undo", Action::of(Action::Case::undo), true, false,
                 LiveContextMenuKey{"z", ModifierFlags::command()}),
        };
        std::unique_ptr<QMenu> menu = presenter.menu(tree);
        const QList<QAction*> all = menu->actions();
        QCOMPARE(all.size(), tree.size());
        QVERIFY(all[1]->isSeparator() && all[4]->isSeparator());
        // Two separators in a row stay two: the tree places them.
        QVERIFY(!menu->separatorsCollapsible());

        QAction* clear = all[0];
        QCOMPARE(clear->text(), "Clear Screen\tShift+E");
        QVERIFY(!clear->isEnabled());
        QVERIFY(!clear->isChecked());
        QAction* pen = all[2];
        QCOMPARE(pen->text(), "Pen\tP");
        QVERIFY(pen->isCheckable() && pen->isChecked());
        QVERIFY(!pen->icon().isNull());
        // A symbol that does not exist gives no image; the entry still works.
        QAction* ghost = all[3];
        QVERIFY(ghost->icon().isNull());
        ghost->trigger();
        QCOMPARE(chosen, QList<Action>{Action::tool(LiveAnnotationTool::arrow)});
        // A disabled submenu is still filled.
        QAction* size = all[5];
        QVERIFY(!size->isEnabled());
        QVERIFY(size->menu());
        QCOMPARE(entries(*size->menu()).size(), 1);
        // An ampersand shows as itself, not as a mnemonic.
        QCOMPARE(all[6]->text(), "Q&&A\t3");
        QCOMPARE(all[7]->text(), "Undo\tCtrl+Z");

        // A click on a disabled entry chooses nothing.
        chosen.clear();
        execWith(*menu, [&] { click(*menu, clear); });
        QCOMPARE(chosen, QList<Action>());
    }

    void keyLabels_data() {
        QTest::addColumn<LiveContextMenuKey>("key");
        QTest::addColumn<QString>("expected");
        const ModifierFlags command = ModifierFlags::command();
        const ModifierFlags shift = ModifierFlags::shift();
        QTest::newRow("undo") << LiveContextMenuKey{"z", command} << "Ctrl+Z";
        QTest::newRow("redo") << LiveContextMenuKey{"z", command | shift} << "Ctrl+Shift+Z";
        QTest::newRow("magnifier") << LiveContextMenuKey{"z", {}} << "Z";
        QTest::newRow("front") << LiveContextMenuKey{"]", command} << "Ctrl+]";
        QTest::newRow("back") << LiveContextMenuKey{"[", command} << "Ctrl+[";
        QTest::newRow("delete") << LiveContextMenuKey::deleteKey() << "Delete";
        QTest::newRow("escape") << LiveContextMenuKey::escape() << "Esc";
        QTest::newRow("digit") << *LiveContextMenuEffectRow::digitKey(8) << "9";
        QTest::newRow("not one key") << LiveContextMenuKey{"ab", {}} << "";
        QTest::newRow("empty") << LiveContextMenuKey{"", command} << "";
    }
    void keyLabels() {
        QFETCH(LiveContextMenuKey, key);
        QFETCH(QString, expected);
        QCOMPARE(LiveContextMenuPresenter::keyLabel(key), expected);
    }

    void swatchPickedInsideExecClosesTheMenu() {
        QList<Action> chosen;
        LiveContextMenuPresenter presenter([&](const Action& action) { chosen << action; });
        std::unique_ptr<QMenu> menu = presenter.menu({item("Undo", Action::of(Action::Case::undo)),
                                                      Node::separator(), strip(RGBAColor::Palette::red)});
        LiveColorStripView* view = stripOf(*menu);
        QVERIFY(view);
        QCOMPARE(view->colors(), LiveContextMenu::palette());
        QCOMPARE(view->current(), RGBAColor::Palette::red);
        QCOMPARE(view->size(), QSize(6 * 14 + 28 + 5 * 10, 26));
        execWith(*menu, [&] {
            QVERIFY(LiveContextMenuPresenter::isMenuTracking());
            QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(14 + 2 * 24 + 7, 13));
            QVERIFY(!menu->isVisible());
        });
        QCOMPARE(chosen, QList<Action>{Action::color(RGBAColor::Palette::green)});
        QVERIFY(!LiveContextMenuPresenter::isMenuTracking());
    }

    void stripAreas_data() {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<std::optional<int>>("expected");
        QTest::newRow("x 8") << QPoint(8, 13) << std::optional<int>();
        QTest::newRow("x 9") << QPoint(9, 13) << std::optional(0);
        QTest::newRow("x 32") << QPoint(32, 13) << std::optional(0);
        QTest::newRow("x 33") << QPoint(33, 13) << std::optional(1);
        QTest::newRow("x 152") << QPoint(152, 13) << std::optional(5);
        QTest::newRow("x 153") << QPoint(153, 13) << std::optional<int>();
        QTest::newRow("top row") << QPoint(20, 0) << std::optional(0);
        QTest::newRow("bottom row") << QPoint(100, 25) << std::optional(3);
        // The gap between swatches 2 and 3 (76 to 86) is split at its middle.
        QTest::newRow("gap, left half") << QPoint(80, 13) << std::optional(2);
        QTest::newRow("gap, right half") << QPoint(81, 13) << std::optional(3);
    }
    void stripAreas() {
        QFETCH(QPoint, point);
        QFETCH(std::optional<int>, expected);
        LiveColorStripView view(LiveContextMenu::palette(), RGBAColor::Palette::red);
        QCOMPARE(view.index(point), expected);
        std::optional<RGBAColor> picked;
        view.onPick = [&](const RGBAColor& color) { picked = color; };
        QTest::mouseClick(&view, Qt::LeftButton, {}, point);
        QCOMPARE(picked.has_value(), expected.has_value());
        if (expected)
            QCOMPARE(*picked, LiveContextMenu::palette()[*expected]);
        // A press alone chooses nothing.
        picked.reset();
        QTest::mousePress(&view, Qt::LeftButton, {}, point);
        QVERIFY(!picked);
    }

    void stripWidths() {
        QCOMPARE(LiveColorStripView::widthFor(0), 28);
        QCOMPARE(LiveColorStripView::widthFor(1), 42);
        QCOMPARE(LiveColorStripView::widthFor(6), 162);
        LiveColorStripView empty({}, RGBAColor::Palette::red);
        QCOMPARE(empty.size(), QSize(28, 26));
        QCOMPARE(empty.index(QPoint(14, 13)), std::optional<int>());
    }

    void hoverRedrawsOnlyOnAChangeOfSwatch() {
        LiveColorStripView view(LiveContextMenu::palette(), RGBAColor::Palette::red);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        int paints = 0;
        struct Counter : QObject {
            int& count;
            explicit Counter(int& count) : count(count) {}
            bool eventFilter(QObject*, QEvent* event) override {
                if (event->type() == QEvent::Paint)
                    ++count;
                return false;
            }
        } counter(paints);
        view.installEventFilter(&counter);
        const auto moveTo = [&](QPoint point) {
            QMouseEvent move(QEvent::MouseMove, point, view.mapToGlobal(point), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            QApplication::sendEvent(&view, &move);
            QApplication::processEvents();
        };
        moveTo(QPoint(20, 13));
        QCOMPARE(view.hovered(), std::optional(0));
        const int afterEntering = paints;
        QVERIFY(afterEntering > 0);
        moveTo(QPoint(30, 3));
        QCOMPARE(paints, afterEntering);
        moveTo(QPoint(40, 13));
        QCOMPARE(view.hovered(), std::optional(1));
        QVERIFY(paints > afterEntering);
        const int afterSecond = paints;
        moveTo(QPoint(200, 13));
        QCOMPARE(view.hovered(), std::optional<int>());
        QVERIFY(paints > afterSecond);
        moveTo(QPoint(40, 13));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&view, &leave);
        QCOMPARE(view.hovered(), std::optional<int>());
    }

    void accentRingOnlyOnTheCurrentColour() {
        const QColor accent = QApplication::palette().color(QPalette::Highlight);
        // Right of each swatch's centre, 10 points out: on the ring, outside the disc.
        const auto ringed = [&](const RGBAColor& current) {
            LiveColorStripView view(LiveContextMenu::palette(), current);
            const QImage image = view.grab().toImage();
            QList<int> found;
            for (int i = 0; i < 6; ++i) {
                const QColor pixel = image.pixelColor(14 + 24 * i + 7 + 10, 13);
                if (qAbs(pixel.red() - accent.red()) < 40 && qAbs(pixel.green() - accent.green()) < 40 &&
                    qAbs(pixel.blue() - accent.blue()) < 40)
                    found << i;
            }
            return found;
        };
        QCOMPARE(ringed(RGBAColor::Palette::green), QList<int>{2});
        QCOMPARE(ringed(RGBAColor::Palette::black), QList<int>{5});
        QCOMPARE(ringed(RGBAColor{0.3, 0.3, 0.3, 1}), QList<int>());
        QCOMPARE(ringed(RGBAColor::Palette::green.withAlpha(0.5)), QList<int>());
    }

    void trackingFollowsTheRootMenu() {
        LiveContextMenuPresenter presenter([](const Action&) {});
        std::unique_ptr<QMenu> menu =
            presenter.menu({submenu("Snapshot", {item("With Screen", Action::snapshot(true))})});
        QMenu* sub = entries(*menu)[0]->menu();
        QVERIFY(!LiveContextMenuPresenter::isMenuTracking());
        presenter.menuWillOpen(sub);
        QVERIFY(!LiveContextMenuPresenter::isMenuTracking());
        menu->popup(QPoint(20, 20));
        QVERIFY(LiveContextMenuPresenter::isMenuTracking());
        presenter.menuDidClose(sub);
        QVERIFY(LiveContextMenuPresenter::isMenuTracking());
        menu->hide();
        QVERIFY(!LiveContextMenuPresenter::isMenuTracking());

        // Only the latest menu of a presenter is its root.
        std::unique_ptr<QMenu> newer = presenter.menu({item("Undo", Action::of(Action::Case::undo))});
        menu->popup(QPoint(20, 20));
        QVERIFY(!LiveContextMenuPresenter::isMenuTracking());
        menu->hide();
        newer->popup(QPoint(20, 20));
        QVERIFY(LiveContextMenuPresenter::isMenuTracking());
        newer->hide();
        QVERIFY(!LiveContextMenuPresenter::isMenuTracking());
    }

    // A host may drop the canvas, and with it the presenter, while the menu is up.
    void presenterGoneWhileOpen() {
        auto* presenter = new LiveContextMenuPresenter([](const Action&) {});
        std::unique_ptr<QMenu> menu =
            presenter->menu({item("Undo", Action::of(Action::Case::undo)), strip(RGBAColor::Palette::red)});
        QAction* undo = entries(*menu)[0];
        LiveColorStripView* view = stripOf(*menu);
        execWith(*menu, [&] {
            delete presenter;
            QVERIFY(LiveContextMenuPresenter::isMenuTracking());
            // Nothing reaches the presenter any more.
            undo->trigger();
            QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(20, 13));
        });
        QVERIFY(!menu->isVisible());
        QVERIFY(!LiveContextMenuPresenter::isMenuTracking());
    }

    void menuDeletedWhileOpen() {
        LiveContextMenuPresenter presenter([](const Action&) {});
        std::unique_ptr<QMenu> menu = presenter.menu({item("Undo", Action::of(Action::Case::undo))});
        menu->popup(QPoint(20, 20));
        QVERIFY(LiveContextMenuPresenter::isMenuTracking());
        menu.reset();
        QVERIFY(!LiveContextMenuPresenter::isMenuTracking());
        QVERIFY(!presenter.rootMenu());
    }

    // Choosing exit may drop the presenter from inside its own handler.
    void handlerDropsThePresenter() {
        for (bool bySwatch : {false, true}) {
            QList<Action> chosen;
            LiveContextMenuPresenter* presenter = nullptr;
            presenter = new LiveContextMenuPresenter([&](const Action& action) {
                delete presenter;
                presenter = nullptr;
                chosen << action;
            });
            std::unique_ptr<QMenu> menu = presenter->menu(
                {item("Exit", Action::of(Action::Case::exitPresentation)), strip(RGBAColor::Palette::red)});
            QAction* exit = entries(*menu)[0];
            LiveColorStripView* view = stripOf(*menu);
            execWith(*menu, [&] {
                if (bySwatch)
                    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(20, 13));
                else
                    click(*menu, exit);
            });
            QVERIFY(!presenter);
            QCOMPARE(chosen, QList<Action>{bySwatch ? Action::color(RGBAColor::Palette::red)
                                                    : Action::of(Action::Case::exitPresentation)});
            QVERIFY(!LiveContextMenuPresenter::isMenuTracking());
        }
    }
};

QTEST_MAIN(TestLiveContextMenuPresenter)
#include "tst_live_context_menu_presenter.moc"
