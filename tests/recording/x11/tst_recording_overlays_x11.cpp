// Drawing and effects over a recording on a private X server with openbox and xcompmgr, over
// another program's window that holds the keyboard, driven by XTEST: holding the draw
// modifier draws and releasing it lets clicks through again; a tool letter in locked mode
// still reaches the program; the eraser's double click clears; "hello" typed into the
// program shows HELLO in the key display, also after Ctrl and Shift were let go while a grab
// of ours held the keyboard.
#include "OtherProgram.h"
#include "editor/live/LiveAnnotationToolbarModel.h"
#include "liveeffects/KeyDisplayTap.h"
#include "liveeffects/LiveAnnotationToolbar.h"
#include "liveeffects/PointerEffectsView.h"
#include "platform/fake/FakeClipboard.h"
#include "platform/fake/FakeSecureInputFocus.h"
#include "platform/fake/InMemoryPreferencesStore.h"
#include "platform/linux/QtScheduler.h"
#include "platform/linux/QtScreens.h"
#include "platform/linux/QtX11Connection.h"
#include "platform/linux/X11PanelWindows.h"
#include "platform/linux/XInputGlobalKeyboardEvents.h"
#include "platform/linux/XInputGlobalPointerEvents.h"
#include "platform/linux/XcbWindowFocusGrab.h"
#include "recording/onscreen/RecordingAnnotationController.h"
#include "recording/onscreen/RecordingEffectsController.h"
#include "screen/CaptureChromeRegistry.h"
#include "shared/build/BuildTarget.h"
#include "shared/ui/BarButton.h"
#include "shared/ui/FocusableOverlayPanel.h"
#include "support/PrivateXServer.h"
#include "support/WindowManagerSession.h"
#include "support/XProbe.h"
#include "support/XTestInput.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <X11/keysym.h>
#include <functional>
#include <memory>

namespace {

// The region in Qt's coordinates (y down) and as the controllers take it (y up, 800x600).
const QRect regionQt(100, 100, 400, 300);
const QRectF region(100, 200, 400, 300);

void saveScreen(const XProbe& probe, const QString& name) {
    xcb_connection_t* c = probe.connection();
    auto* reply = xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, probe.root(), 0, 0, 800, 600, ~0u), nullptr);
    if (reply && xcb_get_image_data_length(reply) >= 800 * 600 * 4) {
        const QImage image(xcb_get_image_data(reply), 800, 600, QImage::Format_RGB32);
        QDir folder(QCoreApplication::applicationDirPath());
        folder.mkpath(QStringLiteral("recording-effects-gallery"));
        image.save(
            folder.filePath(QStringLiteral("recording-effects-gallery/") + name + QStringLiteral(".png")));
    }
    std::free(reply);
}

} // namespace

class TestRecordingOverlaysX11 : public QObject {
    Q_OBJECT

    XProbe probe;
    XTestInput input;
    std::optional<QtX11Connection> x11;
    std::unique_ptr<WindowManagerSession> manager;
    std::unique_ptr<QProcess> compositor;
    std::unique_ptr<X11PanelWindows> windows;
    std::unique_ptr<XcbWindowFocusGrab> focus;
    std::unique_ptr<XInputGlobalKeyboardEvents> keys;
    std::unique_ptr<XInputGlobalPointerEvents> pointer;
    QtScreens screens;
    QtScheduler scheduler;
    FakeClipboard clipboard;
    FakeSecureInputFocus secureInput;
    InMemoryPreferencesStore defaults;
    CaptureChromeRegistry chrome;

