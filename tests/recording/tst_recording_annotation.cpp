// Drawing over a recording, offscreen over fake window services, fake desktop keys and a
// manual clock: hold to draw and the recording's keys as the live ink input (tested on its own
// in the editor's tests) reaches them, the tool memory, the toolbar's placement,
// captions and state, and the controller's life from prepare to close.
#include "editor/LiveCanvasTestSupport.h"
#include "editor/live/LiveAnnotationToolbarModel.h"
#include "editor/live/LiveContextMenu.h"
#include "liveeffects/LiveAnnotationToolbar.h"
#include "platform/WindowServer.h"
#include "platform/fake/FakeClipboard.h"
#include "platform/fake/FakeGlobalKeyboardEvents.h"
#include "platform/fake/FakePanelWindows.h"
#include "platform/fake/FakeScreens.h"
#include "platform/fake/FakeWindowFocusGrab.h"
#include "platform/fake/ManualScheduler.h"
#include "recording/onscreen/RecordingAnnotationController.h"
#include "screen/CaptureChromeRegistry.h"
#include "shared/build/BuildTarget.h"
#include "shared/localization/Localization.h"
#include "shared/ui/BarButton.h"
#include "shared/ui/FocusableOverlayPanel.h"
#include "support/DeferredDeletes.h"

#include <QAccessible>
#include <QTest>

using Tool = LiveAnnotationTool;
Q_DECLARE_METATYPE(QList<ModifierFlags>)

namespace {

constexpr ModifierFlags ctrl = ModifierFlags::command();
constexpr ModifierFlags shift = ModifierFlags::shift();

// One display of 800x600 with a 40 pt dock (global coordinates, y up); the region 400x300
// at (100, 200).
struct AnnotationFixture {
    FakeScreens screens{{FakeScreens::display(QRectF(0, 0, 800, 600), 0, 40)}};
    FakePanelWindows windows;
    FakeWindowFocusGrab focus;
    ManualScheduler clock;
    FakeGlobalKeyboardEvents keys;
    FakeClipboard clipboard;
    CaptureChromeRegistry chrome;
    // Panels closed during the test or by the controller's end go before the window services.
    DeferredDeletesOnExit panelsGoFirst;
    RecordingAnnotationController controller{{screens, windows, focus, clock, keys, clipboard, chrome}};
    const QRectF region{100, 200, 400, 300};
    int modeChanges = 0;
    QList<int> toggledEffects;
    double time = 0;

    explicit AnnotationFixture(bool prepared = true) {
        BuildTarget::overrideCurrentForTesting(BuildTarget::brenzaDirect);
        controller.drawModifier = ctrl;
        if (prepared)
            controller.prepare(region);
        controller.onModeChange = [this] { ++modeChanges; };
        controller.onToggleEffect = [this](int id) { toggledEffects << id; };
        controller.effectRowsProvider = [] {
            QList<LiveContextMenuEffectRow> rows;
            for (int i = 0; i < 4; ++i)
                rows.append(
                    {i, QStringLiteral("effect %1").arg(i), false, LiveContextMenuEffectRow::digitKey(i)});
            return rows;
        };
    }

    // The desktop's modifier state after a change, as the raw events tell it.
    void flags(ModifierFlags held) {
        KeyboardEvent event;
        event.type = KeyboardEvent::Type::flagsChanged;
        event.modifierFlags = held;
        event.timestamp = (time += 0.01);
        keys.send(event);
    }
    bool key(quint32 code, ModifierFlags held = {}, QString chars = {}) {
        KeyboardEvent event;
        event.keyCode = code;
        event.modifierFlags = held;
        event.charactersIgnoringModifiers = chars;
        event.timestamp = (time += 0.01);
        return controller.handleKeyDown(event);
    }
    LiveAnnotationCanvasView& canvas() { return *controller.canvas(); }
    void drawStroke() {
        LivePointer pointer(canvas());
        pointer.stroke({QPointF(20, 20), QPointF(60, 40), QPointF(100, 60)});
    }
    BarButton* toolbarButton(const QString& name) {
        return controller.toolbar()->panel()->findChild<BarButton*>(name);
    }
};

} // namespace

