// Presentation mode's toolbar offscreen, over a fake display whose visible frame loses 30
// points at the top: where it shows docked and free, the grip's drag that previews a column,
// docks on release or undocks, the reset, its right click and exit caption; the bar's items,
// their looks for the model and the orientation, and what their clicks call.
#include "editor/live/LiveAnnotationTool.h"
#include "platform/fake/FakePanelWindows.h"
#include "platform/fake/FakeScreens.h"
#include "platform/fake/FakeWindowFocusGrab.h"
#include "platform/fake/InMemoryPreferencesStore.h"
#include "presentation/PresentationToolbar.h"
#include "presentation/PresentationToolbarModel.h"
#include "screen/CaptureChromeRegistry.h"
#include "shared/localization/Localization.h"
#include "shared/presentation/PresentationEffect.h"
#include "shared/presentation/PresentationLayout.h"
#include "shared/presentation/PresentationPreferences.h"
#include "shared/ui/AnnotationTooltip.h"
#include "shared/ui/BarButton.h"
#include "shared/ui/FocusableOverlayPanel.h"
#include "support/DeferredDeletes.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

namespace Prefs = PresentationPreferences;
using Dock = PresentationToolbarDock;

namespace {

const ScreenDescription screen = FakeScreens::display(5, QRectF(0, 0, 1440, 900), 30);
const QRectF visible = screen.visibleFrame;

struct ToolbarFixture {
    InMemoryPreferencesStore defaults;
    FakeScreens screens{{screen}};
    FakePanelWindows windows;
    FakeWindowFocusGrab focus;
    CaptureChromeRegistry chrome;
    AnnotationTooltip tooltip{screens};
    PresentationToolbarModel model;
    DeferredDeletesOnExit panelsGoFirst;
    PresentationToolbar toolbar{{screens, windows, focus, defaults, chrome, &tooltip}};
    // What the owner heard, in order: "dock:<edge>" or "dock:none", "moved".
    QStringList heard;
    QPointF movedTo;
    std::optional<Prefs::ToolbarDockPlace> lastDock;
    int actionCalls = 0;

    ToolbarFixture() {
        toolbar.onMoved = [this](const QPointF& origin) {
            heard << QStringLiteral("moved");
            movedTo = origin;
        };
        toolbar.onDockChanged = [this](const std::optional<Prefs::ToolbarDockPlace>& dock) {
            heard << QStringLiteral("dock:") +
                         (dock ? QString(toRawValue(dock->edge)) : QStringLiteral("none"));
            lastDock = dock;
        };
    }
    void show(std::optional<Prefs::ToolbarDockPlace> dock = std::nullopt) {
        PresentationToolbar::Actions actions;
        actions.toggleMode = [this] { ++actionCalls; };
        toolbar.show(model, std::move(actions), screen, dock);
    }
    // The grip's centre: 12 points from the bar's start.
    QPointF gripCentre() const {
        const QRectF f = toolbar.frame();
        return model.isVertical() ? QPointF(f.center().x(), f.y() + f.height() - 12)
                                  : QPointF(f.x() + 12, f.center().y());
    }
    // The pointer moves there with the grip held.
    void dragTo(const QPointF& pointer) {
        const QPointF step = pointer - screens.pointerLocation();
        screens.setPointer(pointer);
        toolbar.dragBy(QSizeF(step.x(), step.y()));
    }
    void settle() { QTRY_VERIFY(!toolbar.animationTarget()); }
};

QPointF origin(const QRectF& frame) {
    return {frame.x(), frame.y()};
}

// Windows sit on whole points: a place the layout gives is met within half a point.
bool near(const QPointF& a, const QPointF& b) {
    return qAbs(a.x() - b.x()) <= 0.5 && qAbs(a.y() - b.y()) <= 0.5;
}
bool near(const QRectF& a, const QRectF& b) {
    return near(origin(a), origin(b)) && a.size() == b.size();
}

} // namespace

