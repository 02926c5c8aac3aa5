// The real program ended while its features are busy (Xvfb 1280x800, openbox, a private
// bus): the controllers end before the platform services they use, so a quit with a
// region overlay, a capture card or the editor up still ends cleanly. And every kind of
// work the program hands to other threads (a screen grab, text recognition, a card
// picture, a waveform, a thumbnail, the settings window's permission checks) ends before
// what it uses, whether the tray's Quit or SIGTERM ends the program while it runs.
#include "shared/localization/Localization.h"
#include "support/DesktopSession.h"
#include "support/TestFonts.h"
#include "support/TestSteps.h"
#include "support/XTestInput.h"

#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <csignal>

namespace {

constexpr xcb_keysym_t controlKey = 0xffe3;
constexpr xcb_keysym_t shiftKey = 0xffe1;

// What the program is busy with when it is ended.
enum class Job { screenGrab, regionFreeze, cardTextRecognition, waveform, thumbnail, permissionChecks };
enum class Ending { trayQuit, terminationSignal };

// A page of small printed lines: its recognition takes the recogniser a while.
QImage printedPage(QSize size) {
    QImage page(size, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    QFont font = TestFonts::named(TestFonts::sans());
    font.setPixelSize(15);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QStringList words = {
        QStringLiteral("window"),  QStringLiteral("capture"),   QStringLiteral("region"),
        QStringLiteral("sticker"), QStringLiteral("recognise"), QStringLiteral("thread"),
        QStringLiteral("quit"),    QStringLiteral("signal"),    QStringLiteral("engine")};
    int n = 0;
    for (int y = 24; y < size.height() - 8; y += 20) {
        QString line;
        while (line.size() < size.width() / 9)
            line += words[(n++ * 7) % words.size()] + u' ';
        painter.drawText(10, y, line);
    }
    return page;
}

// The program's standard error without the launch log's lines it repeats, for a failure's message.
QByteArray withoutLogLines(const QByteArray& errors) {
    QByteArray kept;
    for (const QByteArray& line : errors.split('\n'))
        if (!QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d "))
                 .match(QString::fromUtf8(line))
                 .hasMatch())
            kept += line + '\n';
    return kept.right(900);
}

} // namespace

Q_DECLARE_METATYPE(Job)
Q_DECLARE_METATYPE(Ending)

class TestShutdownDesktop : public QObject {
    Q_OBJECT

    std::unique_ptr<DesktopSession> session;
    std::unique_ptr<QProcess> owner;
    QTemporaryDir files;
    QString longSong;
    QString bigPicture;

    // Mapped override-redirect windows of the program that cover the whole screen.
    int fullScreenOverlays() const {
        int count = 0;
        for (const QRect& rect : session->programOverrideRedirectWindows())
            if (rect.size() == QSize(1280, 800))
                ++count;
        return count;
    }

    // Ends the program as the session does at logout and checks it went cleanly.
    void terminateCleanly() {
        ::kill(static_cast<pid_t>(session->program().processId()), SIGTERM);
        STEP(checkEndedCleanly());
    }

    void end(Ending ending) {
        if (ending == Ending::terminationSignal) {
            ::kill(static_cast<pid_t>(session->program().processId()), SIGTERM);
            return;
        }
        QString error;
        QVERIFY2(session->clickTrayMenu(L(QStringLiteral("menu.quit")), &error), qPrintable(error));
    }

