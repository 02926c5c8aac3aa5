// Scrolling capture in the real program on a desktop of its own (Xvfb 1280x800, openbox),
// over another program: this test's own executable started as a Qt client whose scroll
// area holds a tall (or, sideways, a wide) textured document. The region is picked inside
// the client's viewport; the delivered PNG must be rows of that document, in order and
// continuous, longer than the region, with none of our bar, preview or frame in it.
#include "shared/localization/Localization.h"
#include "support/DesktopSession.h"
#include "support/ScreenText.h"
#include "support/ScrollClientProgram.h"
#include "support/TestSteps.h"
#include "support/XTestInput.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

namespace {

// The document row where `image`'s rows from `from` on (16 of them) start, its columns
// beginning at `column`; -1 when they are nowhere.
int rowInDocument(const QImage& document, const QImage& image, int from, int column) {
    const int width = image.width();
    if (column < 0 || column + width > document.width() || from + 16 > image.height())
        return -1;
    for (int y = 0; y + 16 <= document.height(); ++y) {
        bool same = true;
        for (int r = 0; r < 16 && same; ++r)
            same = std::equal(reinterpret_cast<const QRgb*>(image.constScanLine(from + r)),
                              reinterpret_cast<const QRgb*>(image.constScanLine(from + r)) + width,
                              reinterpret_cast<const QRgb*>(document.constScanLine(y + r)) + column);
        if (same)
            return y;
    }
    return -1;
}

QRect transposedRect(const QRect& rect) {
    return {rect.y(), rect.x(), rect.height(), rect.width()};
}

} // namespace

class TestScrollCaptureDesktop : public QObject {
    Q_OBJECT
    std::unique_ptr<DesktopSession> session;
    QProcess client;
    QTemporaryDir folder;
    QImage document;
    // The client's viewport, and the region picked inside it, in root coordinates.
    QRect viewport;
    QRect region;
    int scrollValue = 0;
    int scrollMaximum = 0;
    // The keys (Qt key codes) the client has received so far.
    QList<int> clientKeys;

    void keep(const QImage& image, const QString& name) const {
        const QString dir = qEnvironmentVariable("BRENZA_SCREENSHOT_DIR");
        if (!dir.isEmpty() && QDir().mkpath(dir))
            image.save(QDir(dir).filePath(QStringLiteral("scroll-desktop-") + name + QStringLiteral(".png")));
    }

    // The scroll-capture hot key these sessions set: Ctrl+Shift+6.
    static constexpr int hotkeyKeyCode = 22;
    static constexpr int hotkeyModifiers = 0x300;

    // A sideways client: the checks below run on the pictures turned on their side, so that
    // its columns are rows like the tall client's.
    bool sideways = false;

    QImage along(const QImage& image) const { return sideways ? transposedImage(image) : image; }
    QRect along(const QRect& rect) const { return sideways ? transposedRect(rect) : rect; }

    void start(bool automatic, bool horizontal = false) {
        sideways = horizontal;
        scrollValue = 0;
        scrollMaximum = 0;
        clientKeys.clear();
        DesktopSession::Options options;
        options.defaults.insert(QStringLiteral("scrollCaptureAutoScroll"), automatic);
        options.defaults.insert(QStringLiteral("scrollCaptureHotkeyEnabled"), true);
        options.defaults.insert(QStringLiteral("scrollCaptureHotkeyKeyCode"), hotkeyKeyCode);
        options.defaults.insert(QStringLiteral("scrollCaptureHotkeyModifiers"), hotkeyModifiers);
        session = std::make_unique<DesktopSession>(options);
        QVERIFY2(session->isReady(), qPrintable(session->error()));
        QVERIFY2(session->startProgram(BRENZA_EXECUTABLE), qPrintable(session->error()));
        const QString path = folder.filePath(QStringLiteral("document.png"));
        QStringList arguments{QStringLiteral("--scroll-client"), path};
        if (horizontal)
            arguments << QStringLiteral("--horizontal");
        client.setProcessEnvironment(session->environment());
        client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        client.start(QCoreApplication::applicationFilePath(), arguments);
        QVERIFY(client.waitForStarted());
        QVERIFY(QTest::qWaitFor([&] { return client.canReadLine() || client.waitForReadyRead(50); }, 20000));
        const QList<QByteArray> ready = client.readLine().trimmed().split(' ');
        QCOMPARE(ready.value(0), QByteArray("ready"));
        viewport = QRect(ready.value(1).toInt(), ready.value(2).toInt(), ready.value(3).toInt(),
                         ready.value(4).toInt());
        document = QImage(path).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(along(document).size(), scrollClientDocumentSize);
        // Inside the viewport, clear of the scroll bar: across the scroll 300 points, along
        // it all but 20 at either end.
        const QRect inside = along(viewport);
        QVERIFY(inside.height() >= 300);
        region = along(QRect(inside.x() + 20, inside.y() + 20, 300, inside.height() - 40));
        session->input().moveTo(QPoint(100, 700));
    }

