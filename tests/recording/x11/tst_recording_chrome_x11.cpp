// The chrome of a recording on a real X server with openbox, with and without xcompmgr:
// the border's window stands 12 pixels around the region and lets clicks through, its
// brackets show red, and orange while paused; dragging the heads-up panel's grip with the
// real pointer moves the region and the panel, and when the panel jumps above the region
// the pointer jumps with the grip.
#include "platform/linux/QtScreens.h"
#include "recording/onscreen/RecordingChromeWindow.h"
#include "recording/onscreen/RecordingHUDModel.h"
#include "recording/onscreen/RecordingHUDPanel.h"
#include "screen/CaptureChromeRegistry.h"
#include "support/WindowManagerSession.h"
#include "support/XProbe.h"
#include "support/XTestInput.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>

namespace {
QRgb rootPixel(const QPoint& at) {
    return QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), 1, 1).toImage().pixel(0, 0);
}
bool reddish(QRgb p) {
    return qRed(p) > 150 && qRed(p) - qGreen(p) > 60 && qRed(p) - qBlue(p) > 60 && qGreen(p) < 110;
}
bool orangeish(QRgb p) {
    return qRed(p) > 200 && qGreen(p) > 110 && qGreen(p) < 190 && qBlue(p) < 90;
}
QString describe(QRgb p) {
    return QStringLiteral("rgb(%1, %2, %3)").arg(qRed(p)).arg(qGreen(p)).arg(qBlue(p));
}
} // namespace

class TestRecordingChromeX11 : public QObject {
    Q_OBJECT
    std::unique_ptr<WindowManagerSession> windowManager;
    QtScreens screens;
    CaptureChromeRegistry chrome;
    XTestInput input;

    static void keep(const QRect& area, const QString& name) {
        const QString folder = qEnvironmentVariable("BRENZA_SCREENSHOT_DIR");
        if (!folder.isEmpty() && QDir().mkpath(folder))
            QGuiApplication::primaryScreen()
                ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                .save(QDir(folder).filePath(name + QStringLiteral(".png")));
    }

    bool startCompositor(QProcess& compositor, bool compositing) {
        if (!compositing)
            return true;
        compositor.start(QStringLiteral("xcompmgr"), {});
        return compositor.waitForStarted() && QTest::qWaitFor([&] { return screens.isCompositing(); }, 10000);
    }

private slots:
    void initTestCase() {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        windowManager = std::make_unique<WindowManagerSession>();
        QVERIFY2(windowManager->isRunning(), qPrintable(windowManager->error()));
        QVERIFY(input.isConnected());
    }
    void cleanupTestCase() { windowManager.reset(); }

    void rows() {
        QTest::addColumn<bool>("compositing");
        QTest::newRow("without a compositing manager") << false;
        QTest::newRow("with xcompmgr") << true;
    }

    void borderAroundTheRegion_data() { rows(); }
    void borderAroundTheRegion() {
        QFETCH(bool, compositing);
        if (compositing && QStandardPaths::findExecutable(QStringLiteral("xcompmgr")).isEmpty())
            QSKIP("xcompmgr is not installed");
        QProcess compositor;
        QVERIFY(startCompositor(compositor, compositing));

        const QRectF qtRegion(200, 200, 400, 300);
        RecordingChromeWindow border(screens.fromQt(qtRegion), screens, chrome);
        QVERIFY(QTest::qWaitForWindowExposed(&border));
        XProbe probe;
        const auto window = xcb_window_t(border.winId());
        QTRY_COMPARE(probe.rootRect(window), QRect(188, 188, 424, 324));
        QVERIFY(probe.facts(window).overrideRedirect);

        // The top-left bracket's corner: 6 pixels in from the window's corner.
        const QPoint corner(188 + 6, 188 + 6);
        QVERIFY2(QTest::qWaitFor([&] { return reddish(rootPixel(corner)); }, 10000),
                 qPrintable(describe(rootPixel(corner))));
        // Between the brackets nothing is drawn.
        QVERIFY(!reddish(rootPixel(QPoint(400, 188 + 6))));
        keep(QRect(160, 160, 480, 380),
             compositing ? QStringLiteral("border-composited") : QStringLiteral("border-plain"));

        // Clicks go through: the border is never the window under the pointer.
        input.moveTo(corner);
        QTest::qWait(100);
        QVERIFY(probe.windowUnderPointer() != window);

        border.setPaused(true);
        QVERIFY2(QTest::qWaitFor([&] { return orangeish(rootPixel(corner)); }, 10000),
                 qPrintable(describe(rootPixel(corner))));
        keep(QRect(160, 160, 480, 380), compositing ? QStringLiteral("border-paused-composited")
                                                    : QStringLiteral("border-paused-plain"));
    }

