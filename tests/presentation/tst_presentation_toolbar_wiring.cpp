// The presentation controller's toolbar offscreen, over fake screens: shown at each start on
// the pointer's presented display above the surfaces, gone at stop, its dock and free place
// stored and used again at the next start, its buttons and menus acting on the controller,
// and following the presented displays.
#include "PresentationTestSupport.h"
#include "presentation/PresentationToolbar.h"
#include "shared/localization/Localization.h"
#include "shared/presentation/PresentationLayout.h"
#include "shared/ui/BarButton.h"

#include <QApplication>
#include <QMenu>
#include <QTimer>

namespace {

// Chooses the row of the menu that opens next whose text starts with `title`.
void chooseInNextMenu(const QString& title, QStringList* seen) {
    QTimer::singleShot(0, [title, seen] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* action : menu->actions()) {
            *seen << action->text();
            if (!title.isEmpty() && action->text().startsWith(title))
                action->trigger();
        }
        menu->close();
    });
}

int lastRaise(const FakePanelWindows& windows, const QWidget* panel) {
    return int(windows.raised.lastIndexOf(panel));
}

} // namespace

class TestPresentationToolbarWiring : public QObject {
    Q_OBJECT
private slots:
    // On the pointer's display, at the default place, above the surfaces; stop takes it away.
    void shownWhileOn() {
        ControllerFixture f;
        f.controller.setExitHotkeyName(QStringLiteral("Ctrl+Alt+P"));
        f.controller.start(false);
        PresentationToolbar* toolbar = f.controller.toolbar();
        QVERIFY(toolbar);
        const QPointer<FocusableOverlayPanel> panel = toolbar->panel();
        QVERIFY(panel && panel->isVisible());
        QVERIFY(panel->level() > f.controller.surface(primaryID)->panel()->level());
        QCOMPARE(toolbar->hostScreen()->displayID, std::optional(primaryID));
        const QPointF place =
            PresentationLayout::defaultToolbarOrigin(toolbar->barSize(), primary.visibleFrame);
        QVERIFY(qAbs(place.x() - toolbar->frame().x()) <= 0.5 &&
                qAbs(place.y() - toolbar->frame().y()) <= 0.5);
        // Drawing brings the frame indicators up: the toolbar is raised after them.
        f.controller.toggleAnnotate();
        QVERIFY(lastRaise(f.windows, panel) >
                lastRaise(f.windows, f.controller.frameIndicator(primaryID)->panel()));
        QCOMPARE(toolbar->bar()->findChild<BarButton*>("exit")->options().caption,
                 PresentationToolbar::exitCaption(QStringLiteral("Ctrl+Alt+P")));

        f.controller.stop();
        QVERIFY(!f.controller.toolbar());
        QVERIFY(!panel || !panel->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!panel);
    }

    // Docked by a drag to the left edge: stored, and the next start shows a column there.
    // Dragged off again: the dock goes and the free place is stored.
    void dockKeptAcrossStarts() {
        ControllerFixture f;
        // A display the row fits on.
        const ScreenDescription wide = FakeScreens::display(primaryID, QRectF(0, 0, 1440, 900));
        f.screens.setScreens({wide});
        f.controller.start(true);
        PresentationToolbar* toolbar = f.controller.toolbar();
        const QRectF frame = toolbar->frame();
        const QPointF grip(frame.x() + 12, frame.center().y());
        // A first small step, then on to the edge.
        const QPointF step = grip + QPointF(-2, -2);
        f.screens.setPointer(step);
        toolbar->dragBy(QSizeF(-2, -2));
        const QPointF edge(20, 450);
        f.screens.setPointer(edge);
        toolbar->dragBy(QSizeF(edge.x() - step.x(), edge.y() - step.y()));
        toolbar->dragEnded();
        QCOMPARE(Prefs::toolbarDock(f.defaults)->edge, PresentationToolbarDock::left);

        f.controller.stop();
        f.controller.start(true);
        toolbar = f.controller.toolbar();
        QCOMPARE(toolbar->dock(), std::optional(PresentationToolbarDock::left));
        QVERIFY(f.controller.toolbarModel().isVertical());
        QCOMPARE(toolbar->frame().width(), 49.0);
        QCOMPARE(toolbar->frame().x(), 12.0);

        const QPointF from(toolbar->frame().center().x(),
                           toolbar->frame().y() + toolbar->frame().height() - 12);
        const QPointF to(400, 450);
        f.screens.setPointer(to);
        toolbar->dragBy(QSizeF(to.x() - from.x(), to.y() - from.y()));
        toolbar->dragEnded();
        QVERIFY(!Prefs::toolbarDock(f.defaults));
        const std::optional<QPointF> relative = Prefs::toolbarRelativeOrigin(f.defaults);
        QVERIFY(relative);
        const QPointF stored =
            PresentationLayout::toolbarOrigin(*relative, toolbar->barSize(), wide.visibleFrame);
        QVERIFY(qAbs(stored.x() - toolbar->frame().x()) <= 0.5 &&
                qAbs(stored.y() - toolbar->frame().y()) <= 0.5);
    }

    // The bar's buttons act on the controller: a tool from pass-through draws, the mode button
    // lets clicks through again, the exit button ends presentation mode.
    void buttonsCallTheController() {
        ControllerFixture f;
        f.controller.start(false);
        PresentationToolbarBar* bar = f.controller.toolbar()->bar();
        QTest::mouseClick(
            bar->findChild<BarButton*>("tool." + LiveAnnotationTools::titleKey(LiveAnnotationTool::arrow)),
            Qt::LeftButton);
        QCOMPARE(f.controller.mode(), LiveDrawing::latched);
        QCOMPARE(f.canvas(primaryID).tool(), LiveAnnotationTool::arrow);
        QTest::mouseClick(bar->findChild<QWidget*>("mode"), Qt::LeftButton);
        QCOMPARE(f.controller.mode(), LiveDrawing::off);
        QTest::mouseClick(bar->findChild<BarButton*>("board"), Qt::LeftButton);
        QCOMPARE(f.controller.toolbarModel().backdrop(), LiveAnnotationBackdrop::whiteboard);
        QTest::mouseClick(bar->findChild<BarButton*>("exit"), Qt::LeftButton);
        QVERIFY(!f.controller.isActive());
    }