class TestRecordingAnnotation : public QObject {
    Q_OBJECT
private slots:
    // Holding the draw modifier draws at once: the overlay takes the pointer with the
    // crosshair and the toolbar shows; letting it go lets the pointer through again. (The hold
    // itself is the live ink input's, tested with it.)
    void holdToDraw() {
        AnnotationFixture f;
        f.flags(ctrl);
        QCOMPARE(f.controller.mode(), LiveDrawing::held);
        QCOMPARE(f.modeChanges, 1);
        QVERIFY(!f.controller.overlay()->ignoresMouseEvents());
        QVERIFY(f.canvas().isDrawingEnabled());
        QCOMPARE(f.canvas().cursor().shape(), Qt::CrossCursor);
        QVERIFY(f.controller.toolbar() && f.controller.toolbar()->isVisible());
        f.flags({});
        QCOMPARE(f.controller.mode(), LiveDrawing::off);
        QVERIFY(f.controller.overlay()->ignoresMouseEvents());
        QVERIFY(!f.canvas().isDrawingEnabled());
        QVERIFY(!f.controller.toolbar()->isVisible());
    }

    // Holding the modifier, then the bar's drawing button: locked, and releasing keeps it.
    void lockedOutlastsTheModifier() {
        AnnotationFixture f;
        f.flags(ctrl);
        f.controller.toggleLatched();
        QCOMPARE(f.controller.mode(), LiveDrawing::latched);
        f.flags({});
        QCOMPARE(f.controller.mode(), LiveDrawing::latched);
        QVERIFY(!f.controller.drawKeyHeld());
        // Suspension ends it and reports twice; resuming brings nothing back.
        f.modeChanges = 0;
        f.controller.setSuspended(true);
        QCOMPARE(f.controller.mode(), LiveDrawing::off);
        QCOMPARE(f.modeChanges, 2);
        f.controller.toggleLatched();
        f.flags(ctrl);
        QCOMPARE(f.controller.mode(), LiveDrawing::off);
        f.controller.setSuspended(false);
        QCOMPARE(f.controller.mode(), LiveDrawing::off);
    }

    // A modifier pressed while a menu was open counts once the menu closes.
    void menuCloseReadsTheModifiers() {
        AnnotationFixture f;
        f.keys.heldNow = ctrl;
        f.controller.contextMenuDidClose(f.canvas());
        QCOMPARE(f.controller.mode(), LiveDrawing::held);
    }

    // The recording's part of the keys: its tools reach the toolbar's model, its effects go
    // to the owner by digit, and Escape ends locked drawing. (The table itself is the live ink
    // input's.)
    void keyTable_data() {
        QTest::addColumn<LiveDrawing>("mode");
        QTest::addColumn<quint32>("code");
        QTest::addColumn<ModifierFlags>("held");
        QTest::addColumn<QString>("chars");
        QTest::addColumn<bool>("consumed");
        QTest::addColumn<LiveDrawing>("modeAfter");
        QTest::addColumn<Tool>("toolAfter");
        QTest::addColumn<int>("effect");
        const ModifierFlags none;
        QTest::newRow("Escape, locked")
            << LiveDrawing::latched << 53u << none << "\x1b" << true << LiveDrawing::off << Tool::pen << -1;
        QTest::newRow("a: arrow") << LiveDrawing::latched << 0u << none << "a" << true << LiveDrawing::latched
                                  << Tool::arrow << -1;
        QTest::newRow("h: not while recording")
            << LiveDrawing::latched << 4u << none << "h" << false << LiveDrawing::latched << Tool::pen << -1;
        QTest::newRow("1: first effect")
            << LiveDrawing::latched << 18u << none << "1" << true << LiveDrawing::latched << Tool::pen << 0;
        QTest::newRow("3: third effect")
            << LiveDrawing::latched << 20u << none << "3" << true << LiveDrawing::latched << Tool::pen << 2;
        QTest::newRow("Shift+3: no effect") << LiveDrawing::latched << 20u << shift << "3" << false
                                            << LiveDrawing::latched << Tool::pen << -1;
        QTest::newRow("1, drawing off")
            << LiveDrawing::off << 18u << none << "1" << false << LiveDrawing::off << Tool::pen << -1;
    }
    void keyTable() {
        QFETCH(LiveDrawing, mode);
        QFETCH(quint32, code);
        QFETCH(ModifierFlags, held);
        QFETCH(QString, chars);
        QFETCH(bool, consumed);
        QFETCH(LiveDrawing, modeAfter);
        QFETCH(Tool, toolAfter);
        QFETCH(int, effect);
        AnnotationFixture f;
        if (mode == LiveDrawing::latched)
            f.controller.toggleLatched();
        else if (mode == LiveDrawing::held)
            f.flags(ctrl);
        QCOMPARE(f.key(code, held, chars), consumed);
        QCOMPARE(f.controller.mode(), modeAfter);
        QCOMPARE(f.controller.toolbarModel().tool(), toolAfter);
        QCOMPARE(f.canvas().tool(), toolAfter);
        QCOMPARE(f.toggledEffects, effect < 0 ? QList<int>() : QList<int>{effect});
    }

