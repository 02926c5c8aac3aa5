// Grabs of a display on a private X server whose root shows a known pattern: the part of
// the screen asked for, black where it leaves the screen; whole grabs after preparing.
#include "platform/linux/XcbCaptureDisplays.h"
#include "support/PrivateXServer.h"
#include "support/RootPicture.h"
#include "support/XProbe.h"

#include <QGuiApplication>
#include <QScopeGuard>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <xcb/xcb.h>

namespace {

// The pattern on the root window, 800x600.
void paintRoot() {
    const QImage image = patternImage(QSize(800, 600));
    RootPicture::paint(image);
}

} // namespace

class TestCaptureDisplaysX11 : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { paintRoot(); }

    void rectangleGrab_data() {
        QTest::addColumn<QRect>("pixels");
        QTest::addColumn<QRect>("onScreen");
        QTest::newRow("inside") << QRect(100, 50, 104, 104) << QRect(100, 50, 104, 104);
        QTest::newRow("across the bottom right corner") << QRect(760, 570, 80, 60) << QRect(760, 570, 40, 30);
        QTest::newRow("across the top left corner") << QRect(-20, -10, 50, 40) << QRect(0, 0, 30, 30);
        QTest::newRow("off the screen") << QRect(900, 100, 20, 20) << QRect();
    }
    void rectangleGrab() {
        QFETCH(QRect, pixels);
        QFETCH(QRect, onScreen);
        XcbCaptureDisplays displays;
        QVERIFY2(displays.isAvailable(), qPrintable(displays.unavailableReason()));
        const QList<CaptureScreen> screens = displays.screens();
        QCOMPARE(screens.size(), 1);
        const quint32 id = *screens.first().displayID;
        // Twice: the second reuses what the first set up.
        for (int turn = 0; turn < 2; ++turn) {
            const QImage image = displays.grabRect(id, pixels).convertToFormat(QImage::Format_RGB32);
            QCOMPARE(image.size(), pixels.size());
            int wrong = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const QPoint at = pixels.topLeft() + QPoint(x, y);
                    const QRgb expected =
                        onScreen.contains(at) ? patternPixel(at.x(), at.y()) : qRgb(0, 0, 0);
                    wrong += image.pixel(x, y) != expected;
                }
            QCOMPARE(wrong, 0);
        }
    }

    // Grabs after the display was prepared show the screen, also once it changed; an image a
    // grab handed out keeps its pixels through the next preparation and grab.
    void preparedGrab() {
        XcbCaptureDisplays displays;
        QVERIFY2(displays.isAvailable(), qPrintable(displays.unavailableReason()));
        const quint32 id = *displays.screens().first().displayID;
        displays.prepare(id);
        displays.prepare(id);
        displays.prepare(id + 1000);
        const QImage pattern = patternImage(QSize(800, 600)).convertToFormat(QImage::Format_RGB32);
        const QImage first = displays.grab(id);
        QCOMPARE(first.convertToFormat(QImage::Format_RGB32), pattern);

        QImage inverted = pattern;
        inverted.invertPixels();
        RootPicture::paint(inverted);
        const auto restore = qScopeGuard([] { paintRoot(); });
        displays.prepare(id);
        const QImage second = displays.grab(id);
        QCOMPARE(second.convertToFormat(QImage::Format_RGB32), inverted);
        QCOMPARE(first.convertToFormat(QImage::Format_RGB32), pattern);
    }

    void emptyOrUnknown() {
        XcbCaptureDisplays displays;
        const quint32 id = *displays.screens().first().displayID;
        QVERIFY(displays.grabRect(id, QRect(10, 10, 0, 5)).isNull());
        QVERIFY(displays.grabRect(id + 1000, QRect(10, 10, 5, 5)).isNull());
    }
};

int main(int argc, char** argv) {
    PrivateXServer server;
    if (!server.isRunning()) {
        std::fputs("tst_CaptureDisplays_x11: could not start Xvfb\n", stderr);
        return 1;
    }
    QGuiApplication app(argc, argv);
    TestCaptureDisplaysX11 test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_CaptureDisplays_x11.moc"
