// The displays as Qt reports them on a real X server carry the identifiers the display grabs
// use, so a presentation can grab the display it covers. The server's one 3840x1080 output is
// split into two monitors, as an ultrawide screen is: Qt, the grabs and the screens' identifiers
// all see the two halves.
#include "platform/linux/QtScreens.h"
#include "platform/linux/XcbCaptureDisplays.h"
#include "support/PrivateXServer.h"

#include <QGuiApplication>
#include <QTest>
#include <cstdio>
#include <cstdlib>

class TestQtScreensX11 : public QObject {
    Q_OBJECT
private slots:
    void displayIDsMatchTheGrabs() {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        XcbCaptureDisplays grabs;
        QVERIFY2(grabs.isAvailable(), qPrintable(grabs.unavailableReason()));
        const QList<CaptureScreen> captureScreens = grabs.screens();
        const QList<ScreenDescription> screens = QtScreens().screens();
        QCOMPARE(screens.size(), 2);
        QCOMPARE(screens.size(), captureScreens.size());
        for (const ScreenDescription& screen : screens) {
            QVERIFY2(screen.displayID, qPrintable(screen.name));
            bool matched = false;
            for (const CaptureScreen& capture : captureScreens)
                matched = matched || (capture.displayID == screen.displayID &&
                                      capture.frame == screen.frame && capture.name == screen.name);
            QVERIFY2(matched, qPrintable(screen.name));
        }
    }

    // Each monitor is a display of its own: its frame, its mode width and its grab are half
    // the screen, the left one primary as Qt makes it.
    void eachMonitorIsADisplay() {
        XcbCaptureDisplays grabs;
        const QList<CaptureScreen> screens = grabs.screens();
        QCOMPARE(screens.size(), 2);
        QCOMPARE(screens[0].name, QStringLiteral("LEFT"));
        QCOMPARE(screens[0].frame, QRectF(0, 0, 1920, 1080));
        QCOMPARE(screens[1].name, QStringLiteral("RIGHT"));
        QCOMPARE(screens[1].frame, QRectF(1920, 0, 1920, 1080));
        QCOMPARE(QGuiApplication::primaryScreen()->name(), QStringLiteral("LEFT"));
        for (const CaptureScreen& screen : screens) {
            QCOMPARE(grabs.modePixelWidth(*screen.displayID), std::optional<int>(1920));
            QCOMPARE(grabs.grab(*screen.displayID).size(), QSize(1920, 1080));
            QCOMPARE(grabs.grabAgain(*screen.displayID).size(), QSize(1920, 1080));
        }
    }
};

int main(int argc, char** argv) {
    PrivateXServer server("3840x1080x24");
    if (!server.isRunning()) {
        std::fputs("tst_QtScreens_x11: could not start Xvfb\n", stderr);
        return 1;
    }
    // Set before Qt connects; the server keeps them (it does not reset).
    if (std::system("xrandr --setmonitor LEFT 1920/508x1080/286+0+0 screen && "
                    "xrandr --setmonitor RIGHT 1920/508x1080/286+1920+0 none") != 0) {
        std::fputs("tst_QtScreens_x11: xrandr could not split the screen\n", stderr);
        return 1;
    }
    QGuiApplication app(argc, argv);
    TestQtScreensX11 test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_QtScreens_x11.moc"
