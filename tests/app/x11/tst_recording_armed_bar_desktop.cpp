// The real program on a desktop of its own: Ctrl+Shift+2, R and a drag arm a region, the
// armed bar shows under it with its red record button, and clicking that button hands the
// region on with the bar's format and pin choice to the recorder, whose countdown the
// recording key (Super+Shift+2) ends again.
#include "support/DesktopSession.h"
#include "support/XTestInput.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTest>

namespace {
const QRect region(300, 150, 700, 500);

bool reddish(QRgb pixel) {
    return qRed(pixel) > 200 && qGreen(pixel) < 110 && qBlue(pixel) < 110;
}

// The bounding box of the red pixels of the picture, offset by its origin.
QRect redBox(const QImage& image, QPoint origin) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (reddish(image.pixel(x, y)))
                box = box.united(QRect(x, y, 1, 1));
    return box.translated(origin);
}
} // namespace

class TestRecordingArmedBarDesktop : public QObject {
    Q_OBJECT
    std::unique_ptr<DesktopSession> session;

    QString diagnostics() const {
        QDirIterator files(session->stateHome(), {QStringLiteral("screenshot-diagnostics.log")}, QDir::Files,
                           QDirIterator::Subdirectories);
        QString text;
        while (files.hasNext()) {
            QFile file(files.next());
            if (file.open(QIODevice::ReadOnly))
                text += QString::fromUtf8(file.readAll());
        }
        return text;
    }

private slots:
    void initTestCase() {
        DesktopSession::Options options;
        options.defaults.insert(QStringLiteral("recording.pinAfterGIF"), true);
        // Long enough to end the countdown before anything is recorded.
        options.defaults.insert(QStringLiteral("recordingCountdown"), 10);
        session = std::make_unique<DesktopSession>(options);
        QVERIFY2(session->isReady(), qPrintable(session->error()));
        QVERIFY2(session->startProgram(BRENZA_EXECUTABLE), qPrintable(session->error()));
        session->input().moveTo(QPoint(100, 900));
    }
    void cleanupTestCase() { session.reset(); }

    void armedBarShowsAndStarts() {
        session->input().chord({XTestInput::control, XTestInput::shift}, '2');
        QTRY_COMPARE_WITH_TIMEOUT(session->programOverrideRedirectWindows().count(session->screenRect()), 1,
                                  10000);
        QTest::qWait(300);
        session->input().tap('r');
        QTest::qWait(300);
        session->input().drag(region.topLeft(), region.bottomRight() + QPoint(1, 1));

        // The bar sits under the region; its record button is the one red plate there.
        const QRect below(region.left() - 100, region.bottom() + 1, region.width() + 200, 160);
        QRect button;
        QTRY_VERIFY_WITH_TIMEOUT((button = redBox(session->grabScreen(below), below.topLeft())).width() > 50,
                                 10000);
        QVERIFY2(button.height() >= 20 && button.height() <= 40,
                 qPrintable(QStringLiteral("%1x%2").arg(button.width()).arg(button.height())));

        session->input().click(button.center());
        QTRY_VERIFY_WITH_TIMEOUT(
            diagnostics().contains(QStringLiteral("gifPin armed start: format=mp4 pin=true")), 10000);
        constexpr xcb_keysym_t superKey = 0xffeb;
        session->input().chord({superKey, XTestInput::shift}, '2');
        QTRY_COMPARE_WITH_TIMEOUT(session->programOverrideRedirectWindows().size(), 0, 5000);
        QVERIFY(diagnostics().contains(QStringLiteral("gifPin arm: format=mp4 pin=true")));
        QVERIFY(!diagnostics().contains(QStringLiteral("gifPin stop:")));
    }
};

QTEST_GUILESS_MAIN(TestRecordingArmedBarDesktop)
#include "tst_recording_armed_bar_desktop.moc"