    std::unique_ptr<RecordingAnnotationController> drawing() {
        auto controller =
            std::make_unique<RecordingAnnotationController>(RecordingAnnotationController::Services{
                screens, *windows, *focus, scheduler, *keys, clipboard, chrome});
        // Alt: a Ctrl-press on the ink selects rather than draws.
        controller->drawModifier = ModifierFlags::option();
        controller->prepare(region);
        if (!QTest::qWaitFor(
                [&] { return probe.facts(xcb_window_t(controller->overlay()->winId())).viewable; }))
            return nullptr;
        return controller;
    }
    // Keeps the server's answers coming until the condition holds.
    bool settle(const std::function<bool()>& done) {
        input.sync();
        return QTest::qWaitFor(done, 5000);
    }

private slots:
    void initTestCase() {
        BuildTarget::overrideCurrentForTesting(BuildTarget::brenzaDirect);
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY(probe.isConnected() && input.isConnected());
        manager = std::make_unique<WindowManagerSession>();
        QVERIFY2(manager->isRunning(), qPrintable(manager->error()));
        QString reason;
        x11 = QtX11Connection::find(reason);
        QVERIFY2(x11, qPrintable(reason));
        windows = std::make_unique<X11PanelWindows>();
        if (!QStandardPaths::findExecutable(QStringLiteral("xcompmgr")).isEmpty()) {
            compositor = std::make_unique<QProcess>();
            compositor->start(QStringLiteral("xcompmgr"), {});
            QVERIFY(compositor->waitForStarted());
            QTRY_VERIFY(windows->isCompositing());
        }
        focus = std::make_unique<XcbWindowFocusGrab>(x11->connection, QString());
        keys = std::make_unique<XInputGlobalKeyboardEvents>(x11->connection, x11->root);
        pointer = std::make_unique<XInputGlobalPointerEvents>(qgetenv("DISPLAY"), QString());
    }
    void cleanupTestCase() {
        pointer.reset();
        keys.reset();
        focus.reset();
        if (compositor) {
            compositor->terminate();
            compositor->waitForFinished();
        }
        windows.reset();
        manager.reset();
    }

    // Holding Alt draws over the region; releasing it lets a click through to the program.
    void holdingTheModifierDraws() {
        OtherProgram other(QRect(0, 0, 800, 600));
        auto controller = drawing();
        QVERIFY(controller);
        QVERIFY(controller->hasMonitors());
        const QPoint inside = regionQt.topLeft() + QPoint(200, 150);
        input.moveTo(inside);
        input.key(XK_Alt_L, true);
        // Released however the test ends: a key left down would spoil the tests after it.
        const std::unique_ptr<void, std::function<void(void*)>> release(
            this, [this](void*) { input.key(XK_Alt_L, false); });
        QVERIFY(settle([&] { return controller->mode() == LiveDrawing::held; }));
        QVERIFY(settle([&] { return !controller->overlay()->ignoresMouseEvents(); }));
        input.drag(regionQt.topLeft() + QPoint(60, 60), regionQt.topLeft() + QPoint(220, 140));
        QVERIFY(settle([&] { return controller->hasStrokes(); }));
        other.poll();
        QCOMPARE(other.presses, 0);
        // The compositing manager shows the new ink a moment later.
        QTest::qWait(300);
        saveScreen(probe, QStringLiteral("x11-drawing"));
        input.key(XK_Alt_L, false);
        QVERIFY(settle([&] { return controller->mode() == LiveDrawing::off; }));
        input.click(inside);
        input.sync();
        QVERIFY(other.waitForPresses(1));
        controller->close();
    }

    // In locked mode a tool letter picks the tool and still reaches the program; a double
    // click on the eraser's button clears the ink.
    void eraserDoubleClickClears() {
        OtherProgram other(QRect(0, 0, 800, 600));
        auto controller = drawing();
        QVERIFY(controller);
        controller->toggleLatched();
        input.tap('a');
        QVERIFY(settle([&] { return controller->toolbarModel().tool() == LiveAnnotationTool::arrow; }));
        QVERIFY(other.waitForKeys(1));
        // Remembered once it has stayed selected 0.3 s.
        QTest::qWait(400);
        input.drag(regionQt.topLeft() + QPoint(60, 60), regionQt.topLeft() + QPoint(220, 140));
        QVERIFY(settle([&] { return controller->hasStrokes(); }));
        QWidget* panel = controller->toolbar()->panel();
        QVERIFY(QTest::qWaitForWindowExposed(panel));
        auto* eraser =
            panel->findChild<BarButton*>("tool." + LiveAnnotationTools::titleKey(LiveAnnotationTool::eraser));
        QVERIFY(eraser);
        const QPoint at = eraser->mapToGlobal(eraser->rect().center());
        input.moveTo(at);
        QTest::qWait(300);
        saveScreen(probe, QStringLiteral("x11-toolbar"));
        QTRY_COMPARE(probe.windowUnderPointer(), xcb_window_t(panel->winId()));
        input.doubleClick(at);
        QVERIFY(settle([&] { return !controller->hasStrokes(); }));
        QCOMPARE(controller->toolbarModel().tool(), LiveAnnotationTool::arrow);
        controller->close();
    }

