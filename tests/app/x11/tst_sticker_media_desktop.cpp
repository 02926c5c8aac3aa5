// The real program's moving and reading stickers on a desktop of its own (Xvfb 1440x900,
// openbox, a private bus with a tray host), without and with a compositing manager, driven
// by XTEST alone. A GIF file copied by xclip and pinned by the tray's "Pin Clipboard"
// animates, and holds still once "r" turned it; a copied movie plays, a click pauses it
// under the play glyph, Space plays it again and pauses it; a copied picture of printed
// words, "e", a drag over the words and Ctrl+C put the words on the clipboard, where xclip
// reads them.
#include "shared/localization/Localization.h"
#include "support/DesktopSession.h"
#include "support/PrivatePulseAudio.h"
#include "support/TestFonts.h"
#include "support/XTestInput.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

// How many of the pixels differ between two grabs of the same place.
int changedPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return -1;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    int changed = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int column = 0; column < x.width(); ++column)
            changed += x.pixel(column, row) != y.pixel(column, row);
    return changed;
}

} // namespace

class TestStickerMediaDesktop : public QObject {
    Q_OBJECT

    std::unique_ptr<DesktopSession> session;
    QProcess compositor;
    std::unique_ptr<QProcess> owner;
    QTemporaryDir files;
    // Where a compositing manager runs, a sticker's window holds its shadow in a margin
    // around the sticker's own frame.
    int margin = 0;

    // The desktop and the program, with xcompmgr when compositing; false, with the reason
    // shown, when a part did not come up.
    bool startDesktop(bool compositing) {
        DesktopSession::Options options;
        options.screen = QStringLiteral("1440x900x24");
        session = std::make_unique<DesktopSession>(options);
        if (!session->isReady()) {
            qWarning() << session->error();
            return false;
        }
        margin = 0;
        if (compositing) {
            compositor.setProcessEnvironment(session->environment());
            compositor.start(QStringLiteral("xcompmgr"), {});
            if (!compositor.waitForStarted())
                return false;
            QTest::qWait(500);
            margin = 14;
        }
        if (!session->startProgram(BRENZA_EXECUTABLE)) {
            qWarning() << session->error();
            return false;
        }
        return true;
    }

    // xclip owns the CLIPBOARD with the data as its one target until it is stopped.
    void copyWithXclip(const QString& target, const QByteArray& data) {
        owner = std::make_unique<QProcess>();
        owner->setProcessEnvironment(session->environment());
        owner->start(QStringLiteral("xclip"),
                     {QStringLiteral("-quiet"), QStringLiteral("-selection"), QStringLiteral("clipboard"),
                      QStringLiteral("-t"), target, QStringLiteral("-i")});
        QVERIFY(owner->waitForStarted());
        owner->write(data);
        owner->closeWriteChannel();
        QTRY_COMPARE_WITH_TIMEOUT(session->clipboard(target), data, 5000);
    }

    // The program's sticker windows: managed, shown, of the size.
    QList<DesktopSession::ManagedWindow> stickers(QSize size) const {
        QList<DesktopSession::ManagedWindow> found;
        for (DesktopSession::ManagedWindow window : session->programWindows()) {
            window.client.adjust(margin, margin, -margin, -margin);
            if (window.viewable && window.client.size() == size)
                found << window;
        }
        return found;
    }

    // Copies the file, pins the clipboard from the tray, and waits for the sticker of the size.
    std::optional<QRect> pinFile(const QString& path, QSize size) {
        copyWithXclip(QStringLiteral("text/uri-list"), QUrl::fromLocalFile(path).toEncoded() + "\r\n");
        return pinClipboard(size);
    }

    std::optional<QRect> pinClipboard(QSize size) {
        session->input().moveTo(QPoint(40, 860));
        QString error;
        if (!session->clickTrayMenu(L("menu.pinClipboard"), &error)) {
            qWarning() << error;
            return std::nullopt;
        }
        QElapsedTimer waited;
        waited.start();
        while (stickers(size).size() != 1 && waited.elapsed() < 10000)
            QTest::qWait(100);
        if (stickers(size).size() != 1) {
            for (const DesktopSession::ManagedWindow& window : session->programWindows())
                qWarning() << "window" << window.title << window.client << window.viewable
                           << window.transientFor;
            saveScreen(QStringLiteral("no-sticker"));
            return std::nullopt;
        }
        return stickers(size).first().client;
    }

    // Runs ffmpeg with the arguments; false with its errors shown when it fails.
    bool ffmpeg(const QStringList& arguments) {
        QProcess process;
        process.start(QStringLiteral("ffmpeg"),
                      QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y")} +
                          arguments);
        if (!process.waitForFinished(60000) || process.exitCode() != 0) {
            qWarning() << process.readAllStandardError();
            return false;
        }
        return true;
    }

