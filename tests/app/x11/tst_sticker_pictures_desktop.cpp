// The real program's picture sticker on a desktop of its own (Xvfb 1440x900, openbox, a
// private bus), without and with a compositing manager, driven by XTEST alone: a region
// capture pinned with Ctrl+P; "r" spins it and it ends turned a quarter clockwise about its
// centre, showing the captured pixels turned; "h" mirrors them; a press 10 points inside a
// side moves it, 6 points inside resizes it keeping its shape; a wheel notch zooms it.
#include "support/DesktopSession.h"
#include "support/XProbe.h"
#include "support/XTestInput.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTransform>
#include <cmath>

namespace {

const QRect spot(400, 250, 400, 300);

// The share of pixels of two equally sized pictures that differ by more than the tolerance
// in a channel.
double differingShare(const QImage& a, const QImage& b, int tolerance = 24) {
    if (a.size() != b.size() || a.isNull())
        return 1;
    qsizetype differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > tolerance || std::abs(qGreen(p) - qGreen(q)) > tolerance ||
                std::abs(qBlue(p) - qBlue(q)) > tolerance)
                ++differing;
        }
    return double(differing) / (qsizetype(a.width()) * a.height());
}

} // namespace

class TestStickerPicturesDesktop : public QObject {
    Q_OBJECT

    std::unique_ptr<DesktopSession> session;
    int margin = 0;

    // The program's viewable managed windows, by their sticker frame.
    QList<QRect> stickerFrames() const {
        QList<QRect> found;
        for (DesktopSession::ManagedWindow window : session->programWindows()) {
            window.client.adjust(margin, margin, -margin, -margin);
            if (window.viewable && window.client.width() >= 150 && window.client.height() >= 150)
                found << window.client;
        }
        return found;
    }
    QRect sticker() const { return stickerFrames().value(0); }

    // What the sticker shows inside its rounded corners.
    QImage shown(const QRect& frame) const {
        return session->grabScreen(frame.adjusted(12, 12, -12, -12)).convertToFormat(QImage::Format_RGB32);
    }

    void save(const QString& name, bool compositing) const {
        session->grabScreen().save(
            QDir::temp().filePath(QStringLiteral("brenza-picture-%1-%2.png").arg(name).arg(compositing)));
    }

private slots:
    void cleanup() { session.reset(); }

