// Presentation mode on one surface, offscreen over fake window services and a manual clock:
// where and how it starts, drawing and pass-through, the stop that leaves nothing behind,
// its answers as the canvas's menu host, and the keys it gives the canvas while keyed.
#include "annotation/ElementBounds.h"
#include "capture/LiveCanvasTestSupport.h"
#include "capture/live/KeyableOverlayPanel.h"
#include "capture/live/LiveBackdropView.h"
#include "capture/live/LiveSpotlightView.h"
#include "platform/WindowServer.h"
#include "platform/fake/FakeClipboard.h"
#include "platform/fake/FakePanelWindows.h"
#include "platform/fake/FakeScreens.h"
#include "platform/fake/FakeWindowFocusGrab.h"
#include "platform/fake/InMemoryPreferencesStore.h"
#include "platform/fake/ManualScheduler.h"
#include "presentation/SingleSurfacePresentation.h"
#include "shared/presentation/PresentationPreferences.h"

#include <QTest>
#include <QWindow>

Q_DECLARE_METATYPE(std::optional<bool>)

namespace {

namespace Prefs = PresentationPreferences;

// Two displays side by side in global coordinates (y up): the primary 800x600 at the origin,
// a second 640x480 to its right, bottoms aligned.
struct PresentationFixture {
    InMemoryPreferencesStore defaults;
    FakeScreens screens{
        {FakeScreens::display(QRectF(0, 0, 800, 600)), FakeScreens::display(QRectF(800, 0, 640, 480))}};
    FakePanelWindows windows;
    FakeWindowFocusGrab focus;
    ManualScheduler clock;
    FakeClipboard clipboard;
    SingleSurfacePresentation presentation{{defaults, screens, windows, focus, clock, clipboard}};
    int stateChanges = 0;

    PresentationFixture() {
        screens.setPointer(QPointF(100, 100));
        presentation.onStateChange = [this] { ++stateChanges; };
    }

    KeyableOverlayPanel& panel() { return *presentation.panel(); }
    LiveAnnotationCanvasView& canvas() { return *presentation.canvas(); }
    QList<AnnotationElement>& elements() { return LiveCanvasTestAccess::elements(canvas()); }

    // A pen stroke across the canvas; the panel takes the keyboard as a click on it does.
    void drawStroke(QPointF from, QPointF to) {
        QVERIFY(panel().makeKey());
        LivePointer pointer(canvas());
        pointer.stroke({from, (from + to) / 2, to});
    }

    // A key pressed in the panel's window, as the window system delivers it.
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(panel().windowHandle(), key, modifiers);
    }
};

} // namespace

class TestSingleSurfacePresentation : public QObject {
    Q_OBJECT
private slots:
    // One panel on the pointer's screen: its level, the layers from the bottom, the
    // canvas's type size, and board, ink lifetime and spotlight from the preferences.
    void startShowsOneSurfaceOnThePointersScreen() {
        PresentationFixture f;
        Prefs::setBackdrop(LiveAnnotationBackdrop::whiteboard, f.defaults);
        Prefs::setInkLifetime(10, f.defaults);
        Prefs::setSpotlightRadius(90, f.defaults);
        Prefs::setEffect(PresentationEffect::spotlight, true, f.defaults);
        // On the second display, 40 points from its left and 80 from its top.
        f.screens.setPointer(QPointF(840, 400));
        f.presentation.start(std::nullopt);

        QVERIFY(f.presentation.isActive());
        QCOMPARE(f.stateChanges, 1);
        KeyableOverlayPanel& panel = f.panel();
        QVERIFY(panel.isVisible());
        QCOMPARE(panel.geometry(), QRect(800, 120, 640, 480));
        QCOMPARE(panel.level(), WindowLevels::presentationSurface);
        QCOMPARE(panel.contentView(), static_cast<QWidget*>(f.presentation.canvas()));
        const QObjectList children = panel.children();
        const auto stackIndex = [&](QObject* child) { return children.indexOf(child); };
        QVERIFY(stackIndex(f.presentation.backdropView()) < stackIndex(f.presentation.spotlightView()));
        QVERIFY(stackIndex(f.presentation.spotlightView()) < stackIndex(f.presentation.canvas()));
        QCOMPARE(f.canvas().size(), QSize(640, 480));
        QCOMPARE(f.canvas().fontSize(), 28.0);
        QCOMPARE(f.canvas().elementLifetime(), 10.0);
        QCOMPARE(f.presentation.backdropView()->backdrop(), LiveAnnotationBackdrop::whiteboard);
        LiveSpotlightView& spotlight = *f.presentation.spotlightView();
        QVERIFY(spotlight.isOn());
        QCOMPARE(spotlight.radius(), 90.0);
        QCOMPARE(spotlight.holeCenter(), std::optional(QPointF(40, 80)));

        // The hole follows the pointer on the clock; off the surface the veil goes.
        f.screens.setPointer(QPointF(1000, 300));
        f.clock.advance(SingleSurfacePresentation::spotlightTickSeconds);
        QCOMPARE(spotlight.holeCenter(), std::optional(QPointF(200, 180)));
        QVERIFY(spotlight.isWashVisible());
        f.screens.setPointer(QPointF(100, 300));
        f.clock.advance(SingleSurfacePresentation::spotlightTickSeconds);
        QVERIFY(!spotlight.isWashVisible());

        // A second start changes nothing.
        f.presentation.start(std::nullopt);
        QCOMPARE(f.stateChanges, 1);
        QCOMPARE(f.presentation.panel(), &panel);
        QCOMPARE(f.windows.showCount(panel), 1);
    }

