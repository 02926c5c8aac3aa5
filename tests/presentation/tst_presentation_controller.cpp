// Presentation mode's controller offscreen, over fake screens and windows: what each
// transition announces, the modes, the scope and the presented displays, surfaces kept with
// their ink across screen changes, and whether the surfaces take the pointer.
#include "PresentationTestSupport.h"
#include <QTest>

Q_DECLARE_METATYPE(LiveAnnotationBackdrop)
Q_DECLARE_METATYPE(RGBAColor)

class TestPresentationController : public QObject {
    Q_OBJECT
private slots:
    // Start: the stored choices fill the toolbar model, one surface on the pointer's
    // display at the surface level, the change announced once after onStateChange.
    void startPresentsThePointersDisplay() {
        ControllerFixture f;
        Prefs::setBackdrop(LiveAnnotationBackdrop::dim, f.defaults);
        Prefs::setLastTool(LiveAnnotationTool::arrow, f.defaults);
        Prefs::setLastColor(RGBAColor::Palette::blue, f.defaults);
        Prefs::setInkLifetime(30, f.defaults);
        f.screens.setPointer(QPointF(900, 200));
        f.controller.start(std::nullopt);

        QVERIFY(f.controller.isActive());
        QCOMPARE(f.controller.mode(), LiveDrawing::latched);
        QCOMPARE(f.posts, QList<bool>{true});
        QCOMPARE(f.presentedIDs(), QList<quint32>{secondID});
        QCOMPARE(f.controller.presentedDisplayID(), std::optional(secondID));
        PresentationSurface& surface = *f.controller.surface(secondID);
        QCOMPARE(surface.panel()->level(), WindowLevels::presentationSurface);
        QVERIFY(surface.panel()->isVisible());
        // Qt's coordinates: the second display's top is 120 below the primary's.
        QCOMPARE(surface.panel()->geometry(), QRect(800, 120, 640, 480));
        QCOMPARE(surface.canvas()->tool(), LiveAnnotationTool::arrow);
        QCOMPARE(surface.canvas()->currentColor(), RGBAColor::Palette::blue);
        QCOMPARE(surface.canvas()->elementLifetime(), 30.0);
        QCOMPARE(surface.canvas()->fontSize(), 28.0);
        QVERIFY(surface.canvas()->selectionRequiresCommand());
        QCOMPARE(surface.backdrop()->backdrop(), LiveAnnotationBackdrop::dim);
        // From the bottom: board, spotlight, effects, ink.
        const QObjectList stack = surface.panel()->children();
        QVERIFY(stack.indexOf(surface.backdrop()) < stack.indexOf(surface.spotlight()));
        QVERIFY(stack.indexOf(surface.spotlight()) < stack.indexOf(static_cast<QObject*>(surface.effects())));
        QVERIFY(stack.indexOf(static_cast<QObject*>(surface.effects())) < stack.indexOf(surface.canvas()));
        QCOMPARE(f.controller.toolbarModel().tool(), LiveAnnotationTool::arrow);
        QCOMPARE(f.controller.toolbarModel().mode(), LiveDrawing::latched);
        QCOMPARE(f.controller.menuTitleKey(), QString("menu.presentStop"));
    }

    // Start with a mode, again while running, and toggles: each effective change posts once.
    void modesAndTheirPosts() {
        ControllerFixture f;
        Prefs::setStartsAnnotating(false, f.defaults);
        f.controller.start(std::nullopt);
        QCOMPARE(f.controller.mode(), LiveDrawing::off);
        QCOMPARE(f.posts.size(), 1);
        f.controller.start(false);
        QCOMPARE(f.posts.size(), 1);
        f.controller.start(true);
        QCOMPARE(f.controller.mode(), LiveDrawing::latched);
        QCOMPARE(f.posts.size(), 2);
        f.controller.start(false);
        QCOMPARE(f.controller.mode(), LiveDrawing::latched);
        QCOMPARE(f.posts.size(), 2);
        f.controller.toggleAnnotate();
        QCOMPARE(f.controller.mode(), LiveDrawing::off);
        QCOMPARE(f.controller.toolbarModel().mode(), LiveDrawing::off);
        QCOMPARE(f.posts, (QList<bool>{true, true, true}));

        // From off, the annotate key starts drawing.
        f.controller.stop();
        QVERIFY(!f.controller.isActive());
        f.controller.toggleAnnotate();
        QCOMPARE(f.controller.mode(), LiveDrawing::latched);
        QVERIFY(f.controller.isActive());
    }