    // Shift+Tab from red gives black on the toolbar's model and the canvas (the step itself is
    // the live toolbar model's).
    void tabCyclesColours() {
        AnnotationFixture f;
        f.controller.toggleLatched();
        QVERIFY(f.key(48, shift));
        QCOMPARE(f.controller.toolbarModel().color(), RGBAColor::Palette::black);
        QCOMPARE(f.canvas().currentColor(), RGBAColor::Palette::black);
    }

    // A tool is remembered once it stayed 0.3 s; clearing from the eraser returns to the
    // drawing tool before it; Shift+E clears and keeps the tool.
    void toolMemory() {
        AnnotationFixture f;
        f.controller.toggleLatched();
        f.controller.selectTool(Tool::rectangle);
        f.clock.advance(0.1);
        f.controller.selectTool(Tool::arrow);
        f.clock.advance(0.3);
        QCOMPARE(f.controller.savedTool(), Tool::arrow);
        QCOMPARE(f.controller.previousSavedTool(), Tool::pen);
        f.controller.selectTool(Tool::eraser);
        f.clock.advance(5);
        QCOMPARE(f.controller.savedTool(), Tool::eraser);
        f.drawStroke();
        f.controller.clearAll();
        QVERIFY(!f.controller.hasStrokes());
        QCOMPARE(f.controller.toolbarModel().tool(), Tool::arrow);
        f.drawStroke();
        QVERIFY(f.key(14, shift, "e"));
        QVERIFY(!f.controller.hasStrokes());
        QCOMPARE(f.controller.toolbarModel().tool(), Tool::arrow);
    }

    // Double-clicking the eraser's button selects it twice, then clears and returns to the
    // tool used before it.
    void eraserDoubleClickClears() {
        AnnotationFixture f;
        f.controller.toggleLatched();
        f.controller.selectTool(Tool::rectangle);
        f.clock.advance(1);
        f.drawStroke();
        BarButton* eraser =
            f.toolbarButton(QStringLiteral("tool.") + LiveAnnotationTools::titleKey(Tool::eraser));
        QVERIFY(eraser);
        QTest::mouseClick(eraser, Qt::LeftButton);
        QCOMPARE(f.controller.toolbarModel().tool(), Tool::eraser);
        QVERIFY(f.controller.hasStrokes());
        QTest::mouseDClick(eraser, Qt::LeftButton);
        QTest::mouseRelease(eraser, Qt::LeftButton);
        QCoreApplication::processEvents();
        QVERIFY(!f.controller.hasStrokes());
        QCOMPARE(f.controller.toolbarModel().tool(), Tool::rectangle);
    }