    void readScrolls() {
        while (client.canReadLine()) {
            const QList<QByteArray> line = client.readLine().trimmed().split(' ');
            if (line.value(0) == "value") {
                scrollValue = line.value(1).toInt();
                scrollMaximum = line.value(2).toInt();
            } else if (line.value(0) == "key") {
                clientKeys << line.value(1).toInt();
            }
        }
    }

    // Gives the client the keyboard, as a person clicks the window they mean to capture, and
    // sees that its keys reach it.
    void focusClient() {
        session->input().click(viewport.center());
        QTest::qWait(300);
        session->input().tap('a');
        QTRY_VERIFY_WITH_TIMEOUT((readScrolls(), clientKeys.contains(Qt::Key_A)), 5000);
        clientKeys.clear();
    }

    // Drags the region on the overlay that is up now.
    void dragRegion() {
        QTRY_COMPARE_WITH_TIMEOUT(session->programOverrideRedirectWindows().count(session->screenRect()), 1,
                                  10000);
        QTest::qWait(300);
        session->input().drag(region.topLeft(), region.bottomRight() + QPoint(1, 1));
    }

    QStringList captures() const {
        return QDir(session->capturesFolder()).entryList(QDir::Files, QDir::Time);
    }

    // The newest capture, once one is there. With `toast`, also the picture of the toast
    // panel that comes with it: a small window of the program's, low in the middle of the
    // screen (taken at once, as it shows only for a moment).
    QImage waitForCapture(int timeout, QImage* toast = nullptr) {
        const auto toastRect = [&]() -> std::optional<QRect> {
            for (const QRect& rect : session->programOverrideRedirectWindows())
                if (rect.width() < 700 && rect.height() < 120 &&
                    qAbs(rect.center().x() - session->screenRect().center().x()) < 20 &&
                    rect.top() > session->screenRect().height() * 3 / 4)
                    return rect;
            return std::nullopt;
        };
        QElapsedTimer sinceCapture;
        // A toast is grabbed again until it has been up for a while: the first sight of its
        // window may come before its first paint.
        QElapsedTimer toastShown;
        bool toastSettled = false;
        const bool done = QTest::qWaitFor(
            [&] {
                if (toast && !toastSettled)
                    if (const auto rect = toastRect()) {
                        if (!toastShown.isValid())
                            toastShown.start();
                        toastSettled = toastShown.elapsed() >= 400;
                        *toast = session->grabScreen(*rect);
                    }
                if (captures().isEmpty())
                    return false;
                if (!sinceCapture.isValid())
                    sinceCapture.start();
                return !toast || toastSettled || sinceCapture.elapsed() > 5000;
            },
            timeout);
        if (!done)
            return {};
        QTest::qWait(300);
        return QImage(QDir(session->capturesFolder()).filePath(captures().constFirst()))
            .convertToFormat(QImage::Format_RGB32);
    }

    // The capture is the region's columns of document rows first..first+length, nothing
    // else (sideways: the region's rows of document columns).
    void verifyContinuous(const QImage& delivered, int* firstRow) {
        const QImage capture = along(delivered);
        const QImage source = along(document);
        const QRect picked = along(region);
        QCOMPARE(capture.width(), picked.width());
        QVERIFY2(capture.height() > picked.height(), qPrintable(QString::number(capture.height())));
        const int column = picked.x() - along(viewport).x();
        const int first = rowInDocument(source, capture, 0, column);
        QVERIFY2(first >= 0, "the first rows are not the document's");
        QVERIFY2(first + capture.height() <= source.height(), qPrintable(QString::number(first)));
        const QImage expected = source.copy(column, first, capture.width(), capture.height());
        for (int y = 0; y < capture.height(); ++y)
            QVERIFY2(std::equal(reinterpret_cast<const QRgb*>(capture.constScanLine(y)),
                                reinterpret_cast<const QRgb*>(capture.constScanLine(y)) + capture.width(),
                                reinterpret_cast<const QRgb*>(expected.constScanLine(y))),
                     qPrintable(QStringLiteral("row %1 of %2 differs").arg(y).arg(capture.height())));
        *firstRow = first;
    }