    static bool allWhite(const QImage& image) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.red() < 200 || c.green() < 200 || c.blue() < 200)
                    return false;
            }
        return !image.isNull();
    }

    // Whether the place changes between each of three grabs 250 ms apart.
    bool keepsChanging(const QRect& place) {
        QImage before = session->grabScreen(place);
        for (int i = 0; i < 2; ++i) {
            QTest::qWait(250);
            const QImage now = session->grabScreen(place);
            if (changedPixels(before, now) <= 100)
                return false;
            before = now;
        }
        return true;
    }

    bool waitUntilChanging(const QRect& place, int timeoutMilliseconds) {
        QElapsedTimer waited;
        waited.start();
        while (!keepsChanging(place))
            if (waited.elapsed() > timeoutMilliseconds)
                return false;
        return true;
    }

    // Whether the place comes to rest: two grabs 500 ms apart the same. A repaint still on
    // its way under load may change the first grab; a picture that keeps moving never rests.
    bool waitUntilStill(const QRect& place, int timeoutMilliseconds) {
        QElapsedTimer waited;
        waited.start();
        QImage before = session->grabScreen(place);
        while (waited.elapsed() <= timeoutMilliseconds) {
            QTest::qWait(500);
            const QImage now = session->grabScreen(place);
            if (changedPixels(before, now) == 0)
                return true;
            before = now;
        }
        return false;
    }

    void saveScreen(const QString& name) {
        session->grabScreen().save(QDir::temp().filePath(QStringLiteral("brenza-media-%1.png").arg(name)));
    }