class TestPresentationToolbar : public QObject {
    Q_OBJECT
private slots:
    void showDockedAndFree_data() {
        QTest::addColumn<QString>("dock");
        QTest::addColumn<QPointF>("relative");
        QTest::newRow("free, nothing stored") << QString() << QPointF(-1, -1);
        QTest::newRow("free, at a stored place") << QString() << QPointF(0.25, 0.75);
        QTest::newRow("docked left at 0.3") << QString("left") << QPointF(-1, -1);
        QTest::newRow("docked bottom at 0.3") << QString("bottom") << QPointF(-1, -1);
    }

    // A row 44 high or a column 49 wide, at the place the layout gives; docked to a side the
    // model turns vertical and no row width is measured.
    void showDockedAndFree() {
        QFETCH(QString, dock);
        QFETCH(QPointF, relative);
        ToolbarFixture f;
        if (relative.x() >= 0)
            Prefs::setToolbarRelativeOrigin(relative, f.defaults);
        std::optional<Prefs::ToolbarDockPlace> place;
        if (!dock.isEmpty())
            place = Prefs::ToolbarDockPlace{*fromRawValue<Dock>(dock), 0.3};
        f.show(place);

        FocusableOverlayPanel* panel = f.toolbar.panel();
        QVERIFY(panel && panel->isVisible());
        QCOMPARE(panel->level(), PresentationToolbar::windowLevel);
        QVERIFY(!panel->takesFocus());
        const QRectF frame = f.toolbar.frame();
        const QSizeF size = f.toolbar.barSize();
        QCOMPARE(frame.size(), size);
        const bool vertical = place && isVertical(place->edge);
        QCOMPARE(f.model.isVertical(), vertical);
        QCOMPARE(f.toolbar.dock(), place ? std::optional(place->edge) : std::nullopt);
        if (vertical) {
            QCOMPARE(size.width(), 49.0);
            QCOMPARE(f.toolbar.horizontalWidth(), 0.0);
            QCOMPARE(frame.x(), 12.0);
            QVERIFY(near(frame, PresentationLayout::dockedFrame(Dock::left, size, 0.3, visible)));
            QCOMPARE(f.toolbar.dockScreenID(), screen.displayID);
            return;
        }
        QCOMPARE(size.height(), 44.0);
        QCOMPARE(f.toolbar.horizontalWidth(), size.width());
        if (place) {
            QVERIFY(near(frame, PresentationLayout::dockedFrame(Dock::bottom, size, 0.3, visible)));
        } else if (relative.x() >= 0) {
            QVERIFY(near(origin(frame), PresentationLayout::toolbarOrigin(relative, size, visible)));
        } else {
            // Centred, its top 12 points below the visible frame's.
            QVERIFY(qAbs(frame.center().x() - visible.center().x()) <= 0.5);
            QCOMPARE(frame.y() + frame.height(), 870.0 - 12);
        }
        QVERIFY(f.heard.isEmpty());
    }

    // A row dragged up from the middle docks to the top on release, animated, with one dock
    // change and no move.
    void dragNearTheTopDocks() {
        ToolbarFixture f;
        Prefs::setToolbarRelativeOrigin(QPointF(0.5, 0.5), f.defaults);
        f.show();
        const QPointF start = f.gripCentre();
        f.screens.setPointer(start);
        for (double y = start.y() + 100; y <= 870 - 40; y += 100)
            f.dragTo(QPointF(start.x(), y));
        f.dragTo(QPointF(start.x(), 870 - 40));
        QVERIFY(f.toolbar.isDragging());
        QVERIFY(!f.model.isVertical());
        // The bar followed the pointer.
        QCOMPARE(f.gripCentre(), QPointF(start.x(), 830));
        f.toolbar.dragEnded();

        QVERIFY(!f.toolbar.isDragging());
        QCOMPARE(f.heard, QStringList{"dock:top"});
        QCOMPARE(f.lastDock->along, f.toolbar.dockAlong());
        const QRectF docked =
            PresentationLayout::dockedFrame(Dock::top, f.toolbar.barSize(), f.toolbar.dockAlong(), visible);
        QVERIFY(f.toolbar.animationTarget() && near(*f.toolbar.animationTarget(), docked));
        f.settle();
        QVERIFY(near(f.toolbar.frame(), docked));
        QCOMPARE(f.toolbar.hostScreen()->displayID, screen.displayID);
    }

