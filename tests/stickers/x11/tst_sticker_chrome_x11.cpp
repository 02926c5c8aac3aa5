// A sticker's chrome on a real X server with openbox: the groups map as focusless windows
// owned by the sticker, 6 points above it, follow it when it moves, take the pointer's
// hover, and a drag of the chrome's background with the real pointer moves the sticker
// while a press on a button only clicks it.
#include "platform/linux/QtScheduler.h"
#include "platform/linux/QtScreens.h"
#include "platform/linux/X11PanelWindows.h"
#include "stickers/chrome/StickerChromeControls.h"
#include "stickers/chrome/StickerChromeHost.h"
#include "stickers/chrome/StickerChromeOverlay.h"
#include "stickers/chrome/StickerChromePanel.h"
#include "stickers/panel/StickerContentHost.h"
#include "stickers/panel/StickerPanel.h"
#include "stickers/session/StickerSessionController.h"
#include "stickers/session/StickerZoomReadout.h"
#include "support/WindowManagerSession.h"
#include "support/XProbe.h"
#include "support/XTestInput.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QWindow>
#include <memory>

class TestStickerChromeX11 : public QObject {
    Q_OBJECT
    std::unique_ptr<WindowManagerSession> windowManager;
    X11PanelWindows windows;
    QtScreens screens;
    QtScheduler scheduler;
    XTestInput input;

    // Writes the area to the folder named by BRENZA_SCREENSHOT_DIR, for a person to look at.
    static void keep(const QRect& area, const QString& name) {
        const QString folder = qEnvironmentVariable("BRENZA_SCREENSHOT_DIR");
        if (!folder.isEmpty() && QDir().mkpath(folder))
            QGuiApplication::primaryScreen()
                ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                .save(QDir(folder).filePath(name + QStringLiteral(".png")));
    }

private slots:
    void initTestCase() {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        windowManager = std::make_unique<WindowManagerSession>();
        QVERIFY2(windowManager->isRunning(), qPrintable(windowManager->error()));
        QVERIFY(input.isConnected());
    }
    void cleanupTestCase() { windowManager.reset(); }