private slots:
    void initTestCase() {
        for (const char* tool : {"xclip", "ffmpeg"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                QFAIL(qPrintable(
                    QStringLiteral("%1 is a dependency of these tests (scripts/packages)").arg(tool)));
        QVERIFY(files.isValid());
    }
    void cleanup() {
        if (owner) {
            owner->kill();
            owner->waitForFinished(5000);
            owner.reset();
        }
        session.reset();
        if (compositor.state() != QProcess::NotRunning) {
            compositor.kill();
            compositor.waitForFinished();
        }
    }

    void gifAnimatesAndHoldsStillWhenTurned_data() {
        QTest::addColumn<bool>("compositing");
        QTest::newRow("without a compositing manager") << false;
        QTest::newRow("with xcompmgr") << true;
    }
    void gifAnimatesAndHoldsStillWhenTurned() {
        QFETCH(bool, compositing);
        const QString gif = files.filePath(QStringLiteral("counter.gif"));
        // A test pattern whose moving parts change every frame, ten frames a second, looping.
        QVERIFY(ffmpeg({"-f", "lavfi", "-i", "testsrc=size=320x240:rate=10:duration=3", "-loop", "0", gif}));
        if (compositing && QStandardPaths::findExecutable(QStringLiteral("xcompmgr")).isEmpty())
            QSKIP("xcompmgr is not installed");
        QVERIFY(startDesktop(compositing));
        const std::optional<QRect> sticker = pinFile(gif, QSize(320, 240));
        QVERIFY2(sticker, "no sticker of the GIF's size");
        const QRect inner = sticker->adjusted(12, 12, -12, -12);

        // It animates: grabs apart in time differ.
        QTest::qWait(300);
        const QImage first = session->grabScreen(inner);
        QTest::qWait(450);
        const QImage later = session->grabScreen(inner);
        saveScreen(QStringLiteral("gif-sticker-%1").arg(compositing));
        QVERIFY2(changedPixels(first, later) > 100, "the GIF does not animate");

        // "r" turns it a quarter: the window takes the turned shape and the picture holds still.
        session->input().click(sticker->center());
        QTest::qWait(300);
        session->input().tap('r');
        QTRY_COMPARE_WITH_TIMEOUT(stickers(QSize(240, 320)).size(), qsizetype(1), 5000);
        const QRect turned = stickers(QSize(240, 320)).first().client.adjusted(12, 12, -12, -12);
        const bool still = waitUntilStill(turned, 5000);
        saveScreen(QStringLiteral("gif-sticker-turned-%1").arg(compositing));
        QVERIFY2(still, "the turned GIF keeps moving");
    }

    void moviePlaysAndAClickOrSpacePausesIt_data() {
        QTest::addColumn<bool>("compositing");
        QTest::newRow("without a compositing manager") << false;
        QTest::newRow("with xcompmgr") << true;
    }
    void moviePlaysAndAClickOrSpacePausesIt() {
        QFETCH(bool, compositing);
        const QString movie = files.filePath(QStringLiteral("counter.mp4"));
        QVERIFY(ffmpeg({"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=20", "-c:v", "mpeg4",
                        "-q:v", "4", movie}));
        if (compositing && QStandardPaths::findExecutable(QStringLiteral("xcompmgr")).isEmpty())
            QSKIP("xcompmgr is not installed");
        // The player needs a sound server even when muted: a null sink of our own.
        PrivatePulseAudio pulse;
        if (!pulse.isRunning())
            QSKIP("pulseaudio could not be started");
        QVERIFY(startDesktop(compositing));
        const std::optional<QRect> sticker = pinFile(movie, QSize(320, 240));
        QVERIFY2(sticker, "no sticker of the movie's size");
        const QRect inner = sticker->adjusted(12, 12, -12, -12);

        // It plays: three grabs apart in time all differ (the poster giving way to the first
        // frame changes the picture once).
        QVERIFY2(waitUntilChanging(inner, 15000), session->programErrors().right(1500).constData());
        saveScreen(QStringLiteral("movie-sticker-%1").arg(compositing));

        // A click pauses it and the play glyph shows: a white triangle in the middle; the
        // picture holds still. The click gave the sticker the keyboard.
        const QRect middle(sticker->center() + QPoint(-2, -3), QSize(6, 6));
        QVERIFY(!allWhite(session->grabScreen(middle)));
        const auto id = stickers(QSize(320, 240)).first().id;
        session->input().click(sticker->center() + QPoint(0, 60));
        QTRY_VERIFY_WITH_TIMEOUT(allWhite(session->grabScreen(middle)), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(session->activeWindow(), id, 5000);
        saveScreen(QStringLiteral("movie-sticker-paused-%1").arg(compositing));
        QVERIFY2(waitUntilStill(inner, 5000), "the paused movie keeps moving");

        // Space plays it again, without the glyph, and Space pauses it.
        session->input().tap(XTestInput::space);
        QVERIFY(waitUntilChanging(inner, 10000));
        QVERIFY(!allWhite(session->grabScreen(middle)));
        session->input().tap(XTestInput::space);
        QTRY_VERIFY_WITH_TIMEOUT(allWhite(session->grabScreen(middle)), 5000);
        QVERIFY2(waitUntilStill(inner, 5000), "the movie paused again keeps moving");
    }

    void liveTextCopiesTheWordsDraggedOver() {
        // Printed words, large and plain, for the text recogniser.
        const QString words = QStringLiteral("PINNED WORDS");
        QFont font = TestFonts::named(TestFonts::helveticaMetrics());
        font.setPixelSize(56);
        font.setBold(true);
        const QFontMetrics metrics(font);
        const QSize size(metrics.horizontalAdvance(words) + 80, 160);
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(Qt::white);
        {
            QPainter painter(&picture);
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.drawText(QPoint(40, 100), words);
        }
        QVERIFY(startDesktop(false));
        QByteArray png;
        {
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            QVERIFY(picture.save(&buffer, "PNG"));
        }
        copyWithXclip(QStringLiteral("image/png"), png);
        const std::optional<QRect> sticker = pinClipboard(size);
        QVERIFY2(sticker, "no sticker of the picture's size");
        XTestInput& input = session->input();
        input.click(QPoint(sticker->left() + 20, sticker->bottom() - 10));
        QTest::qWait(300);

        // "e" selects text in the picture; once the words are read (the recogniser takes its
        // time), a drag across them and Ctrl+C copy them.
        input.tap('e');
        const int baseline = sticker->top() + 100;
        const QPoint from(sticker->left() + 44, baseline - 20);
        const QPoint to(sticker->left() + 40 + metrics.horizontalAdvance(words) - 6, baseline - 20);
        QString copied;
        QElapsedTimer waited;
        waited.start();
        while (copied != words && waited.elapsed() < 30000) {
            QTest::qWait(1000);
            input.drag(from, to, 20);
            QTest::qWait(300);
            input.chord({XTestInput::control}, 'c');
            QTest::qWait(300);
            copied = QString::fromUtf8(session->clipboard(QStringLiteral("UTF8_STRING"))).simplified();
        }
        saveScreen(QStringLiteral("live-text-sticker"));
        QCOMPARE(copied, words);
        // Still selecting text: the drags selected and did not move the sticker.
        QCOMPARE(stickers(size).value(0).client, *sticker);
    }
};

int main(int argc, char** argv) {
    // The cases bring their own X server; this process draws its pictures offscreen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    TestStickerMediaDesktop test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_sticker_media_desktop.moc"