    // The right click's menu works while clicks pass through: its reset row puts a docked
    // bar back at the top, undocked.
    void toolbarMenuInPassThrough() {
        ControllerFixture f;
        Prefs::setToolbarDock(Prefs::ToolbarDockPlace{PresentationToolbarDock::right, 0.5}, f.defaults);
        f.controller.start(false);
        PresentationToolbar* toolbar = f.controller.toolbar();
        QCOMPARE(toolbar->dock(), std::optional(PresentationToolbarDock::right));
        QStringList seen;
        chooseInNextMenu(L("present.menu.resetToolbar"), &seen);
        QTest::mousePress(toolbar->container(), Qt::RightButton, {}, QPoint(3, 3));
        QVERIFY2(seen.size() > 3, qPrintable(seen.join(" | ")));
        QVERIFY(!toolbar->dock());
        QVERIFY(!Prefs::toolbarDock(f.defaults));
        QCOMPARE(f.controller.mode(), LiveDrawing::off);
        QVERIFY(f.controller.isActive());
    }

    // The effects button's menu lists the offered effects with their digits; a row flips the
    // stored switch and the bar's effects look.
    void effectsMenu() {
        ControllerFixture f;
        f.controller.start(true);
        const QList<PresentationEffect> offered = PresentationEffects::offered();
        QStringList seen;
        chooseInNextMenu(PresentationEffects::title(PresentationEffect::spotlight), &seen);
        f.controller.presentEffectsMenu(QRectF(100, 300, 32, 32));
        QCOMPARE(seen.size(), offered.size());
        QCOMPARE(seen.first(), PresentationEffects::title(offered.first()) + "\t1");
        QVERIFY(Prefs::effect(PresentationEffect::spotlight, f.defaults));
        QVERIFY(f.controller.toolbarModel().effectsOn());
        f.controller.perform(LiveContextMenuAction::effect(int(PresentationEffect::spotlight)),
                             f.canvas(primaryID));
        QVERIFY(!Prefs::effect(PresentationEffect::spotlight, f.defaults));
        QVERIFY(!f.controller.toolbarModel().effectsOn());
    }

    // What both menus offer: the toolbar's reset, the effects, the magnifier and snapshots.
    void menuEnvironment() {
        ControllerFixture f;
        f.controller.start(true);
        const auto environment = f.controller.contextMenuEnvironment(f.canvas(primaryID));
        QVERIFY(environment);
        QVERIFY(environment->offersToolbarReset && environment->offersSnapshot);
        QCOMPARE(environment->magnifier, std::optional(false));
        QCOMPARE(environment->effects.size(), PresentationEffects::offered().size());
        QCOMPARE(environment->effects.first().keyEquivalent, LiveContextMenuEffectRow::digitKey(0));
    }

    // A toolbar on a display no longer presented moves to the one that is; a display gone
    // leaves it within the one that stays.
    void followsThePresentedDisplays() {
        ControllerFixture f;
        const ScreenDescription left = FakeScreens::display(primaryID, QRectF(0, 0, 1440, 900));
        const ScreenDescription right = FakeScreens::display(secondID, QRectF(1440, 0, 1280, 800));
        f.screens.setScreens({left, right});
        Prefs::setScope(PresentationScope::allScreens, f.defaults);
        f.screens.setPointer(QPointF(2000, 200));
        f.controller.start(true);
        PresentationToolbar* toolbar = f.controller.toolbar();
        QCOMPARE(toolbar->hostScreen()->displayID, std::optional(secondID));
        f.screens.setPointer(QPointF(100, 100));
        f.controller.setScope(PresentationScope::currentScreen);
        QCOMPARE(toolbar->hostScreen()->displayID, std::optional(primaryID));
        QVERIFY(left.visibleFrame.contains(toolbar->frame()));

        f.controller.setScope(PresentationScope::allScreens);
        toolbar->moveTo(right);
        QCOMPARE(toolbar->hostScreen()->displayID, std::optional(secondID));
        f.screens.setScreens({left});
        QCOMPARE(toolbar->hostScreen()->displayID, std::optional(primaryID));
        QVERIFY(left.visibleFrame.contains(toolbar->frame()));
    }

    void menuOrigin_data() {
        QTest::addColumn<QRectF>("anchor");
        QTest::addColumn<QPointF>("topLeft");
        // A menu 100 high; the primary display's visible frame starts at y 0.
        QTest::newRow("room below") << QRectF(100, 300, 32, 32) << QPointF(100, 296);
        QTest::newRow("near the bottom: above") << QRectF(100, 60, 32, 32) << QPointF(100, 196);
        QTest::newRow("on no display, room above 0") << QRectF(3000, 200, 32, 32) << QPointF(3000, 196);
        QTest::newRow("on no display, below 0") << QRectF(3000, 50, 32, 32) << QPointF(3000, 186);
    }

    // 4 points under the anchor, or 4 points above it where the screen has no room.
    void menuOrigin() {
        QFETCH(QRectF, anchor);
        QFETCH(QPointF, topLeft);
        QCOMPARE(PresentationController::menuOrigin(anchor, 100, {primary, second}), topLeft);
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TestPresentationToolbarWiring test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_presentation_toolbar_wiring.moc"