    void chromeFollowsAndDragsTheSticker_data() {
        QTest::addColumn<bool>("compositing");
        QTest::newRow("without a compositing manager") << false;
        QTest::newRow("with xcompmgr") << true;
    }
    void chromeFollowsAndDragsTheSticker() {
        QFETCH(bool, compositing);
        QProcess compositor;
        if (compositing) {
            if (QStandardPaths::findExecutable(QStringLiteral("xcompmgr")).isEmpty())
                QSKIP("xcompmgr is not installed");
            compositor.start(QStringLiteral("xcompmgr"), {});
            QVERIFY(compositor.waitForStarted());
            QTRY_VERIFY(windows.isCompositing());
        }
        // Qt (200, 200) 400 x 300 on the screen.
        const QRectF qtFrame(200, 200, 400, 300);
        StickerPanel sticker(windows, screens, screens.fromQt(qtFrame));
        auto* content = new QWidget;
        content->setAutoFillBackground(true);
        QPalette palette = content->palette();
        palette.setColor(QPalette::Window, QColor(240, 240, 240));
        content->setPalette(palette);
        sticker.hostWidget().setRootView(content);
        StickerSessionController session(qtFrame.size(), 1.0, scheduler, screens);
        QStringList actions;
        StickerChromeOverlay::Options options;
        options.showsImageTransforms = true;
        options.onCopy = [&] { actions << "copy"; };
        options.onClose = [&] { actions << "close"; };
        options.onRotate = [&] { actions << "rotate"; };
        StickerChromeOverlay overlay(session, windows, screens, scheduler, options);
        QList<bool> presence;
        overlay.onPointerPresenceChanged = [&](bool present) { presence << present; };

        sticker.showInFront();
        QVERIFY(QTest::qWaitForWindowExposed(&sticker));
        overlay.show(sticker.frame(), sticker);
        QWidget& actionsPanel = overlay.actionsChrome()->panel();
        QVERIFY(QTest::qWaitForWindowExposed(&actionsPanel));
        QTRY_COMPARE(overlay.actionsChrome()->alpha(), 1.0);
        // 6 points above the top edge, 8 in from the right: the copy and close group is 57 wide.
        QTRY_COMPARE(actionsPanel.geometry(), QRect(200 + 400 - 8 - 57, 200 - 6 - 32, 57, 32));
        QCOMPARE(actionsPanel.windowHandle()->transientParent(), sticker.windowHandle());
        QVERIFY(actionsPanel.windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
        keep(QRect(150, 120, 500, 400), compositing ? QStringLiteral("sticker-chrome-composited")
                                                    : QStringLiteral("sticker-chrome-plain"));

        // The pointer onto the gap between the centre and trailing groups: the strip's where
        // it can be clear; without a compositing manager the strip is inert and the centre
        // group's read-out stands in as a background to drag.
        const QRect centre = overlay.opacityChrome()->panel().geometry();
        auto* opacity =
            static_cast<StickerOpacityControlView*>(overlay.opacityChrome()->hostWidget().rootView());
        const QPoint grip = compositing ? QPoint(centre.right() + 20, centre.center().y())
                                        : opacity->valueLabel()->mapToGlobal(QPoint(10, 10));
        input.moveTo(grip + QPoint(0, 60));
        QTest::qWait(100);
        input.moveTo(grip);
        if (compositing)
            QTRY_VERIFY(overlay.stripHovered());
        else
            QTRY_VERIFY(overlay.opacityHovered());
        QVERIFY(presence.contains(true));

        // Dragging it moves the sticker, and the row with it.
        input.drag(grip, grip + QPoint(-60, 40));
        QTRY_COMPARE(screens.toQt(sticker.frame()), QRectF(140, 240, 400, 300));
        QTRY_COMPARE(actionsPanel.geometry(), QRect(140 + 400 - 8 - 57, 240 - 6 - 32, 57, 32));

        // The close button clicks; the sticker stays. The window manager moves the row's frame
        // well after Qt asks on a loaded machine, and its late notices of the old place set Qt's
        // idea of the window back for a while: the button's place is read once both agree.
        XProbe probe;
        const xcb_window_t actionsWindow = xcb_window_t(actionsPanel.winId());
        const QRect actionsPlace(140 + 400 - 8 - 57, 240 - 6 - 32, 57, 32);
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         return probe.rootRect(actionsWindow) == actionsPlace &&
                                actionsPanel.windowHandle()->geometry() == actionsPlace;
                     },
                     20000),
                 qPrintable(QStringLiteral("the row's panel is at %1,%2 for the X server, %3,%4 for Qt")
                                .arg(probe.rootRect(actionsWindow).x())
                                .arg(probe.rootRect(actionsWindow).y())
                                .arg(actionsPanel.windowHandle()->geometry().x())
                                .arg(actionsPanel.windowHandle()->geometry().y())));
        auto* group = static_cast<StickerActionsView*>(overlay.actionsChrome()->hostWidget().rootView());
        const QPoint close = group->closeButton()->mapToGlobal(QPoint(10, 10));
        QVERIFY(actionsPlace.contains(close));
        input.moveTo(close);
        QVERIFY2(QTest::qWaitFor([&] { return probe.windowUnderPointer() == actionsWindow; }, 20000),
                 qPrintable(QStringLiteral("0x%1 under the pointer, the row's panel 0x%2")
                                .arg(probe.windowUnderPointer(), 0, 16)
                                .arg(actionsWindow, 0, 16)));
        input.click(close);
        QTRY_COMPARE(actions, QStringList{"close"});
        QCOMPARE(screens.toQt(sticker.frame()), QRectF(140, 240, 400, 300));

        // Hidden: the groups fade and go.
        overlay.hide();
        QTRY_VERIFY(!actionsPanel.isVisible());
        QVERIFY(!overlay.dragStripChrome()->isOnScreen());
    }
};

QTEST_MAIN(TestStickerChromeX11)
#include "tst_sticker_chrome_x11.moc"