    // Stop takes every surface away with the ink; stopping again posts nothing.
    void stopLeavesNothing() {
        ControllerFixture f;
        Prefs::setScope(PresentationScope::allScreens, f.defaults);
        f.controller.start(true);
        f.addInk(primaryID);
        QPointer<FocusableOverlayPanel> panel = f.controller.surface(primaryID)->panel();
        const int posts = f.posts.size();
        f.controller.stop();
        QVERIFY(f.controller.orderedSurfaces().isEmpty());
        QVERIFY(f.controller.overlayWindowIDs().isEmpty());
        QVERIFY(!f.controller.presentedDisplayID());
        QVERIFY(!f.controller.toolbarModel().hasInk());
        QCOMPARE(f.controller.mode(), LiveDrawing::off);
        QCOMPARE(f.controller.menuTitleKey(), QString("menu.present"));
        QVERIFY(f.posts.size() > posts);
        // Off the screen at once; gone once the event loop is back (a menu may be open).
        QVERIFY(panel && !panel->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!panel);

        const int after = f.posts.size();
        f.controller.stop();
        QCOMPARE(f.posts.size(), after);
        // A new start begins with a clean slate.
        f.controller.start(true);
        QVERIFY(f.ink(primaryID).isEmpty());
    }

    // The magnifier choice survives a stop; the next start switches it on again.
    void stopKeepsTheMagnifierChoice() {
        ControllerFixture f;
        Prefs::setMagnifierEnabled(true, f.defaults);
        f.controller.start(true);
        QVERIFY(f.controller.toolbarModel().magnifier());
        f.controller.stop();
        QVERIFY(!f.controller.toolbarModel().magnifier());
        QVERIFY(Prefs::magnifierEnabled(f.defaults));
        f.controller.start(true);
        QVERIFY(f.controller.toolbarModel().magnifier());
    }

    // Without a display that can be named, start does nothing and says nothing.
    void startWithoutPresentableDisplays() {
        ControllerFixture f;
        f.screens.setScreens({FakeScreens::display(QRectF(0, 0, 800, 600))});
        f.controller.start(true);
        QVERIFY(!f.controller.isActive());
        QCOMPARE(f.controller.mode(), LiveDrawing::off);
        QVERIFY(f.posts.isEmpty());
        QCOMPARE(f.stateChanges, 0);
        // A toggle-annotate from off tries the same start.
        f.controller.toggleAnnotate();
        QVERIFY(!f.controller.isActive());
    }

    // The scope while off is only stored; while on it presents again and posts.
    void scopeChanges() {
        ControllerFixture f;
        f.controller.setScope(PresentationScope::allScreens);
        QCOMPARE(Prefs::scope(f.defaults), PresentationScope::allScreens);
        QVERIFY(f.posts.isEmpty());
        f.controller.start(true);
        QCOMPARE(f.presentedIDs(), (QList<quint32>{secondID, primaryID}));
        QVERIFY(!f.controller.presentedDisplayID());
        f.addInk(primaryID);

        // Back to one display: the pointer's, whose surface keeps its ink.
        f.controller.toggleScope();
        QCOMPARE(Prefs::scope(f.defaults), PresentationScope::currentScreen);
        QCOMPARE(f.presentedIDs(), QList<quint32>{primaryID});
        QCOMPARE(f.ink(primaryID).size(), 1);
        QCOMPARE(f.posts.size(), 2);
    }

    // The recording admits the surfaces' windows in display order, nothing while off.
    void overlayWindowsInDisplayOrder() {
        ControllerFixture f;
        QVERIFY(f.controller.overlayWindowIDs().isEmpty());
        Prefs::setScope(PresentationScope::allScreens, f.defaults);
        f.controller.start(true);
        const QList<quint32> expected{quint32(f.controller.surface(secondID)->panel()->winId()),
                                      quint32(f.controller.surface(primaryID)->panel()->winId())};
        QCOMPARE(f.controller.overlayWindowIDs(), expected);
        QVERIFY(expected[0] != expected[1]);
    }