    // Changed preferences reach the running surface; the spotlight's timer stops when it is off.
    void settingsReachTheRunningSurface() {
        PresentationFixture f;
        f.presentation.start(false);
        QCOMPARE(f.canvas().elementLifetime(), 0.0);
        Prefs::setInkLifetime(5, f.defaults);
        Prefs::setBackdrop(LiveAnnotationBackdrop::blackboard, f.defaults);
        f.presentation.settingsDidChange();
        QCOMPARE(f.canvas().elementLifetime(), 5.0);
        QCOMPARE(f.presentation.backdropView()->backdrop(), LiveAnnotationBackdrop::blackboard);
        QVERIFY(!f.presentation.spotlightView()->isOn());
        const int idle = f.clock.pendingCount();
        Prefs::setEffect(PresentationEffect::spotlight, true, f.defaults);
        f.presentation.settingsDidChange();
        QVERIFY(f.presentation.spotlightView()->isOn());
        QCOMPARE(f.clock.pendingCount(), idle + 1);
        Prefs::setEffect(PresentationEffect::spotlight, false, f.defaults);
        f.presentation.settingsDidChange();
        QCOMPARE(f.clock.pendingCount(), idle);
    }

    // Drawing as asked, else as "presentation.startsAnnotating" says (on when missing).
    void startingMode_data() {
        QTest::addColumn<std::optional<bool>>("stored");
        QTest::addColumn<std::optional<bool>>("asked");
        QTest::addColumn<bool>("drawing");
        QTest::newRow("nothing stored") << std::optional<bool>() << std::optional<bool>() << true;
        QTest::newRow("stored off") << std::optional(false) << std::optional<bool>() << false;
        QTest::newRow("stored on") << std::optional(true) << std::optional<bool>() << true;
        QTest::newRow("stored off, asked to draw") << std::optional(false) << std::optional(true) << true;
        QTest::newRow("stored on, asked not to") << std::optional(true) << std::optional(false) << false;
    }
    void startingMode() {
        QFETCH(std::optional<bool>, stored);
        QFETCH(std::optional<bool>, asked);
        QFETCH(bool, drawing);
        PresentationFixture f;
        if (stored)
            Prefs::setStartsAnnotating(*stored, f.defaults);
        f.presentation.start(asked);
        QCOMPARE(f.presentation.isAnnotating(), drawing);
        QCOMPARE(f.canvas().isDrawingEnabled(), drawing);
        QCOMPARE(f.panel().ignoresMouseEvents(), !drawing);
        QCOMPARE(f.panel().allowsKey(), drawing);
        // Shown without taking the keyboard either way.
        QVERIFY(f.focus.takes.isEmpty());
    }

    // The annotate toggle starts drawing while inactive, then flips pass-through; the panel
    // stays mapped and hands the keyboard back; a running start(true) draws again.
    void toggleAnnotateFlipsPassThrough() {
        PresentationFixture f;
        f.presentation.toggleAnnotate();
        QVERIFY(f.presentation.isActive());
        QVERIFY(f.presentation.isAnnotating());
        QCOMPARE(f.stateChanges, 1);
        QVERIFY(f.panel().makeKey());

        f.presentation.toggleAnnotate();
        QVERIFY(!f.presentation.isAnnotating());
        QVERIFY(f.panel().ignoresMouseEvents());
        QVERIFY(!f.canvas().isDrawingEnabled());
        QVERIFY(!f.panel().isKey());
        QCOMPARE(f.focus.releases, 1);
        QVERIFY(f.panel().isVisible());
        QVERIFY(!f.panel().makeKey());

        f.presentation.start(true);
        QVERIFY(f.presentation.isAnnotating());
        QVERIFY(!f.panel().ignoresMouseEvents());
        QCOMPARE(f.stateChanges, 1);
    }