    // A column dragged off the left edge stays a column within 160 points, turns into a row
    // beyond (the grip under the pointer), and undocks on release: the dock goes, then the
    // clamped place is reported.
    void dockedColumnDraggedAway() {
        ToolbarFixture f;
        f.show(Prefs::ToolbarDockPlace{Dock::left, 0.5});
        // Down to the middle first: near the top the top edge would win.
        const QPointF start = f.gripCentre();
        f.screens.setPointer(start);
        f.dragTo(QPointF(start.x() + 100, 435));
        QVERIFY(f.model.isVertical());
        const QPointF away(300, 435);
        f.dragTo(away);
        QVERIFY(!f.model.isVertical());
        const QSizeF row = f.toolbar.barSize();
        QCOMPARE(row.height(), 44.0);
        QVERIFY(near(f.toolbar.frame(), QRectF(QPointF(away.x() - 12, away.y() - row.height() / 2), row)));
        QVERIFY(f.heard.isEmpty());

        f.toolbar.dragEnded();
        QCOMPARE(f.heard, (QStringList{"dock:none", "moved"}));
        QVERIFY(!f.toolbar.dock());
        QCOMPARE(f.movedTo, origin(f.toolbar.frame()));
        QVERIFY(near(f.movedTo, QPointF(away.x() - 12, away.y() - row.height() / 2)));
    }

    void dragStartDecides_data() {
        QTest::addColumn<double>("startBelowTop");
        QTest::addColumn<bool>("docks");
        QTest::newRow("started nearer the edge") << 30.0 << false;
        QTest::newRow("started far from the edge") << 200.0 << true;
    }

    // Released 50 points below the top: a drag that moved away from the edge does not dock.
    void dragStartDecides() {
        QFETCH(double, startBelowTop);
        QFETCH(bool, docks);
        ToolbarFixture f;
        Prefs::setToolbarRelativeOrigin(QPointF(0.5, 0.5), f.defaults);
        f.show();
        f.screens.setPointer(QPointF(700, 870 - startBelowTop));
        f.dragTo(QPointF(700, 870 - startBelowTop + (startBelowTop > 50 ? 1 : -1)));
        f.dragTo(QPointF(700, 870 - 50));
        f.toolbar.dragEnded();
        QCOMPARE(f.toolbar.dock(), docks ? std::optional(Dock::top) : std::nullopt);
        QCOMPARE(f.heard, docks ? QStringList{"dock:top"} : QStringList{"moved"});
    }

    // The pointer outside every allowed screen leaves the bar where it is.
    void dragOutsideTheAllowedScreens() {
        ToolbarFixture f;
        f.show();
        f.toolbar.allowedScreens = [] { return QList<ScreenDescription>{}; };
        const QRectF before = f.toolbar.frame();
        f.screens.setPointer(f.gripCentre());
        f.dragTo(f.gripCentre() + QPointF(0, -300));
        QCOMPARE(f.toolbar.frame(), before);
        // No screen at all for the release: it stays, and nothing is reported.
        f.toolbar.dragEnded();
        QVERIFY(!f.toolbar.isDragging());
    }

    void reset_data() {
        QTest::addColumn<bool>("docked");
        QTest::addColumn<QStringList>("heard");
        QTest::newRow("docked") << true << QStringList{"dock:none", "moved"};
        QTest::newRow("free") << false << QStringList{"moved"};
    }