    void turnsMirrorsMovesResizesAndZooms_data() {
        QTest::addColumn<bool>("compositing");
        QTest::newRow("without a compositing manager") << false;
        QTest::newRow("with xcompmgr") << true;
    }
    void turnsMirrorsMovesResizesAndZooms() {
        QFETCH(bool, compositing);
        DesktopSession::Options options;
        options.screen = QStringLiteral("1440x900x24");
        session = std::make_unique<DesktopSession>(options);
        QVERIFY2(session->isReady(), qPrintable(session->error()));
        QProcess compositor;
        margin = 0;
        if (compositing) {
            if (QStandardPaths::findExecutable(QStringLiteral("xcompmgr")).isEmpty())
                QSKIP("xcompmgr is not installed");
            compositor.setProcessEnvironment(session->environment());
            compositor.start(QStringLiteral("xcompmgr"), {});
            QVERIFY(compositor.waitForStarted());
            QTest::qWait(500);
            margin = 14;
        }
        const QImage pattern = patternImage(QSize(900, 600));
        QVERIFY(session->showImageWindow(pattern, QPoint(200, 150)));
        QVERIFY2(session->startProgram(BRENZA_EXECUTABLE), qPrintable(session->error()));
        const QImage captured = session->grabScreen(spot).convertToFormat(QImage::Format_RGB32);
        XTestInput& input = session->input();

        // Ctrl+Shift+2, a drag over the spot, Ctrl+P: a sticker over the spot, focused.
        input.moveTo(QPoint(40, 40));
        input.chord({XTestInput::control, XTestInput::shift}, '2');
        QTRY_VERIFY_WITH_TIMEOUT(session->programOverrideRedirectWindows().contains(session->screenRect()),
                                 10000);
        QTest::qWait(500);
        input.drag(spot.topLeft(), spot.topLeft() + QPoint(spot.width(), spot.height()), 20);
        QTest::qWait(500);
        input.chord({XTestInput::control}, 'p');
        QTRY_COMPARE_WITH_TIMEOUT(sticker(), spot, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!session->programOverrideRedirectWindows().contains(session->screenRect()),
                                 5000);
        const quint32 id = session->programWindows().value(0).id;
        // The window manager's focus change waits its turn beside busy processes.
        QTRY_VERIFY_WITH_TIMEOUT(session->activeWindow() != 0, 20000);
        input.click(spot.center());
        QTest::qWait(300);
        Q_UNUSED(id);

        // "r": a spin in a window grown about the centre to hold the picture at every angle,
        // that ends turned a quarter clockwise about the same centre.
        input.tap('r');
        QElapsedTimer spinning;
        spinning.start();
        bool grown = false;
        while (!grown && spinning.elapsed() < 2000) {
            const QRect frame = sticker();
            grown = frame.size() == QSize(495, 495);
            if (grown) {
                QVERIFY(std::abs(frame.center().x() - spot.center().x()) <= 1);
                // Some way into the turn.
                QTest::qWait(70);
                save(QStringLiteral("spinning"), compositing);
            } else {
                QTest::qWait(2);
            }
        }
        QVERIFY(grown);
        QTRY_COMPARE_WITH_TIMEOUT(sticker().size(), QSize(300, 400), 5000);
        QTest::qWait(400);
        QVERIFY2(std::abs(sticker().center().x() - spot.center().x()) <= 1 &&
                     std::abs(sticker().center().y() - spot.center().y()) <= 1,
                 qPrintable(QStringLiteral("%1,%2").arg(sticker().x()).arg(sticker().y())));
        save(QStringLiteral("turned"), compositing);
        const QImage wantTurned = captured.transformed(QTransform().rotate(90));
        const QRect turnedFrame = sticker();
        // The window takes its turned frame before the turned picture is painted in it.
        QTRY_VERIFY2_WITH_TIMEOUT(
            differingShare(shown(turnedFrame), wantTurned.copy(12, 12, 300 - 24, 400 - 24)) < 0.02,
            "the turned sticker shows the captured pixels turned clockwise", 5000);

        // "h": mirrored left to right, in place.
        input.tap('h');
        const QImage wantMirrored = wantTurned.mirrored(true, false);
        QTRY_VERIFY2_WITH_TIMEOUT(
            differingShare(shown(turnedFrame), wantMirrored.copy(12, 12, 300 - 24, 400 - 24)) < 0.02,
            "the mirrored sticker shows the turned pixels mirrored", 5000);
        save(QStringLiteral("mirrored"), compositing);
        QCOMPARE(sticker(), turnedFrame);

        // 10 points inside the left side, a drag moves it; its size stays.
        const QPoint travel(-60, 40);
        const QPoint grip(turnedFrame.left() + 10, turnedFrame.center().y());
        input.drag(grip, grip + travel, 20);
        QTRY_COMPARE_WITH_TIMEOUT(sticker(), turnedFrame.translated(travel), 5000);

        // 6 points inside the left side, a drag outwards resizes it, keeping its shape.
        const QRect moved = sticker();
        const QPoint rim(moved.left() + 6, moved.center().y());
        input.drag(rim, rim + QPoint(-60, 0), 20);
        QTRY_VERIFY_WITH_TIMEOUT(sticker().width() >= moved.width() + 50, 5000);
        QTest::qWait(300);
        const QRect resized = sticker();
        QVERIFY2(std::abs(resized.height() * 3.0 / 4.0 - resized.width()) <= 3,
                 qPrintable(QStringLiteral("%1x%2").arg(resized.width()).arg(resized.height())));
        save(QStringLiteral("resized"), compositing);

        // A wheel notch up over it zooms by about a tenth.
        input.moveTo(resized.center());
        QTest::qWait(200);
        input.wheel(1);
        QTRY_VERIFY_WITH_TIMEOUT(sticker().width() >= resized.width() * 1.08, 5000);
        QTest::qWait(500);
        QVERIFY2(sticker().width() <= resized.width() * 1.13 + 1,
                 qPrintable(QStringLiteral("%1 from %2").arg(sticker().width()).arg(resized.width())));
        save(QStringLiteral("zoomed"), compositing);

        QCOMPARE(session->program().state(), QProcess::Running);
        session.reset();
        if (compositing) {
            compositor.kill();
            compositor.waitForFinished();
        }
    }
};

int main(int argc, char** argv) {
    // The case brings its own X server; this process needs no GUI.
    QCoreApplication app(argc, argv);
    TestStickerPicturesDesktop test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_sticker_pictures_desktop.moc"
