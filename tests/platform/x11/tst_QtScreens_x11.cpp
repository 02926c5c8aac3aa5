// The displays as Qt reports them on a real X server carry the identifiers the display grabs
// use, so a presentation can grab the display it covers.
#include "platform/linux/QtScreens.h"
#include "platform/linux/XcbCaptureDisplays.h"

#include <QGuiApplication>
#include <QTest>

class TestQtScreensX11 : public QObject {
    Q_OBJECT
private slots:
    void displayIDsMatchTheGrabs() {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        XcbCaptureDisplays grabs;
        QVERIFY2(grabs.isAvailable(), qPrintable(grabs.unavailableReason()));
        const QList<CaptureScreen> captureScreens = grabs.screens();
        const QList<ScreenDescription> screens = QtScreens().screens();
        QVERIFY(!screens.isEmpty());
        QCOMPARE(screens.size(), captureScreens.size());
        for (const ScreenDescription& screen : screens) {
            QVERIFY2(screen.displayID, qPrintable(screen.name));
            bool matched = false;
            for (const CaptureScreen& capture : captureScreens)
                matched = matched || (capture.displayID == screen.displayID && capture.frame == screen.frame);
            QVERIFY2(matched, qPrintable(screen.name));
        }
    }
};

QTEST_MAIN(TestQtScreensX11)
#include "tst_QtScreens_x11.moc"