    // The current-screen scope stays on the display it began on, falls back while that
    // display is gone, and returns to it (with a fresh canvas) when it comes back.
    void pinnedDisplayAcrossScreenChanges() {
        ControllerFixture f;
        f.screens.setPointer(QPointF(900, 200));
        f.controller.start(true);
        f.addInk(secondID);
        f.screens.setPointer(QPointF(100, 100));
        f.screens.announceChange();
        QCOMPARE(f.presentedIDs(), QList<quint32>{secondID});
        QCOMPARE(f.ink(secondID).size(), 1);

        const int posts = f.posts.size();
        f.screens.setScreens({primary});
        QCOMPARE(f.presentedIDs(), QList<quint32>{primaryID});
        QCOMPARE(f.controller.presentedDisplayID(), std::optional(secondID));
        QCOMPARE(f.posts.size(), posts + 1);
        f.screens.setScreens({primary, second});
        QCOMPARE(f.presentedIDs(), QList<quint32>{secondID});
        QVERIFY(f.ink(secondID).isEmpty());
    }

    // All screens: a new display adds a surface without touching the others' ink; a new
    // resolution resizes its surface and fits the ink.
    void allScreensFollowTheArrangement() {
        ControllerFixture f;
        Prefs::setScope(PresentationScope::allScreens, f.defaults);
        f.controller.start(true);
        f.addInk(primaryID);
        f.addInk(secondID);
        PresentationSurface* kept = f.controller.surface(primaryID);

        const ScreenDescription third = FakeScreens::display(9, QRectF(-1024, 0, 1024, 768));
        f.screens.setScreens({primary, second, third});
        QCOMPARE(f.presentedIDs(), (QList<quint32>{secondID, primaryID, 9}));
        QCOMPARE(f.controller.surface(primaryID), kept);
        QCOMPARE(f.ink(primaryID).size(), 1);

        const ScreenDescription wider = FakeScreens::display(secondID, QRectF(800, 0, 1280, 480));
        const QRectF before = f.ink(secondID).first().geometry.boundingBox();
        f.screens.setScreens({primary, wider, third});
        QCOMPARE(f.controller.surface(secondID)->frame(), QRectF(800, 0, 1280, 480));
        QCOMPARE(f.canvas(secondID).size(), QSize(1280, 480));
        QCOMPARE(f.ink(secondID).size(), 1);
        QCOMPARE(f.ink(secondID).first().geometry.boundingBox().width(), before.width() * 2);
        // The new surface draws like the others.
        QVERIFY(f.canvas(9).isDrawingEnabled());
        QVERIFY(!f.controller.surface(9)->panel()->ignoresMouseEvents());
    }

    // The pointer on the top edge of the topmost display is on no display: the main one is used.
    void pointerOnTheTopEdge() {
        ControllerFixture f;
        f.screens.setPointer(QPointF(900, 480));
        QCOMPARE(f.controller.pointerScreen()->displayID, std::optional(primaryID));
        f.screens.setPointer(QPointF(900, 479));
        QCOMPARE(f.controller.pointerScreen()->displayID, std::optional(secondID));
        f.screens.setPointer(QPointF(800, 100));
        QCOMPARE(f.controller.pointerScreen()->displayID, std::optional(secondID));
    }

    // Pass-through lets the pointer and the keyboard go; drawing takes them; a selection
    // goes when drawing ends.
    void interactivityFollowsTheMode() {
        ControllerFixture f;
        f.controller.start(true);
        FocusableOverlayPanel& panel = *f.controller.surface(primaryID)->panel();
        LiveAnnotationCanvasView& canvas = f.canvas(primaryID);
        QVERIFY(!panel.ignoresMouseEvents());
        QVERIFY(canvas.isDrawingEnabled());
        QVERIFY(panel.takesFocus());
        QVERIFY(panel.requestFocus());
        f.addInk(primaryID);
        canvas.selectAllElements();
        QVERIFY(canvas.hasSelection());

        f.controller.toggleAnnotate();
        QVERIFY(panel.ignoresMouseEvents());
        QVERIFY(!canvas.isDrawingEnabled());
        QVERIFY(!panel.takesFocus());
        QVERIFY(!panel.holdsFocus());
        QVERIFY(!canvas.hasSelection());
        QCOMPARE(panel.cursor().shape(), Qt::ArrowCursor);

        f.controller.toggleAnnotate();
        QVERIFY(!panel.ignoresMouseEvents());
        QCOMPARE(panel.cursor().shape(), Qt::CrossCursor);
    }