    // Exit status 0, no sanitizer's report, no crash block, and the clean ending logged.
    void checkEndedCleanly() {
        // The program waits for its work in flight: text recognition on a loaded machine
        // takes a minute and more.
        const std::optional<int> status = session->waitForProgramExit(180000);
        const QByteArray errors = withoutLogLines(session->programErrors());
        QVERIFY2(status.has_value(), errors.constData());
        QVERIFY2(*status == 0, errors.constData());
        QVERIFY2(!errors.contains("no platform services are installed"), errors.constData());
        QVERIFY2(!errors.contains("Sanitizer"), errors.constData());
        QVERIFY2(!errors.contains("runtime error:"), errors.constData());
        QVERIFY2(!session->launchLog().contains("=== TOVRA CRASH ==="),
                 qPrintable(session->launchLog().right(3000)));
        QVERIFY(session->launchLog().contains("quitting — clean exit"));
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

    // Copies the file's address, pins the clipboard and waits for a new sticker window.
    void pinFile(const QString& path) {
        STEP(copyWithXclip(QStringLiteral("text/uri-list"), QUrl::fromLocalFile(path).toEncoded() + "\r\n"));
        const qsizetype before = session->programWindows().size();
        QString error;
        QVERIFY2(session->clickTrayMenu(L(QStringLiteral("menu.pinClipboard")), &error), qPrintable(error));
        QTRY_VERIFY_WITH_TIMEOUT(session->programWindows().size() > before, 15000);
    }

    // Puts the program to the job and returns once it is under way.
    void start(Job job) {
        QString error;
        switch (job) {
        case Job::screenGrab:
            // The grab, the drop shadow and the card picture run off the main thread.
            QVERIFY2(session->clickTrayMenu(L(QStringLiteral("menu.screenshotFull")), &error),
                     qPrintable(error));
            break;
        case Job::regionFreeze:
            // The early freeze of the display, the window grabs and the full-screen capture.
            session->input().chord({controlKey, shiftKey}, '2');
            QTest::qWait(100);
            break;
        case Job::cardTextRecognition: {
            // A window of printed lines: the card reads its text once the file is written.
            QVERIFY(session->showImageWindow(printedPage(QSize(900, 420)), QPoint(30, 30)));
            const qsizetype before = QDir(session->capturesFolder()).entryList(QDir::Files).size();
            QVERIFY2(session->clickTrayMenu(L(QStringLiteral("menu.screenshotFull")), &error),
                     qPrintable(error));
            QTRY_VERIFY_WITH_TIMEOUT(QDir(session->capturesFolder()).entryList(QDir::Files).size() > before,
                                     15000);
            break;
        }
        case Job::waveform:
            STEP(pinFile(longSong));
            break;
        case Job::thumbnail:
            STEP(pinFile(bigPicture));
            break;
        case Job::permissionChecks: {
            const qsizetype before = session->programWindows().size();
            QVERIFY2(session->clickTrayMenu(L(QStringLiteral("menu.settings")), &error), qPrintable(error));
            QTRY_VERIFY_WITH_TIMEOUT(session->programWindows().size() > before, 15000);
            break;
        }
        }
    }

private slots:
    void initTestCase() {
        for (const char* tool : {"xclip", "ffmpeg"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                QFAIL(qPrintable(
                    QStringLiteral("%1 is a dependency of these tests (scripts/packages)").arg(tool)));
        QVERIFY(files.isValid());
        // Twelve minutes of tone: its waveform is read to its ten-minute limit.
        longSong = files.filePath(QStringLiteral("Long tone.mp3"));
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                      QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("sine=frequency=440:duration=720:sample_rate=16000"),
                      QStringLiteral("-ac"), QStringLiteral("1"), QStringLiteral("-b:a"),
                      QStringLiteral("24k"), longSong});
        QVERIFY2(ffmpeg.waitForFinished(180000) && ffmpeg.exitCode() == 0, ffmpeg.readAllStandardError());
        // A large picture under a name without extension: a file sticker, whose thumbnail
        // decodes the whole picture.
        bigPicture = files.filePath(QStringLiteral("plate"));
        QImage plate(QSize(6000, 6000), QImage::Format_RGB32);
        for (int y = 0; y < plate.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(plate.scanLine(y));
            for (int x = 0; x < plate.width(); ++x)
                row[x] = qRgb((x * 7 + y) & 0xff, (y * 3) & 0xff, (x ^ y) & 0xff);
        }
        QVERIFY(plate.save(bigPicture, "PNG"));
    }

    void init() {
        // The waveform's player opens the file through Qt's FFmpeg plugin, whose leak the
        // suppressions name by the plugin: only a full stack reaches it.
        const bool playsMedia = QByteArray(QTest::currentDataTag()).startsWith("waveform");
        DesktopSession::Options options;
        if (playsMedia)
            options.programEnvironment.insert(
                QStringLiteral("ASAN_OPTIONS"),
                qEnvironmentVariable("ASAN_OPTIONS", QStringLiteral("detect_leaks=1")) +
                    QStringLiteral(":fast_unwind_on_malloc=0"));
        session = std::make_unique<DesktopSession>(options);
        QVERIFY2(session->isReady(), qPrintable(session->error()));
        QVERIFY2(session->startProgram(BRENZA_EXECUTABLE), qPrintable(session->error()));
        session->input().moveTo(QPoint(640, 400));
    }
    void cleanup() {
        if (owner) {
            owner->kill();
            owner->waitForFinished(5000);
            owner.reset();
        }
        session.reset();
    }

    // Ctrl+Shift+2 puts the overlay up; a quit then closes it with the region session.
    void quitWithTheRegionOverlayUp() {
        session->input().chord({controlKey, shiftKey}, '2');
        QTRY_VERIFY_WITH_TIMEOUT(fullScreenOverlays() > 0, 10000);
        STEP(terminateCleanly());
    }

    // A full-screen capture leaves its card up; a quit then ends the card stack first.
    void quitWithACaptureCardUp() {
        const qsizetype before = QDir(session->capturesFolder()).entryList(QDir::Files).size();
        QString error;
        QVERIFY2(session->clickTrayMenu(L("menu.screenshotFull"), &error), qPrintable(error));
        QTRY_VERIFY_WITH_TIMEOUT(QDir(session->capturesFolder()).entryList(QDir::Files).size() > before,
                                 15000);
        QTRY_VERIFY_WITH_TIMEOUT(!session->programOverrideRedirectWindows().isEmpty(), 5000);
        STEP(terminateCleanly());
    }

    void endWhileWorkIsInFlight_data() {
        QTest::addColumn<Job>("job");
        QTest::addColumn<Ending>("ending");
        const std::pair<const char*, Job> jobs[] = {
            {"screen grab", Job::screenGrab},
            {"region freeze", Job::regionFreeze},
            {"card text recognition", Job::cardTextRecognition},
            {"waveform", Job::waveform},
            {"thumbnail", Job::thumbnail},
            {"permission checks", Job::permissionChecks},
        };
        for (const auto& [name, job] : jobs) {
            QTest::addRow("%s, tray quit", name) << job << Ending::trayQuit;
            QTest::addRow("%s, SIGTERM", name) << job << Ending::terminationSignal;
        }
    }

    void endWhileWorkIsInFlight() {
        QFETCH(Job, job);
        QFETCH(Ending, ending);
        STEP(start(job));
        STEP(end(ending));
        STEP(checkEndedCleanly());
    }
};

QTEST_MAIN(TestShutdownDesktop)
#include "tst_shutdown_desktop.moc"