    // Scrolls by hand with the wheel over the region, then Return: the capture is the span
    // scrolled, from the region's first row on.
    void scrollByHandAndDeliver(const QString& name) {
        QTest::qWait(1000);
        session->input().moveTo(region.center());
        QTest::qWait(300);
        for (int i = 0; i < 8; ++i) {
            if (sideways)
                session->input().wheelSideways(1);
            else
                session->input().wheel(-1);
            QTest::qWait(250);
        }
        QTest::qWait(1500);
        keep(session->grabScreen(), name + QStringLiteral("-running"));
        readScrolls();
        QVERIFY(scrollValue > 0);
        const int scrolled = scrollValue;
        QVERIFY(captures().isEmpty());
        session->input().tap(XTestInput::returnKey);
        const QImage capture = waitForCapture(20000);
        QVERIFY2(!capture.isNull(), qPrintable(QString::fromLocal8Bit(session->programErrors().right(3000))));
        keep(capture, name);
        // The Return that finished the capture is ours alone: the window with the keyboard
        // never received it.
        QTest::qWait(300);
        readScrolls();
        QVERIFY2(!clientKeys.contains(Qt::Key_Return), "the captured window received the Return");
        // Sideways comes out sideways: as high as the region, longer than it across.
        int first = -1;
        STEP(verifyContinuous(capture, &first));
        QVERIFY2(qAbs(first - 20) <= 1, qPrintable(QString::number(first)));
        const int length = along(capture).height();
        const int picked = along(region).height();
        QVERIFY2(qAbs(length - (picked + scrolled)) <= 2,
                 qPrintable(QStringLiteral("%1 for %2 scrolled").arg(length).arg(scrolled)));
        STEP(verifyNoChrome());
    }

    // None of our windows left on the screen.
    void verifyNoChrome() {
        QTRY_COMPARE_WITH_TIMEOUT(session->programOverrideRedirectWindows().size(), 0, 15000);
        for (const auto& window : session->programWindows())
            QVERIFY2(!window.viewable, qPrintable(window.title));
    }

private slots:
    void cleanup() {
        if (client.state() != QProcess::NotRunning) {
            client.kill();
            client.waitForFinished(5000);
        }
        session.reset();
    }

    // Tray, a region over the viewport, the pointer in it: the program scrolls to the end
    // by itself and delivers the document from the region's first row to its last.
    void automaticFromTheTray() {
        STEP(start(true));
        QString error;
        QTRY_VERIFY2_WITH_TIMEOUT(session->clickTrayMenu(L(QStringLiteral("menu.scrollCapture")), &error),
                                  qPrintable(error), 10000);
        STEP(dragRegion());
        session->input().moveTo(region.center());
        QTest::qWait(1500);
        keep(session->grabScreen(), QStringLiteral("automatic-running"));
        QImage toast;
        const QImage capture = waitForCapture(90000, &toast);
        QVERIFY2(!capture.isNull(), qPrintable(QString::fromLocal8Bit(session->programErrors().right(3000))));
        keep(capture, QStringLiteral("automatic"));
        // The toast says so, as a person reads it.
        QVERIFY2(!toast.isNull(), "no toast came with the capture");
        keep(toast, QStringLiteral("toast"));
        QStringList read;
        for (const auto& line : textLines(toast))
            read << line.first;
        QVERIFY2(read.join(QLatin1Char(' ')).contains(L(QStringLiteral("scroll.toast.saved"))),
                 qPrintable(read.join(QStringLiteral(" | "))));
        readScrolls();
        QCOMPARE(scrollValue, scrollMaximum);
        int first = -1;
        STEP(verifyContinuous(capture, &first));
        // From the region's first row at the top to the document's end.
        QVERIFY2(qAbs(first - 20) <= 1, qPrintable(QString::number(first)));
        QVERIFY2(first + capture.height() >= document.height() - 21,
                 qPrintable(QStringLiteral("%1+%2").arg(first).arg(capture.height())));
        // The same picture on the clipboard.
        const QImage copied = QImage::fromData(session->clipboard()).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(copied, capture);
        STEP(verifyNoChrome());
    }