    // Undocked, centred 12 points below the top of its screen.
    void reset() {
        QFETCH(bool, docked);
        QFETCH(QStringList, heard);
        ToolbarFixture f;
        Prefs::setToolbarRelativeOrigin(QPointF(0.1, 0.2), f.defaults);
        f.show(docked ? std::optional(Prefs::ToolbarDockPlace{Dock::right, 0.8}) : std::nullopt);
        f.toolbar.resetPosition();
        QCOMPARE(f.heard, heard);
        QVERIFY(!f.toolbar.dock());
        QVERIFY(!f.model.isVertical());
        const QRectF frame = f.toolbar.frame();
        QVERIFY(near(origin(frame), PresentationLayout::defaultToolbarOrigin(frame.size(), visible)));
        QCOMPARE(f.movedTo, origin(frame));
    }

    // Docked, the bar follows its edge to another screen; free, it takes the stored place.
    void moveToAnotherScreen() {
        ToolbarFixture f;
        const ScreenDescription other = FakeScreens::display(9, QRectF(1440, 0, 1024, 768));
        f.screens.setScreens({screen, other});
        f.show(Prefs::ToolbarDockPlace{Dock::left, 0.5});
        f.toolbar.moveTo(other);
        QCOMPARE(f.toolbar.dockScreenID(), other.displayID);
        QVERIFY(near(f.toolbar.frame(), PresentationLayout::dockedFrame(Dock::left, f.toolbar.barSize(), 0.5,
                                                                        other.visibleFrame)));
        QCOMPARE(f.toolbar.hostScreen()->displayID, other.displayID);
        QVERIFY(f.heard.isEmpty());
    }

    void exitCaption_data() {
        QTest::addColumn<std::optional<QString>>("hotkey");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("none") << std::optional<QString>() << QString();
        QTest::newRow("empty") << std::optional<QString>(QString()) << QString();
        QTest::newRow("named") << std::optional<QString>("Ctrl+Alt+P") << QString(" (Ctrl+Alt+P)");
    }

    void exitCaption() {
        QFETCH(std::optional<QString>, hotkey);
        QFETCH(QString, suffix);
        QCOMPARE(PresentationToolbar::exitCaption(hotkey), L("present.bar.exit") + suffix);
    }

    // A right click on the plate reports its screen point; without a callback nothing opens.
    // A press on the grip alone moves nothing.
    void pressesOnThePlate() {
        ToolbarFixture f;
        f.show();
        QWidget* plate = f.toolbar.container();
        const QPoint local(plate->width() - 3, 3);
        QTest::mousePress(plate, Qt::RightButton, {}, local);
        std::optional<QPointF> clicked;
        f.toolbar.onRightClick = [&](const QPointF& point) { clicked = point; };
        QTest::mousePress(plate, Qt::RightButton, {}, local);
        QVERIFY(clicked);
        QCOMPARE(*clicked, f.screens.fromQt(QPointF(plate->mapToGlobal(local))));

        const QRectF before = f.toolbar.frame();
        QTest::mousePress(f.toolbar.grip(), Qt::LeftButton);
        QTest::mouseRelease(f.toolbar.grip(), Qt::LeftButton);
        QCOMPARE(f.toolbar.frame(), before);
        QVERIFY(f.heard.isEmpty());
    }