    void toolbarPlacement_data() {
        QTest::addColumn<QRectF>("reference");
        QTest::addColumn<QPointF>("origin");
        // The bar is 300x36; the visible area runs from x 0 to 800 and y 40 to 600.
        QTest::newRow("below the bar") << QRectF(100, 300, 200, 40) << QPointF(100, 300 - 36 - 8);
        QTest::newRow("too close to the bottom") << QRectF(100, 80, 200, 40) << QPointF(100, 128);
        QTest::newRow("left of the screen") << QRectF(-50, 300, 200, 40) << QPointF(8, 256);
        QTest::newRow("past the right edge") << QRectF(700, 300, 200, 40) << QPointF(800 - 300 - 8, 256);
        // Off every screen: its own bounds, so 8 pt above it, the right-hand limit winning.
        QTest::newRow("no screen") << QRectF(2000, 2000, 100, 40) << QPointF(2100 - 300 - 8, 2048);
    }
    void toolbarPlacement() {
        QFETCH(QRectF, reference);
        QFETCH(QPointF, origin);
        FakeScreens screens{{FakeScreens::display(QRectF(0, 0, 800, 600), 0, 40)}};
        QCOMPARE(LiveAnnotationToolbar::placement(QSizeF(300, 36), reference, screens), origin);
    }

    void toolbarCaptions() {
        const QString sizeHint = QStringLiteral(" \u00B7 Scroll to resize");
        QCOMPARE(LiveAnnotationToolbar::toolCaption(Tool::pen), "Pen (P)" + sizeHint);
        QVERIFY(LiveAnnotationToolbar::toolCaption(Tool::text).endsWith(sizeHint));
        QVERIFY(LiveAnnotationToolbar::toolCaption(Tool::eraser).endsWith(" \u00B7 Double-click to clear"));
        QVERIFY(!LiveAnnotationToolbar::toolCaption(Tool::laser).contains(u'\u00B7'));
        QVERIFY(LiveAnnotationToolbar::toolCaption(Tool::laser).endsWith(" (Q)"));
        QCOMPARE(LiveAnnotationToolbar::undoCaption(), QStringLiteral("Undo (Ctrl+Z)"));
    }

    // The toolbar hangs under the heads-up bar and shows the model: the active tool, the
    // board, without any call on the toolbar.
    void toolbarShowsTheModel() {
        AnnotationFixture f;
        f.controller.hudFrameProvider = [] { return std::optional<QRectF>(QRectF(120, 450, 300, 40)); };
        f.controller.toggleLatched();
        LiveAnnotationToolbar* toolbar = f.controller.toolbar();
        QVERIFY(toolbar && toolbar->isVisible());
        const QRectF frame = toolbar->frame();
        QCOMPARE(frame.x(), 120.0);
        QCOMPARE(frame.y() + frame.height(), 450.0 - 8);
        QCOMPARE(f.windows.state(*toolbar->panel())->owner, static_cast<QWidget*>(f.controller.overlay()));
        BarButton* board = f.toolbarButton(QStringLiteral("board"));
        QCOMPARE(board->options().symbol, QStringLiteral("square.dashed"));
        QVERIFY(!board->options().isActive);
        f.controller.showBackdrop(LiveAnnotationBackdrop::blackboard);
        QCOMPARE(board->options().symbol, QStringLiteral("square.fill"));
        QVERIFY(board->options().isActive);
        f.controller.selectTool(Tool::rectangle);
        QVERIFY(
            f.toolbarButton("tool." + LiveAnnotationTools::titleKey(Tool::rectangle))->options().isActive);
        QVERIFY(!f.toolbarButton("tool." + LiveAnnotationTools::titleKey(Tool::pen))->options().isActive);
        // Screen readers see the palette as buttons named by colour, the one in use checked.
        QStringList colours;
        int checked = 0;
        for (QWidget* control : toolbar->panel()->findChildren<QWidget*>()) {
            QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(control);
            for (const RGBAColor& colour : LiveAnnotationToolbarModel::palette())
                if (shown->text(QAccessible::Name) == L(LiveContextMenu::colorTitleKey(colour))) {
                    QCOMPARE(shown->role(), QAccessible::Button);
                    QVERIFY(shown->state().checkable);
                    colours << shown->text(QAccessible::Name);
                    checked += shown->state().checked;
                }
        }
        QCOMPARE(colours.size(), LiveAnnotationToolbarModel::palette().size());
        QCOMPARE(checked, 1);
        // Following the region with the bar's new frame moves the toolbar along.
        f.controller.hudFrameProvider = [] { return std::optional<QRectF>(QRectF(200, 400, 300, 40)); };
        f.controller.follow(QRectF(180, 100, 400, 300));
        QCOMPARE(toolbar->frame().x(), 200.0);
        QCOMPARE(f.controller.overlay()->geometry(), QRect(180, 200, 400, 300));
    }