    // A frame per presented display, shown while drawing, gone with its display and at stop.
    void framesFollowTheModeAndTheDisplays() {
        ControllerFixture f;
        f.windows.compositing = false;
        Prefs::setScope(PresentationScope::allScreens, f.defaults);
        f.controller.start(false);
        FocusableOverlayPanel& frame = *f.controller.frameIndicator(secondID)->panel();
        QVERIFY(!frame.isVisible());
        f.controller.toggleAnnotate();
        QVERIFY(frame.isVisible());
        QVERIFY(f.controller.frameIndicator(primaryID)->panel()->isVisible());
        // Above the surface of its display.
        QVERIFY(frame.level() > f.controller.surface(secondID)->panel()->level());

        f.screens.setScreens({primary});
        QVERIFY(!f.controller.frameIndicator(secondID));
        QVERIFY(!frame.isVisible());
        QPointer<FocusableOverlayPanel> kept = f.controller.frameIndicator(primaryID)->panel();
        f.controller.stop();
        QVERIFY(!f.controller.frameIndicator(primaryID));
        QVERIFY(kept && !kept->isVisible());
    }

    // A tool counts once it stayed chosen 0.3 s; the eraser is never stored; choosing a tool
    // in pass-through starts drawing.
    void toolChoicesAreSavedOnceSettled() {
        ControllerFixture f;
        f.controller.start(false);
        f.controller.selectTool(LiveAnnotationTool::rectangle);
        QCOMPARE(f.controller.mode(), LiveDrawing::latched);
        QCOMPARE(f.canvas(primaryID).tool(), LiveAnnotationTool::rectangle);
        f.clock.advance(0.1);
        f.controller.selectTool(LiveAnnotationTool::arrow);
        f.clock.advance(0.29);
        QVERIFY(!f.defaults.storedObjectForKey(Prefs::lastToolKey));
        f.clock.advance(0.02);
        QCOMPARE(Prefs::lastTool(f.defaults), LiveAnnotationTool::arrow);
        QCOMPARE(f.defaults.stringForKey(Prefs::lastToolKey), std::optional<QString>("arrow"));

        f.controller.selectTool(LiveAnnotationTool::eraser);
        f.clock.advance(1);
        QCOMPARE(f.defaults.stringForKey(Prefs::lastToolKey), std::optional<QString>("arrow"));
        // A choice still pending at stop is not remembered.
        f.controller.selectTool(LiveAnnotationTool::highlighter);
        f.controller.stop();
        f.clock.advance(1);
        f.controller.start(true);
        QCOMPARE(f.controller.toolbarModel().tool(), LiveAnnotationTool::arrow);
        QCOMPARE(f.canvas(primaryID).tool(), LiveAnnotationTool::arrow);
    }

    // Clearing while erasing goes back to the drawing tool; each surface can undo its clear.
    void clearAllReturnsToTheDrawingTool() {
        ControllerFixture f;
        Prefs::setScope(PresentationScope::allScreens, f.defaults);
        f.controller.start(true);
        f.controller.selectTool(LiveAnnotationTool::line);
        f.clock.advance(0.5);
        f.controller.selectTool(LiveAnnotationTool::eraser);
        f.clock.advance(0.5);
        f.addInk(primaryID);
        f.addInk(secondID);
        f.controller.clearAll();
        QVERIFY(f.ink(primaryID).isEmpty() && f.ink(secondID).isEmpty());
        QVERIFY(!f.controller.toolbarModel().hasInk());
        QCOMPARE(f.controller.toolbarModel().tool(), LiveAnnotationTool::line);
        // Undo acts on the surface under the pointer only.
        f.controller.undo();
        QCOMPARE(f.ink(primaryID).size(), 1);
        QVERIFY(f.ink(secondID).isEmpty());
        QVERIFY(f.controller.toolbarModel().hasInk());
        f.controller.redo();
        QVERIFY(f.ink(primaryID).isEmpty());
    }