    // A fresh model: the plain mode button, the pen chosen, the red swatch ringed, an empty
    // board, undo off; the captions.
    void barItemsAndCaptions() {
        ToolbarFixture f;
        f.model.setExitHotkey(QStringLiteral("Ctrl+Shift+P"));
        f.show();
        PresentationToolbarBar* bar = f.toolbar.bar();
        auto button = [bar](const QString& name) { return bar->findChild<BarButton*>(name); };
        const QList<LiveAnnotationTool> tools = LiveAnnotationTools::allCases();
        for (LiveAnnotationTool tool : tools) {
            BarButton* b = button(QStringLiteral("tool.") + LiveAnnotationTools::titleKey(tool));
            QVERIFY(b);
            QCOMPARE(b->options().isActive, tool == LiveAnnotationTool::pen);
            QCOMPARE(b->options().size, 32.0);
        }
        // The laser gets no hint, the eraser its own.
        QVERIFY(button("tool.present.tool.laser")->options().caption.endsWith("(Q)"));
        QVERIFY(button("tool." + LiveAnnotationTools::titleKey(LiveAnnotationTool::eraser))
                    ->options()
                    .caption.endsWith(L("present.bar.eraserHint")));
        QVERIFY(!button("undo")->options().enabled);
        QCOMPARE(button("undo")->options().caption, L("record.bar.annotateUndo") + " (Ctrl+Z)");
        QCOMPARE(button("board")->options().symbol, QString("square.dashed"));
        QVERIFY(!button("board")->options().isActive);
        QCOMPARE(button("magnifier")->options().caption, L("present.bar.magnifier") + " (Z)");
        QCOMPARE(button("effects")->options().caption,
                 L("present.bar.effects") +
                     QString(" (1\u2013%1)").arg(PresentationEffects::offered().size()));
        QCOMPARE(button("snapshot")->options().caption,
                 L("present.menu.snapshot") + " (Ctrl+S / Ctrl+Shift+S)");
        QCOMPARE(button("exit")->options().caption, L("present.bar.exit") + " (Ctrl+Shift+P)");

        f.model.setBackdrop(LiveAnnotationBackdrop::dim);
        f.model.setHasInk(true);
        f.model.setMagnifier(true);
        f.model.setEffectsOn(true);
        QCOMPARE(button("board")->options().symbol, QString("square.fill.on.square.fill"));
        QVERIFY(button("board")->options().isActive);
        QVERIFY(button("undo")->options().enabled);
        QVERIFY(button("magnifier")->options().isActive && button("effects")->options().isActive);
    }