    // Prepared once; close leaves nothing, says nothing, and a new prepare builds anew.
    void prepareAndClose() {
        AnnotationFixture f(false);
        f.controller.toggleLatched();
        QCOMPARE(f.controller.mode(), LiveDrawing::off);
        f.controller.prepare(f.region);
        FocusableOverlayPanel* first = f.controller.overlay();
        f.controller.prepare(f.region);
        QCOMPARE(f.controller.overlay(), first);
        QCOMPARE(first->level(), WindowLevels::mainMenu);
        QCOMPARE(first->geometry(), QRect(100, 100, 400, 300));
        QVERIFY(f.controller.overlayWindowID().has_value());
        QVERIFY(f.controller.hasMonitors());
        QCOMPARE(f.keys.monitorCount(), 2u);
        f.controller.toggleLatched();
        f.modeChanges = 0;
        f.controller.close();
        QCOMPARE(f.modeChanges, 0);
        QCOMPARE(f.controller.mode(), LiveDrawing::off);
        QVERIFY(!f.controller.overlay() && !f.controller.toolbar() && !f.controller.overlayWindowID());
        QCOMPARE(f.keys.monitorCount(), 0u);
        f.controller.toggleLatched();
        QCOMPARE(f.controller.mode(), LiveDrawing::off);
        f.controller.prepare(f.region);
        QVERIFY(f.controller.overlay() && f.controller.hasMonitors());
    }

    // Where the desktop's keys cannot be heard, no monitor is installed; the bar's button works.
    void untrustedHasNoMonitors() {
        // A source without XInput 2.
        struct Deaf final : GlobalKeyboardEvents {
            std::unique_ptr<KeyboardMonitorToken> addMonitor(quint64, Handler) override { return nullptr; }
            QString unavailableReason() const override { return QStringLiteral("no XInput 2"); }
        } deaf;
        FakeScreens screens{{FakeScreens::display(QRectF(0, 0, 800, 600))}};
        FakePanelWindows windows;
        FakeWindowFocusGrab focus;
        ManualScheduler clock;
        FakeClipboard clipboard;
        CaptureChromeRegistry chrome;
        const DeferredDeletesOnExit panelsGoFirst;
        RecordingAnnotationController controller({screens, windows, focus, clock, deaf, clipboard, chrome});
        controller.prepare(QRectF(0, 0, 200, 100));
        QVERIFY(!controller.hasMonitors());
        controller.toggleLatched();
        QCOMPARE(controller.mode(), LiveDrawing::latched);
    }

    // The context menu offers the recording's tools, board and effects only while drawing.
    void contextMenuEnvironment() {
        AnnotationFixture f;
        QVERIFY(!f.controller.contextMenuEnvironment(f.canvas()));
        f.controller.toggleLatched();
        const auto environment = f.controller.contextMenuEnvironment(f.canvas());
        QVERIFY(environment);
        QCOMPARE(environment->tools, LiveAnnotationTools::recordingTools());
        QVERIFY(environment->offersBackdrop && !environment->offersExit && !environment->offersPassthrough);
        QCOMPARE(environment->effects.size(), 4);
        f.controller.perform(LiveContextMenuAction::effect(3), f.canvas());
        QCOMPARE(f.toggledEffects, QList<int>{3});
    }
};

QTEST_MAIN(TestRecordingAnnotation)
#include "tst_recording_annotation.moc"