    // What is typed into the program shows in the key display, in capitals; also after a grab
    // of ours held the keyboard while a hot key's Ctrl and Shift were let go, which raw key
    // events never tell.
    void typedKeysShowInThePill_data() {
        QTest::addColumn<bool>("releasedUnderAGrab");
        QTest::newRow("plain") << false;
        QTest::newRow("after Ctrl+Shift let go under a grab") << true;
    }
    void typedKeysShowInThePill() {
        QFETCH(bool, releasedUnderAGrab);
        OtherProgram other(QRect(0, 0, 800, 600));
        if (releasedUnderAGrab) {
            // A listener of the desktop's keys, as the hot keys' double-tap monitor is.
            ModifierFlags seen;
            const auto listening =
                keys->addMonitor(KeyboardEventMask::flagsChanged,
                                 [&](const KeyboardEvent& event) { seen = event.modifierFlags; });
            QVERIFY(listening);
            input.key(XK_Control_L, true);
            input.key(XK_Shift_L, true);
            QVERIFY(settle([&] { return seen == (ModifierFlags::command() | ModifierFlags::shift()); }));
            xcb_connection_t* c = x11->connection;
            std::unique_ptr<xcb_grab_keyboard_reply_t, decltype(&std::free)> grab(
                xcb_grab_keyboard_reply(c,
                                        xcb_grab_keyboard(c, 0, x11->root, XCB_CURRENT_TIME,
                                                          XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                        nullptr),
                &std::free);
            QVERIFY(grab && grab->status == XCB_GRAB_STATUS_SUCCESS);
            input.key(XK_Shift_L, false);
            input.key(XK_Control_L, false);
            input.sync();
            QTest::qWait(300);
            xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
            xcb_flush(c);
            QTest::qWait(100);
        }
        defaults.setBool(RecordingEffectsController::prefKey(RecordingEffectsController::Effect::keyDisplay),
                         true);
        defaults.setBool(RecordingEffectsController::prefKey(RecordingEffectsController::Effect::spotlight),
                         true);
        defaults.setBool(RecordingEffectsController::prefKey(RecordingEffectsController::Effect::ripple),
                         true);
        RecordingEffectsController effects(
            {defaults, screens, *windows, *focus, scheduler, *pointer, *keys, secureInput});
        effects.prepare(region, RecordingCameraStage::recording);
        QVERIFY(effects.keyTap() && effects.keyTap()->isRunning());
        QVERIFY(QTest::qWaitForWindowExposed(effects.overlay()));
        input.moveTo(regionQt.topLeft() + QPoint(150, 120));
        input.type(QStringLiteral("hello"));
        QVERIFY(settle([&] { return effects.effectsView()->pillText() == QStringLiteral("HELLO"); }));
        QVERIFY(other.waitForKeys(5));
        // A click of the program inside the region rings.
        input.click(regionQt.topLeft() + QPoint(150, 120));
        QVERIFY(settle([&] { return effects.effectsView()->ringCount() > 0; }));
        QVERIFY(settle([&] { return effects.effectsView()->isSpotlightVisible(); }));
        saveScreen(probe, QStringLiteral("x11-effects"));
        effects.close();
    }
};

int main(int argc, char** argv) {
    PrivateXServer server("800x600x24");
    if (!server.isRunning()) {
        std::fputs("tst_recording_overlays_x11: could not start Xvfb\n", stderr);
        return 1;
    }
    QApplication app(argc, argv);
    TestRecordingOverlaysX11 test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_recording_overlays_x11.moc"