    // The mode button: its text in a row only, the same look for both drawing modes.
    void modeButton_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("passthrough") << int(LiveDrawing::off);
        QTest::newRow("annotate") << int(LiveDrawing::latched);
        QTest::newRow("transient") << int(LiveDrawing::held);
    }

    void modeButton() {
        QFETCH(int, mode);
        ToolbarFixture f;
        f.show();
        f.model.setMode(LiveDrawing(mode));
        QWidget* button = f.toolbar.bar()->findChild<QWidget*>("mode");
        QVERIFY(button);
        const bool drawing = mode != int(LiveDrawing::off);
        QCOMPARE(PresentationToolbarBar::modeSymbol(LiveDrawing(mode)),
                 QString(drawing ? "pencil.tip" : "cursorarrow"));
        QCOMPARE(PresentationToolbarBar::modeTitleKey(LiveDrawing(mode)),
                 QString(drawing ? "present.mode.annotating" : "present.mode.passthrough"));
        const int rowWidth = button->width();
        QVERIFY(rowWidth > 40);
        QCOMPARE(button->height(), 32);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(f.actionCalls, 1);
        f.model.setVertical(true);
        button = f.toolbar.bar()->findChild<QWidget*>("mode");
        // The symbol alone, 7 points each side.
        QCOMPARE(button->width(), 29);
    }

    // As a column: rows of two swatches, dividers across, tooltips beside the bar.
    void columnArrangement() {
        ToolbarFixture f;
        f.show(Prefs::ToolbarDockPlace{Dock::right, 0.5});
        PresentationToolbarBar* bar = f.toolbar.bar();
        const QList<QRectF> swatches = bar->swatchRects();
        QCOMPARE(swatches.size(), PresentationToolbarModel::palette().size());
        QCOMPARE(swatches[0].y(), swatches[1].y());
        QCOMPARE(swatches[1].x() - swatches[0].x(), 15.0 + 7);
        QCOMPARE(swatches[2].y() - swatches[0].y(), 15.0 + 7);
        QCOMPARE(bar->width(), 37);
        BarButton* undo = bar->findChild<BarButton*>("undo");
        QCOMPARE(AnnotationTooltip::placementFor(undo), AnnotationTooltip::Placement::beside);
        // The bar's controls show the toolbar's tooltip.
        QCOMPARE(AnnotationTooltip::of(undo), &f.tooltip);
        for (const QWidget* child : bar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->isVisible() && child->height() == 1)
                QCOMPARE(child->width(), 20);

        f.toolbar.resetPosition();
        QCOMPARE(AnnotationTooltip::placementFor(bar->findChild<BarButton*>("undo")),
                 AnnotationTooltip::Placement::above);
        const QList<QRectF> row = bar->swatchRects();
        QCOMPARE(row[0].y(), row[5].y());
    }

    // Clicks call the owner's actions: a swatch its colour (within 4 points of it), the
    // eraser's double click clears after selecting it twice, the pen's does not; undo is off
    // without ink; the effects button passes its frame once on screen.
    void barActions() {
        PresentationToolbarModel model;
        QList<LiveAnnotationTool> chosen;
        QList<RGBAColor> colours;
        int clears = 0;
        int undos = 0;
        QList<std::optional<QRectF>> anchors;
        PresentationToolbarActions actions;
        actions.selectTool = [&](LiveAnnotationTool tool) { chosen << tool; };
        actions.selectColor = [&](const RGBAColor& colour) { colours << colour; };
        actions.clear = [&] { ++clears; };
        actions.undo = [&] { ++undos; };
        actions.presentEffectsMenu = [&](std::optional<QRectF> anchor) { anchors << anchor; };
        ScreenFrameHolder effects;
        ScreenFrameHolder snapshot;
        PresentationToolbarBar bar(model, actions, effects, snapshot);
        auto* effectsButton = bar.findChild<BarButton*>("effects");
        QTest::mouseClick(effectsButton, Qt::LeftButton);
        QCOMPARE(anchors, QList<std::optional<QRectF>>{std::nullopt});
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        QTest::mouseClick(effectsButton, Qt::LeftButton);
        QVERIFY(anchors.last());
        QCOMPARE(anchors.last()->size(), QSizeF(32, 32));

        const QList<QRectF> swatches = bar.swatchRects();
        QWidget* palette = bar.findChild<QWidget*>("palette");
        const QPointF nearBlue = swatches[3].topLeft() + QPointF(-3, 2) - QPointF(palette->pos());
        QTest::mouseClick(palette, Qt::LeftButton, {}, nearBlue.toPoint());
        QCOMPARE(colours, QList<RGBAColor>{PresentationToolbarModel::palette()[3]});

        auto* undo = bar.findChild<BarButton*>("undo");
        QTest::mouseClick(undo, Qt::LeftButton);
        QCOMPARE(undos, 0);

        auto* pen =
            bar.findChild<BarButton*>("tool." + LiveAnnotationTools::titleKey(LiveAnnotationTool::pen));
        QTest::mouseDClick(pen, Qt::LeftButton);
        QTest::mouseRelease(pen, Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(clears, 0);
        chosen.clear();
        auto* eraser =
            bar.findChild<BarButton*>("tool." + LiveAnnotationTools::titleKey(LiveAnnotationTool::eraser));
        QTest::mouseClick(eraser, Qt::LeftButton);
        QTest::mouseDClick(eraser, Qt::LeftButton);
        QTest::mouseRelease(eraser, Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(clears, 1);
        QVERIFY(chosen.size() >= 2 && chosen.count(LiveAnnotationTool::eraser) == chosen.size());
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TestPresentationToolbar test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_presentation_toolbar.moc"
