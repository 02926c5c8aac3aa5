// The delayed region capture of the real program on a desktop of its own (Xvfb 1280x800,
// openbox): the tray's "Capture Area in 3 Seconds" shows a disc in the middle of the
// pointer's screen counting 3, 2, 1 in root grabs, then one overlay; the delayed hot key
// pressed twice takes the disc away again and no overlay follows.
#include "shared/localization/Localization.h"
#include "support/DesktopSession.h"
#include "support/XTestInput.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTest>

namespace {
// The countdown's panel: 152 pixels square, centred on the screen's visible area.
const QRect discPanel(640 - 76, 400 - 76, 152, 152);
// Where the number is drawn: the disc's middle band.
const QRect numberBand(592, 373, 96, 54);

// Light pixels in the band: the number's ink on the dark disc.
int ink(const QImage& band) {
    int light = 0;
    for (int y = 0; y < band.height(); ++y)
        for (int x = 0; x < band.width(); ++x)
            light += qGray(band.pixel(x, y)) > 160 ? 1 : 0;
    return light;
}

// The disc's dark fill on both sides of the number: a grab taken before the disc is painted,
// or after it went, shows the light window beneath there instead.
bool discPainted(const QImage& band) {
    const int middle = band.height() / 2;
    return qGray(band.pixel(8, middle)) < 100 && qGray(band.pixel(band.width() - 9, middle)) < 100;
}

int fullScreenOverlays(const DesktopSession& session) {
    return int(session.programOverrideRedirectWindows().count(session.screenRect()));
}
} // namespace

class TestCaptureCountdownDesktop : public QObject {
    Q_OBJECT
    std::unique_ptr<DesktopSession> session;

    static void keep(const QImage& image, const QString& name) {
        const QString folder = qEnvironmentVariable("BRENZA_SCREENSHOT_DIR");
        if (!folder.isEmpty() && QDir().mkpath(folder))
            image.save(QDir(folder).filePath(name + QStringLiteral(".png")));
    }

private slots:
    void initTestCase() {
        DesktopSession::Options options;
        options.defaults.insert(QStringLiteral("screenshotDelaySeconds"), 3);
        // Ctrl+Shift+5 for the delayed capture.
        options.defaults.insert(QStringLiteral("delayedScreenshotHotkeyEnabled"), true);
        options.defaults.insert(QStringLiteral("delayedScreenshotHotkeyKeyCode"), 23);
        options.defaults.insert(QStringLiteral("delayedScreenshotHotkeyModifiers"), 0x300);
        session = std::make_unique<DesktopSession>(options);
        QVERIFY2(session->isReady(), qPrintable(session->error()));
        QVERIFY2(session->startProgram(BRENZA_EXECUTABLE), qPrintable(session->error()));
        // A light window under the screen's middle, so that the dark disc shows against it.
        QImage light(QSize(400, 300), QImage::Format_RGB32);
        light.fill(QColor(0xE8, 0xEA, 0xEE));
        QVERIFY(session->showImageWindow(light, QPoint(440, 250)));
        session->input().moveTo(QPoint(640, 700));
    }
    void cleanupTestCase() { session.reset(); }

    void trayCountdownShowsThreeTwoOneThenTheOverlay() {
        QString error;
        QTRY_VERIFY2_WITH_TIMEOUT(
            session->clickTrayMenu(LCount(QStringLiteral("menu.screenshotDelayed"), 3), &error),
            qPrintable(error), 10000);
        // Root grabs of the number while the disc is up, each new picture kept in order.
        QList<QImage> numbers;
        QElapsedTimer clock;
        clock.start();
        bool discSeen = false;
        while (fullScreenOverlays(*session) == 0 && clock.elapsed() < 8000) {
            const bool disc = session->programOverrideRedirectWindows().contains(discPanel);
            if (disc) {
                if (!discSeen)
                    keep(session->grabScreen(discPanel), QStringLiteral("countdown-disc"));
                discSeen = true;
                const QImage band = session->grabScreen(numberBand);
                if (discPainted(band) && ink(band) > 20 && (numbers.isEmpty() || band != numbers.constLast()))
                    numbers << band;
            }
            QTest::qWait(40);
        }
        QVERIFY(discSeen);
        QCOMPARE(fullScreenOverlays(*session), 1);
        // 3, 2, 1: three pictures, the last one ("1") with the least ink; never a fourth.
        for (int i = 0; i < numbers.size(); ++i)
            keep(numbers[i], QStringLiteral("countdown-number-%1").arg(i));
        QCOMPARE(numbers.size(), 3);
        QVERIFY(ink(numbers[2]) < ink(numbers[0]));
        QVERIFY(ink(numbers[2]) < ink(numbers[1]));
        QVERIFY(numbers[0] != numbers[1]);
        // The disc went before the overlay came.
        QVERIFY(!session->programOverrideRedirectWindows().contains(discPanel));
        // The overlay takes the keyboard once every screen is frozen, a moment after it
        // shows; a person's Escape comes later than that.
        QTRY_VERIFY_WITH_TIMEOUT(session->keyboardGrabbed(), 5000);
        session->input().tap(XTestInput::escape);
        QTRY_COMPARE_WITH_TIMEOUT(fullScreenOverlays(*session), 0, 5000);
    }

    void delayedHotKeyTwiceCancels() {
        session->input().chord({XTestInput::control, XTestInput::shift}, '5');
        QTRY_VERIFY_WITH_TIMEOUT(session->programOverrideRedirectWindows().contains(discPanel), 5000);
        session->input().chord({XTestInput::control, XTestInput::shift}, '5');
        QTRY_VERIFY_WITH_TIMEOUT(!session->programOverrideRedirectWindows().contains(discPanel), 5000);
        // Past the three seconds: nothing follows.
        QTest::qWait(4000);
        QCOMPARE(fullScreenOverlays(*session), 0);
        QVERIFY(!session->programOverrideRedirectWindows().contains(discPanel));
    }
};

QTEST_GUILESS_MAIN(TestCaptureCountdownDesktop)
#include "tst_capture_countdown_desktop.moc"