    // The region down to the view's last row, the pointer left where the drag ended: one
    // pixel past the region's last row and column, on the window's edge, which no wheel
    // scrolls. The session waits for the pointer with its ring orange, the view unscrolled,
    // and once the pointer comes over the region it scrolls to the end by itself.
    void automaticWaitsForThePointerWhereTheDragEnded() {
        STEP(start(true));
        region.setBottom(viewport.bottom());
        QString error;
        QTRY_VERIFY2_WITH_TIMEOUT(session->clickTrayMenu(L(QStringLiteral("menu.scrollCapture")), &error),
                                  qPrintable(error), 10000);
        STEP(dragRegion());
        const QRect ring = region.adjusted(-3, -3, 3, 3);
        const QRgb waiting = qRgb(0xff, 0x95, 0x00);
        qsizetype orange = 0;
        const bool waits = QTest::qWaitFor(
            [&] {
                const QImage shown = session->grabScreen(ring).convertToFormat(QImage::Format_RGB32);
                orange = 0;
                for (int y = 0; y < shown.height(); ++y) {
                    const auto* row = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
                    orange += std::count(row, row + shown.width(), waiting);
                }
                // Half the ring, two pixels wide (the bar may cover some of it).
                return orange > 2 * (ring.width() + ring.height());
            },
            20000);
        keep(session->grabScreen(), QStringLiteral("where-the-drag-ended"));
        QVERIFY2(waits, qPrintable(QStringLiteral("%1 orange pixels").arg(orange)));
        readScrolls();
        QCOMPARE(scrollValue, 0);

        session->input().moveTo(region.center());
        const QImage capture = waitForCapture(90000);
        QVERIFY2(!capture.isNull(), qPrintable(QString::fromLocal8Bit(session->programErrors().right(3000))));
        keep(capture, QStringLiteral("where-the-drag-ended"));
        readScrolls();
        QCOMPARE(scrollValue, scrollMaximum);
        int first = -1;
        STEP(verifyContinuous(capture, &first));
        QVERIFY2(qAbs(first - 20) <= 1, qPrintable(QString::number(first)));
        QVERIFY2(first + capture.height() >= document.height() - 1,
                 qPrintable(QStringLiteral("%1+%2").arg(first).arg(capture.height())));
    }

    // Started from the overlay (Ctrl+Shift+2, a region, Ctrl+L) or by the scroll-capture
    // hot key: scrolling by hand with the wheel and Return deliver the span scrolled; the
    // client, which has the keyboard, never receives that Return.
    void manual_data() {
        QTest::addColumn<bool>("byHotkey");
        QTest::newRow("Ctrl+Shift+2 then Ctrl+L") << false;
        QTest::newRow("the scroll-capture hot key") << true;
    }
    void manual() {
        QFETCH(bool, byHotkey);
        STEP(start(false));
        STEP(focusClient());
        if (byHotkey) {
            session->input().chord({XTestInput::control, XTestInput::shift}, '6');
            STEP(dragRegion());
        } else {
            session->input().chord({XTestInput::control, XTestInput::shift}, '2');
            STEP(dragRegion());
            QTest::qWait(500);
            session->input().chord({XTestInput::control}, 'l');
        }
        STEP(scrollByHandAndDeliver(byHotkey ? QStringLiteral("manual-hotkey") : QStringLiteral("manual")));
    }

    // A view that scrolls sideways (wheel buttons 6 and 7), scrolled by hand: the capture
    // comes out sideways, as wide as the span scrolled.
    void sidewaysByHand() {
        STEP(start(false, true));
        QString error;
        QTRY_VERIFY2_WITH_TIMEOUT(session->clickTrayMenu(L(QStringLiteral("menu.scrollCapture")), &error),
                                  qPrintable(error), 10000);
        STEP(dragRegion());
        STEP(scrollByHandAndDeliver(QStringLiteral("sideways")));
    }

    // Escape during a session: no file, the clipboard as it was, none of our windows, and the
    // window with the keyboard never sees the Escape.
    void escapeCancels() {
        STEP(start(false));
        STEP(focusClient());
        const QByteArray clipboardBefore = session->clipboard();
        QString error;
        QTRY_VERIFY2_WITH_TIMEOUT(session->clickTrayMenu(L(QStringLiteral("menu.scrollCapture")), &error),
                                  qPrintable(error), 10000);
        STEP(dragRegion());
        session->input().moveTo(region.center());
        QTest::qWait(500);
        session->input().wheel(-2);
        QTest::qWait(1500);
        // The session is up: something of ours shows besides the client.
        const auto windows = session->programWindows();
        QVERIFY(!session->programOverrideRedirectWindows().isEmpty() ||
                std::any_of(windows.cbegin(), windows.cend(),
                            [](const auto& window) { return window.viewable; }));
        session->input().tap(XTestInput::escape);
        STEP(verifyNoChrome());
        QTest::qWait(2000);
        QVERIFY(captures().isEmpty());
        // Nor does the window with the keyboard receive the Escape.
        readScrolls();
        QVERIFY2(!clientKeys.contains(Qt::Key_Escape), "the captured window received the Escape");
        QCOMPARE(session->clipboard(), clipboardBefore);
    }
};

int main(int argc, char** argv) {
    if (argc > 2 && qstrcmp(argv[1], "--scroll-client") == 0)
        return runScrollClient(argc, argv);
    QCoreApplication app(argc, argv);
    TestScrollCaptureDesktop test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_scroll_capture_desktop.moc"