    void gripMovesRegionAndPointer_data() { rows(); }
    void gripMovesRegionAndPointer() {
        QFETCH(bool, compositing);
        if (compositing && QStandardPaths::findExecutable(QStringLiteral("xcompmgr")).isEmpty())
            QSKIP("xcompmgr is not installed");
        QProcess compositor;
        QVERIFY(startCompositor(compositor, compositing));

        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // A region whose bar sits below it, 300 pixels above the screen's bottom.
        const QRectF start = screens.fromQt(QRectF(500, screen.height() - 300 - 400, 600, 300));
        QRectF region = start;
        RecordingHUDModel model(RecordingFormat::mp4, std::nullopt, true, std::nullopt, true, false);
        RecordingChromeWindow border(region, screens, chrome);
        RecordingHUDPanel panel(screens, chrome);
        RecordingHUDPanel::Actions actions;
        actions.onMove = [&](QSizeF travel) {
            region = start.translated(travel.width(), travel.height());
            border.moveAround(region);
            panel.reposition(region);
        };
        panel.show(region, model, actions);
        QVERIFY(QTest::qWaitForWindowExposed(panel.window()));
        QCOMPARE(panel.side(), RecordingHUDPanel::Side::below);
        XProbe probe;
        const auto panelWindow = xcb_window_t(panel.window()->winId());
        const QRect shown = screens.toQt(*panel.frame()).toRect();
        QTRY_VERIFY(probe.rootRect(panelWindow).contains(shown));
        keep(shown.adjusted(-120, -420, 120, 20),
             compositing ? QStringLiteral("bar-composited") : QStringLiteral("bar-plain"));

        // Press in the grip's middle and drag down until the bar has no room below.
        const QPoint grip = panel.grip()->mapToGlobal(QPoint(8, 12));
        input.moveTo(grip);
        QTRY_VERIFY(probe.windowUnderPointer() != probe.root());
        input.button(1, true);
        // 20 pixels a step, each waited for, until the bar has jumped above the region: a step
        // after the jump would move the pointer off the grip again.
        int travel = 0;
        while (panel.side() == RecordingHUDPanel::Side::below && travel < 400) {
            travel += 20;
            input.moveTo(grip + QPoint(0, travel));
            QTRY_COMPARE(screens.toQt(region).toRect(), QRect(500, screen.height() - 700 + travel, 600, 300));
        }
        QCOMPARE(panel.side(), RecordingHUDPanel::Side::above);
        // The bar no longer fits between the region and the screen's bottom.
        QVERIFY(screen.height() - 400 + travel + 12 + panel.frame()->height() > screen.height() - 8);
        const QRect above = screens.toQt(*panel.frame()).toRect();
        QCOMPARE(above.bottom() + 1, screens.toQt(region).toRect().top() - 12);
        // The pointer was warped with the grip: it is in the grip again.
        const QPoint gripNow = screens
                                   .toQt(QPointF(panel.frame()->left() + 7 + 8,
                                                 panel.frame()->top() + panel.frame()->height() / 2))
                                   .toPoint();
        QTRY_VERIFY2((probe.pointer() - gripNow).manhattanLength() <= 2,
                     qPrintable(QStringLiteral("pointer %1,%2, grip %3,%4")
                                    .arg(probe.pointer().x())
                                    .arg(probe.pointer().y())
                                    .arg(gripNow.x())
                                    .arg(gripNow.y())));
        // A further step moves the region by the pointer's travel from where it now is.
        const QRectF beforeStep = region;
        input.moveTo(probe.pointer() + QPoint(0, 10));
        QTRY_COMPARE(screens.toQt(region).toRect(), screens.toQt(beforeStep).toRect().translated(0, 10));
        input.button(1, false);
        QTRY_VERIFY(!panel.grip()->isDragging());
        keep(screens.toQt(region).toRect().adjusted(-120, -80, 120, 20),
             compositing ? QStringLiteral("bar-flipped-composited") : QStringLiteral("bar-flipped-plain"));
    }
};

QTEST_MAIN(TestRecordingChromeX11)
#include "tst_recording_chrome_x11.moc"