    // The next colour (the step itself is the live toolbar model's) is shown, applied and
    // stored.
    void colourCycle() {
        ControllerFixture f;
        f.controller.start(true);
        f.controller.selectColor(RGBAColor::Palette::black);
        f.controller.cycleColor(false);
        QCOMPARE(f.controller.toolbarModel().color(), RGBAColor::Palette::red);
        QCOMPARE(f.canvas(primaryID).currentColor(), RGBAColor::Palette::red);
        QCOMPARE(Prefs::lastColor(f.defaults), RGBAColor::Palette::red);
    }

    void backdropCycle_data() {
        QTest::addColumn<LiveAnnotationBackdrop>("from");
        QTest::addColumn<LiveAnnotationBackdrop>("to");
        using B = LiveAnnotationBackdrop;
        QTest::newRow("none") << B::none << B::whiteboard;
        QTest::newRow("whiteboard") << B::whiteboard << B::blackboard;
        QTest::newRow("blackboard") << B::blackboard << B::none;
        QTest::newRow("dim") << B::dim << B::whiteboard;
    }

    void backdropCycle() {
        QFETCH(LiveAnnotationBackdrop, from);
        QFETCH(LiveAnnotationBackdrop, to);
        ControllerFixture f;
        f.controller.start(true);
        f.controller.setBackdrop(from);
        f.controller.cycleBackdrop();
        QCOMPARE(f.controller.toolbarModel().backdrop(), to);
        QCOMPARE(f.controller.surface(primaryID)->backdrop()->backdrop(), to);
        QCOMPARE(Prefs::backdrop(f.defaults), to);
    }

    // Each switch of the magnifier is stored and announced.
    void magnifierSwitch() {
        ControllerFixture f;
        f.controller.start(true);
        const int posts = f.posts.size();
        f.controller.toggleMagnifier();
        QVERIFY(Prefs::magnifierEnabled(f.defaults));
        QVERIFY(f.controller.toolbarModel().magnifier());
        QCOMPARE(f.posts.size(), posts + 1);
        f.controller.toggleMagnifier();
        QVERIFY(!Prefs::magnifierEnabled(f.defaults));
        QCOMPARE(f.posts.size(), posts + 2);
    }

    // A drag in the middle of a stroke when drawing ends: the stroke is kept, as a release
    // would have kept it, and the toolbar learns there is ink.
    void passThroughEndsAStroke() {
        ControllerFixture f;
        f.controller.start(true);
        LiveAnnotationCanvasView& canvas = f.canvas(primaryID);
        LivePointer pointer(canvas);
        pointer.press({20, 20});
        pointer.drag({60, 60});
        pointer.drag({120, 80});
        f.controller.toggleAnnotate();
        QCOMPARE(f.ink(primaryID).size(), 1);
        QVERIFY(f.controller.toolbarModel().hasInk());
    }

    // Settings reach running canvases; while off nothing happens.
    void settingsAndBackdrop() {
        ControllerFixture f;
        f.controller.settingsDidChange();
        QVERIFY(f.posts.isEmpty());
        f.controller.start(true);
        Prefs::setInkLifetime(10, f.defaults);
        f.controller.settingsDidChange();
        QCOMPARE(f.canvas(primaryID).elementLifetime(), 10.0);
        QCOMPARE(f.posts.size(), 1);

        f.controller.setBackdrop(LiveAnnotationBackdrop::blackboard);
        QCOMPARE(Prefs::backdrop(f.defaults), LiveAnnotationBackdrop::blackboard);
        QCOMPARE(f.controller.surface(primaryID)->backdrop()->backdrop(), LiveAnnotationBackdrop::blackboard);
        QCOMPARE(f.controller.toolbarModel().backdrop(), LiveAnnotationBackdrop::blackboard);

        f.controller.setExitHotkeyName(QString("Ctrl+Shift+P"));
        QCOMPARE(f.controller.toolbarModel().exitHotkey(), std::optional<QString>("Ctrl+Shift+P"));
    }
};

QTEST_MAIN(TestPresentationController)
#include "tst_presentation_controller.moc"