    // Stop hides the surface, hands the keyboard back, drops the ink and its timers, and
    // deletes the panel once the event loop is back; a second stop does nothing.
    void stopLeavesNothingBehind() {
        PresentationFixture f;
        Prefs::setEffect(PresentationEffect::spotlight, true, f.defaults);
        const int idle = f.clock.pendingCount();
        f.presentation.start(true);
        f.drawStroke(QPointF(50, 50), QPointF(150, 80));
        QCOMPARE(f.elements().size(), 1);
        QVERIFY(f.panel().isKey());
        const QPointer<KeyableOverlayPanel> panel = f.presentation.panel();
        const QPointer<LiveAnnotationCanvasView> canvas = f.presentation.canvas();

        f.presentation.stop();
        QVERIFY(!f.presentation.isActive());
        QCOMPARE(f.stateChanges, 2);
        QVERIFY(panel && !panel->isVisible());
        QVERIFY(!f.focus.holder());
        QCOMPARE(f.clock.pendingCount(), idle);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!panel);
        QVERIFY(!canvas);
        f.presentation.stop();
        QCOMPARE(f.stateChanges, 2);

        // A new start is a fresh surface without the old ink.
        f.presentation.start(true);
        QVERIFY(f.elements().isEmpty());
    }

    // As the canvas's menu host: the rows it offers, and the actions it carries out.
    void menuEnvironment() {
        PresentationFixture f;
        Prefs::setBackdrop(LiveAnnotationBackdrop::dim, f.defaults);
        Prefs::setScope(PresentationScope::allScreens, f.defaults);
        f.presentation.start(true);
        const std::optional<LiveContextMenuEnvironment> environment =
            f.presentation.contextMenuEnvironment(f.canvas());
        QVERIFY(environment);
        LiveContextMenuEnvironment expected;
        expected.tools = LiveAnnotationTools::presentationTools();
        expected.backdrop = LiveAnnotationBackdrop::dim;
        expected.offersBackdrop = true;
        expected.offersPassthrough = true;
        expected.offersExit = true;
        expected.scope = PresentationScope::allScreens;
        QCOMPARE(*environment, expected);
        // Another canvas is not ours.
        LiveAnnotationCanvasView stranger(QRectF(0, 0, 10, 10), f.clock);
        QVERIFY(!f.presentation.contextMenuEnvironment(stranger));
    }

    void menuActions() {
        PresentationFixture f;
        f.presentation.start(true);
        LiveAnnotationCanvasView& canvas = f.canvas();
        f.presentation.perform(LiveContextMenuAction::color(RGBAColor::Palette::blue), canvas);
        QCOMPARE(canvas.currentColor(), RGBAColor::Palette::blue);
        f.presentation.perform(LiveContextMenuAction::tool(LiveAnnotationTool::arrow), canvas);
        QCOMPARE(canvas.tool(), LiveAnnotationTool::arrow);
        // The board and scope rows store their choice; the board shows at once.
        f.presentation.perform(LiveContextMenuAction::backdrop(LiveAnnotationBackdrop::blackboard), canvas);
        QCOMPARE(f.presentation.backdropView()->backdrop(), LiveAnnotationBackdrop::blackboard);
        QCOMPARE(Prefs::backdrop(f.defaults), LiveAnnotationBackdrop::blackboard);
        f.presentation.perform(LiveContextMenuAction::of(LiveContextMenuAction::Case::toggleScope), canvas);
        QCOMPARE(Prefs::scope(f.defaults), PresentationScope::allScreens);
        f.presentation.perform(LiveContextMenuAction::of(LiveContextMenuAction::Case::toggleScope), canvas);
        QCOMPARE(Prefs::scope(f.defaults), PresentationScope::currentScreen);
        // The pass-through row lets the pointer through, still mapped.
        f.presentation.perform(LiveContextMenuAction::of(LiveContextMenuAction::Case::passthrough), canvas);
        QVERIFY(!f.presentation.isAnnotating());
        QVERIFY(f.panel().ignoresMouseEvents() && f.panel().isVisible());
        // Exit stops; the canvas that asked stays alive until the event loop is back.
        const QPointer<LiveAnnotationCanvasView> asked = &canvas;
        f.presentation.perform(LiveContextMenuAction::of(LiveContextMenuAction::Case::exitPresentation),
                               canvas);
        QVERIFY(!f.presentation.isActive());
        QVERIFY(asked);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!asked);
    }

    // While the panel holds the keyboard: tool keys, Ctrl+Z, Ctrl+Shift+Z, Ctrl+A, Ctrl+C/X/V, the
    // element menu's keys, Shift+E, Delete and the arrows (10 with Shift) act on the canvas;
    // before it is keyed they pass.
    void keysWhileKeyed() {
        PresentationFixture f;
        f.presentation.start(true);
        f.key(Qt::Key_R);
        QCOMPARE(f.canvas().tool(), LiveAnnotationTool::pen);

        f.drawStroke(QPointF(50, 50), QPointF(150, 80));
        f.drawStroke(QPointF(50, 150), QPointF(150, 180));
        QVERIFY(f.panel().isKey());
        QCOMPARE(f.elements().size(), 2);
        f.key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(f.elements().size(), 1);
        f.key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(f.elements().size(), 2);

        f.key(Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(f.canvas().allSelectedIDs().size(), 2);
        const QRectF before = ElementBounds::visualBox(f.elements().first());
        f.key(Qt::Key_Right);
        f.key(Qt::Key_Down, Qt::ShiftModifier);
        f.key(Qt::Key_Left, Qt::ShiftModifier);
        f.key(Qt::Key_Up);
        QCOMPARE(ElementBounds::visualBox(f.elements().first()), before.translated(-9, 9));

        // Ctrl+C and Ctrl+V: a copy 16 right and down, selected; Ctrl+X takes it away and
        // Ctrl+V brings it back a step further on.
        f.key(Qt::Key_C, Qt::ControlModifier);
        f.key(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(f.elements().size(), 4);
        QCOMPARE(ElementBounds::visualBox(f.elements()[2]), before.translated(7, 25));
        const QList<QUuid> selected = f.canvas().allSelectedIDs();
        QCOMPARE(QSet<QUuid>(selected.begin(), selected.end()),
                 (QSet<QUuid>{f.elements()[2].id, f.elements()[3].id}));
        f.key(Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(f.elements().size(), 2);
        f.key(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(f.elements().size(), 4);
        QCOMPARE(ElementBounds::visualBox(f.elements()[2]), before.translated(23, 41));
        // The element menu's keys: Ctrl+D duplicates, Ctrl+[ and Ctrl+] restack, Escape
        // deselects; Shift+E clears the screen.
        f.key(Qt::Key_Escape);
        QVERIFY(f.canvas().allSelectedIDs().isEmpty());
        const QUuid bottom = f.elements().first().id;
        const auto select = [&f](const QUuid& id) {
            LiveCanvasTestAccess::selectedID(f.canvas()) = id;
            LiveCanvasTestAccess::coSelectedIDs(f.canvas()).clear();
        };
        select(bottom);
        f.key(Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(f.elements().size(), 5);
        QCOMPARE(ElementBounds::visualBox(f.elements().last()),
                 ElementBounds::visualBox(f.elements().first()).translated(16, 16));
        select(bottom);
        f.key(Qt::Key_BracketRight, Qt::ControlModifier);
        QCOMPARE(f.elements().last().id, bottom);
        f.key(Qt::Key_BracketLeft, Qt::ControlModifier);
        QCOMPARE(f.elements().first().id, bottom);
        f.key(Qt::Key_Delete);
        QCOMPARE(f.elements().size(), 4);
        for (const AnnotationElement& element : f.elements())
            QVERIFY(element.id != bottom);
        f.key(Qt::Key_E, Qt::ShiftModifier);
        QVERIFY(f.elements().isEmpty());

        // Tool keys of the presentation's tools.
        f.key(Qt::Key_R);
        QCOMPARE(f.canvas().tool(), LiveAnnotationTool::rectangle);
        f.key(Qt::Key_Q);
        QCOMPARE(f.canvas().tool(), LiveAnnotationTool::laser);

        // Handed off, the keys go on to whoever has them.
        f.presentation.toggleAnnotate();
        f.key(Qt::Key_R);
        f.presentation.toggleAnnotate();
        QCOMPARE(f.canvas().tool(), LiveAnnotationTool::laser);
    }
};

QTEST_MAIN(TestSingleSurfacePresentation)
#include "tst_single_surface_presentation.moc"
