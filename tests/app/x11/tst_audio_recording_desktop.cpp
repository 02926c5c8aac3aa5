// The real program's audio recording on a desktop of its own (Xvfb 1920x1080, openbox, a
// private bus) with a private sound server: a 440 Hz tone written at the clock's pace is the default
// microphone, and a 1000 Hz tone plays into its output where system audio is on. The tray's
// "Record Audio" starts, the same item, now "Stop Audio Recording", stops; ffprobe reads the
// M4A file in the save folder, and its card shows the waveform. The pause key leaves its
// pauses out, A in a region session records too, the panel's discard asks first, and a
// server without a microphone, or one that never delivers sound, gives no file.
#include "shared/localization/Localization.h"
#include "support/DesktopSession.h"
#include "support/PacedMicrophone.h"
#include "support/PrivatePulseAudio.h"
#include "support/ProgramToast.h"
#include "support/TestSteps.h"
#include "support/XTestInput.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>
#include <cmath>
#include <optional>
#include <xcb/xcb.h>

namespace {

constexpr xcb_keysym_t superKey = 0xffeb;
// The audio keys of these tests: Super+Shift+4 records, Super+Shift+3 pauses (virtual keys
// 21 and 20 with control and shift).
constexpr int recordKeyCode = 21;
constexpr int pauseKeyCode = 20;
constexpr int superShift = 0x1200;
constexpr QSize panelSize(236, 38);
constexpr QSize cardSize(196, 138);

bool pactl(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("pactl"), arguments);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

QJsonObject probe(const QString& path) {
    QProcess process;
    process.start("ffprobe", {"-v", "error", "-of", "json", "-show_format", "-show_streams", path});
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return {};
    return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
}

// The file's length in seconds as ffprobe reads it.
double durationOf(const QString& path) {
    const QJsonObject probed = probe(path);
    return probed["format"]["duration"].toString().toDouble();
}

// Files under a folder, recursively.
QStringList filesUnder(const QString& folder) {
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}

// The window's _NET_WM_DESKTOP; none without one.
std::optional<quint32> desktopOf(quint32 window) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const char name[] = "_NET_WM_DESKTOP";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof(name) - 1, name), nullptr);
    std::optional<quint32> desktop;
    if (atom) {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, atom->atom, XCB_ATOM_CARDINAL, 0, 1),
            nullptr);
        if (reply && xcb_get_property_value_length(reply) == 4)
            desktop = *static_cast<const quint32*>(xcb_get_property_value(reply));
        std::free(reply);
    }
    std::free(atom);
    xcb_disconnect(connection);
    return desktop;
}

// Columns of the picture holding a run of dark pixels at least `height` long with light
// pixels above and below it: drawn on the card, not the dark desktop beside a card that has
// moved on since its place was read.
int columnsWithTallRuns(const QImage& image, int height) {
    int columns = 0;
    for (int x = 0; x < image.width(); ++x) {
        int run = 0, longest = 0;
        bool lightAbove = false;
        for (int y = 0; y < image.height(); ++y) {
            if (qGray(image.pixel(x, y)) < 170) {
                ++run;
                continue;
            }
            if (lightAbove)
                longest = std::max(longest, run);
            lightAbove = true;
            run = 0;
        }
        columns += longest >= height ? 1 : 0;
    }
    return columns;
}

} // namespace

class TestAudioRecordingDesktop : public QObject {
    Q_OBJECT

    std::unique_ptr<DesktopSession> session;

    static void keep(const QImage& image, const QString& name) {
        const QString folder = qEnvironmentVariable("BRENZA_SCREENSHOT_DIR");
        if (!folder.isEmpty() && QDir().mkpath(folder))
            image.save(QDir(folder).filePath(name + QStringLiteral(".png")));
    }

    void startProgram(const QVariantMap& defaults) {
        DesktopSession::Options options;
        options.screen = QStringLiteral("1920x1080x24");
        options.defaults.insert(defaults);
        options.programEnvironment.insert("PULSE_SERVER", qEnvironmentVariable("PULSE_SERVER"));
        session = std::make_unique<DesktopSession>(options);
        QVERIFY2(session->isReady(), qPrintable(session->error()));
        QVERIFY2(session->startProgram(BRENZA_EXECUTABLE), qPrintable(session->error()));
    }

    QStringList m4aFiles() const { return QDir(session->capturesFolder()).entryList({"*.m4a"}, QDir::Files); }

    QStringList temporaryMovies() const {
        QStringList movies;
        for (const QString& file : filesUnder(session->environment().value("XDG_CACHE_HOME")))
            if (file.endsWith(".mov"))
                movies << file;
        return movies;
    }

    // The audio keys stored first.
    void startWithKeys(QVariantMap defaults) {
        defaults.insert({{"audioRecordingHotkeyEnabled", true},
                         {"audioRecordingHotkeyKeyCode", recordKeyCode},
                         {"audioRecordingHotkeyModifiers", superShift},
                         {"audioRecordingPauseHotkeyEnabled", true},
                         {"audioRecordingPauseHotkeyKeyCode", pauseKeyCode},
                         {"audioRecordingPauseHotkeyModifiers", superShift}});
        startProgram(defaults);
    }
    void recordKey() { session->input().chord({superKey, XTestInput::shift}, '4'); }
    void pauseKey() { session->input().chord({superKey, XTestInput::shift}, '3'); }

    std::optional<DesktopSession::ManagedWindow> panel() const {
        for (const auto& window : session->programWindows())
            if (window.viewable && window.client.size() == panelSize)
                return window;
        return std::nullopt;
    }

    // Whether the tray offers the item with that text key.
    bool trayOffers(const QString& key) {
        const std::optional<DBusMenuEntry> menu = session->trayMenu();
        return menu && menu->find(L(key));
    }

    // The panel's button `offset` places left of its stop button (a red square; the
    // recording dot at the far left is red too), in root coordinates.
    std::optional<QPoint> panelButton(int offset) const {
        const std::optional<DesktopSession::ManagedWindow> shown = panel();
        if (!shown)
            return std::nullopt;
        const QImage image = session->grabScreen(shown->client);
        QRect stop;
        for (int y = 0; y < image.height(); ++y)
            for (int x = image.width() / 2; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                if (qRed(pixel) > 200 && qGreen(pixel) < 110 && qBlue(pixel) < 110)
                    stop = stop.united(QRect(x, y, 1, 1));
            }
        if (stop.isEmpty())
            return std::nullopt;
        // Buttons are 28 wide, 10 apart.
        return shown->client.topLeft() + stop.center() - QPoint(38 * offset, 0);
    }

private slots:
    void cleanup() { session.reset(); }

    void recordsFromTheTray_data() {
        QTest::addColumn<QString>("quality");
        QTest::addColumn<bool>("systemAudio");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("bitrate");
        QTest::newRow("standard microphone") << "standard" << false << 1 << 128000;
        QTest::newRow("high microphone") << "high" << false << 2 << 256000;
        QTest::newRow("microphone and system audio") << "standard" << true << 2 << 192000;
    }
    void recordsFromTheTray() {
        QFETCH(QString, quality);
        QFETCH(bool, systemAudio);
        QFETCH(int, channels);
        QFETCH(int, bitrate);
        PrivatePulseAudio sound;
        QVERIFY2(sound.isRunning(), "pulseaudio could not be started");
        PacedMicrophone microphone;
        QVERIFY(microphone.isRunning());
        if (systemAudio)
            QVERIFY(pactl({"load-module", "module-sine", "sink=private_output", "frequency=1000"}));
        STEP(startProgram(
            {{"audioRecordingQuality", quality}, {"audioRecordingCapturesSystemAudio", systemAudio}}));
        QString error;
        // A tray click takes its own while: the recording lies between the two clicks.
        QElapsedTimer clicks;
        clicks.start();
        QVERIFY2(session->clickTrayMenu(L("menu.recordAudio"), &error), qPrintable(error));
        QTest::qWait(3000);
        QVERIFY2(session->clickTrayMenu(L("menu.recordAudioStop"), &error), qPrintable(error));
        const double between = clicks.elapsed() / 1000.0;
        QTRY_COMPARE_WITH_TIMEOUT(m4aFiles().size(), 1, 20000);
        const QString file = QDir(session->capturesFolder()).filePath(m4aFiles().first());
        QVERIFY(file.contains(" Audio "));
        // Its card draws the recording's waveform: bars up to 40 pixels tall, 28 for the test
        // microphone's half-scale tone, where a card without one shows a symbol 22 high. The
        // card slides in: its place is read again with each grab.
        int bars = 0;
        auto waveformShows = [&] {
            std::optional<QRect> card;
            for (const QRect& rect : session->programOverrideRedirectWindows())
                if (rect.size() == cardSize)
                    card = rect;
            bars = card ? columnsWithTallRuns(session->grabScreen(*card), 25) : 0;
            return bars >= 2;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(waveformShows(), qPrintable(QString::number(bars)), 10000);
        // The file may still be settling into its name.
        QTest::qWait(300);
        const QJsonObject probed = probe(file);
        const QJsonArray streams = probed["streams"].toArray();
        QCOMPARE(streams.size(), 1);
        QCOMPARE(streams[0]["codec_name"].toString(), "aac");
        QCOMPARE(streams[0]["sample_rate"].toString(), "48000");
        QCOMPARE(streams[0]["channels"].toInt(), channels);
        const double rate = streams[0]["bit_rate"].toString().toDouble();
        QVERIFY2(std::abs(rate - bitrate) < bitrate * 0.25, qPrintable(QString::number(rate)));
        const double duration = probed["format"]["duration"].toString().toDouble();
        // The recording starts once the sound server has connected after the first click;
        // beside eight busy processes that took up to 0.4 s.
        QVERIFY2(
            duration > between - 0.6 && duration < between + 0.1,
            qPrintable(QStringLiteral("%1 s recorded, %2 s between the clicks").arg(duration).arg(between)));
        // The temporary movie is gone.
        QCOMPARE(temporaryMovies(), QStringList());
    }

    // Record key, 2 s, the pause key, 3 s paused, the pause key, 2 s, the record key: 4 s of
    // sound, not 7.
    void pauseKeyLeavesThePauseOut() {
        PrivatePulseAudio sound;
        QVERIFY2(sound.isRunning(), "pulseaudio could not be started");
        PacedMicrophone microphone;
        QVERIFY(microphone.isRunning());
        STEP(startWithKeys({}));
        session->input().moveTo(QPoint(1800, 100));
        QElapsedTimer wall;
        recordKey();
        wall.start();
        QTRY_VERIFY_WITH_TIMEOUT(panel(), 10000);
        QTest::qWait(std::max(0, 2000 - int(wall.elapsed())));
        pauseKey();
        QTest::qWait(3000);
        pauseKey();
        QTest::qWait(2000);
        recordKey();
        QTRY_COMPARE_WITH_TIMEOUT(m4aFiles().size(), 1, 20000);
        QTest::qWait(300);
        const double duration = durationOf(QDir(session->capturesFolder()).filePath(m4aFiles().first()));
        // 4 s, the 3 s pause left out.
        QVERIFY2(std::abs(duration - 4) < 0.2, qPrintable(QStringLiteral("%1 s recorded").arg(duration)));
    }

    // A in a Ctrl+Shift+2 session closes the overlay and records sound.
    void regionSessionRecordsWithA() {
        PrivatePulseAudio sound;
        QVERIFY2(sound.isRunning(), "pulseaudio could not be started");
        STEP(startProgram({}));
        session->input().chord({XTestInput::control, XTestInput::shift}, '2');
        QTRY_COMPARE_WITH_TIMEOUT(session->programOverrideRedirectWindows().count(session->screenRect()), 1,
                                  10000);
        QTest::qWait(300);
        session->input().tap('a');
        QTRY_COMPARE_WITH_TIMEOUT(session->programOverrideRedirectWindows().count(session->screenRect()), 0,
                                  10000);
        QTRY_VERIFY_WITH_TIMEOUT(panel(), 10000);
        QTest::qWait(2000);
        QString error;
        QVERIFY2(session->clickTrayMenu(L("menu.recordAudioStop"), &error), qPrintable(error));
        QTRY_COMPARE_WITH_TIMEOUT(m4aFiles().size(), 1, 20000);
        QTest::qWait(300);
        const QJsonArray streams =
            probe(QDir(session->capturesFolder()).filePath(m4aFiles().first()))["streams"].toArray();
        QCOMPARE(streams.size(), 1);
        QCOMPARE(streams[0]["codec_name"].toString(), "aac");
    }

    // The panel's discard asks first, the recording paused meanwhile: confirmed, nothing is
    // left; cancelled, the recording runs on, the question's time left out.
    void discardAsksFirst_data() {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("confirmed") << true;
        QTest::newRow("cancelled") << false;
    }
    void discardAsksFirst() {
        QFETCH(bool, confirm);
        PrivatePulseAudio sound;
        QVERIFY2(sound.isRunning(), "pulseaudio could not be started");
        PacedMicrophone microphone;
        QVERIFY(microphone.isRunning());
        STEP(startWithKeys({}));
        session->input().moveTo(QPoint(1800, 100));
        QElapsedTimer wall;
        recordKey();
        wall.start();
        QTRY_VERIFY_WITH_TIMEOUT(panel(), 10000);
        QTest::qWait(2000);
        std::optional<QPoint> discard;
        QTRY_VERIFY_WITH_TIMEOUT((discard = panelButton(1)), 5000);
        const qint64 clickedAt = wall.elapsed();
        session->input().click(*discard);
        // The question is the one other window of the program, and it has the keyboard.
        const auto question = [this]() -> std::optional<DesktopSession::ManagedWindow> {
            for (const auto& window : session->programWindows())
                if (window.viewable && window.client.size() != panelSize)
                    return window;
            return std::nullopt;
        };
        QTRY_VERIFY_WITH_TIMEOUT(question(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(session->activeWindow(), question()->id, 5000);
        const qint64 askedAt = wall.elapsed();
        // Paused meanwhile: the panel's dot turns from red to orange.
        const QRgb dot = session->grabScreen(panel()->client).pixel(14, 19);
        QVERIFY2(qGreen(dot) > 100 && qRed(dot) > 200, qPrintable(QColor(dot).name()));
        QTest::qWait(4000);
        const qint64 answeringAt = wall.elapsed();
        session->input().tap(confirm ? XTestInput::returnKey : XTestInput::escape);
        const qint64 answeredAt = wall.elapsed();
        QTRY_VERIFY_WITH_TIMEOUT(!question(), 5000);
        if (confirm) {
            QTRY_VERIFY_WITH_TIMEOUT(!panel(), 5000);
            QTRY_VERIFY_WITH_TIMEOUT(trayOffers("menu.recordAudio"), 5000);
            QTest::qWait(1500);
            QCOMPARE(m4aFiles(), QStringList());
            QCOMPARE(temporaryMovies(), QStringList());
            return;
        }
        QVERIFY(panel());
        QVERIFY(trayOffers("menu.recordAudioStop"));
        QTest::qWait(2000);
        recordKey();
        const double wallSeconds = wall.elapsed() / 1000.0;
        QTRY_COMPARE_WITH_TIMEOUT(m4aFiles().size(), 1, 20000);
        QTest::qWait(300);
        const double duration = durationOf(QDir(session->capturesFolder()).filePath(m4aFiles().first()));
        // The time around the question, which is left out (4 s: a recording running on
        // through it would be that much longer). The pause runs from the click to the answer:
        // at most that long, at least as long as the question had the keyboard. The recording
        // itself starts once the sound server has connected after the key.
        const double longest = wallSeconds - double(answeringAt - askedAt) / 1000;
        const double shortest = wallSeconds - double(answeredAt - clickedAt) / 1000;
        QVERIFY2(duration > shortest - 0.4 && duration < longest + 0.2,
                 qPrintable(QStringLiteral("%1 s recorded, %2 to %3 s expected")
                                .arg(duration)
                                .arg(shortest)
                                .arg(longest)));
    }

    // A source that never hands on sound (suspended): stopped, the recording is idle at once,
    // then fails as empty; no file, no temporary movie.
    void keepBeforeAnyAudioFails() {
        PrivatePulseAudio sound;
        QVERIFY2(sound.isRunning(), "pulseaudio could not be started");
        QVERIFY(pactl({"suspend-source", "private_sine", "1"}));
        STEP(startWithKeys({}));
        recordKey();
        QTRY_VERIFY_WITH_TIMEOUT(panel(), 10000);
        QTest::qWait(1500);
        recordKey();
        QTRY_VERIFY_WITH_TIMEOUT(!panel(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(trayOffers("menu.recordAudio"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(
            QString::fromUtf8(session->programErrors())
                .contains("audio recording failed: " + L("record.error.noAudioCaptured")),
            10000);
        QCOMPARE(m4aFiles(), QStringList());
        QCOMPARE(temporaryMovies(), QStringList());
    }

    // The panel sits bottom-centre, 24 above the work area, on every desktop; a click on it
    // leaves the other client active; dragged, the next recording's panel opens there.
    void panelPlacement() {
        PrivatePulseAudio sound;
        QVERIFY2(sound.isRunning(), "pulseaudio could not be started");
        STEP(startProgram({}));
        QImage picture(300, 200, QImage::Format_RGB32);
        picture.fill(QColor(40, 160, 90));
        const std::optional<QRect> other = session->showImageWindow(picture, QPoint(100, 100));
        QVERIFY(other);
        session->input().click(other->center());
        QTRY_VERIFY(session->activeWindow() != 0);
        const quint32 active = session->activeWindow();

        const auto panel = [this]() -> std::optional<DesktopSession::ManagedWindow> {
            for (const auto& window : session->programWindows())
                if (window.viewable && window.client.size() == QSize(236, 38))
                    return window;
            return std::nullopt;
        };
        QString error;
        QVERIFY2(session->clickTrayMenu(L("menu.recordAudio"), &error), qPrintable(error));
        QTRY_VERIFY_WITH_TIMEOUT(panel(), 10000);
        QCOMPARE(panel()->client.topLeft(), QPoint((1920 - 236) / 2, 1080 - 24 - 38));
        // On every desktop (the window manager keeps that as its desktop number).
        QCOMPARE(desktopOf(panel()->id), 0xFFFFFFFFu);
        const QPoint background = panel()->client.topLeft() + QPoint(14, 4);
        session->input().click(background);
        QTest::qWait(300);
        QCOMPARE(session->activeWindow(), active);

        session->input().moveTo(background);
        session->input().button(1, true);
        for (int step = 1; step <= 10; ++step) {
            session->input().moveTo(background - QPoint(30 * step, 20 * step));
            QTest::qWait(20);
        }
        session->input().button(1, false);
        QTRY_COMPARE(panel()->client.topLeft(), QPoint((1920 - 236) / 2 - 300, 1080 - 24 - 38 - 200));
        QVERIFY2(session->clickTrayMenu(L("menu.recordAudioStop"), &error), qPrintable(error));
        QTRY_VERIFY_WITH_TIMEOUT(!panel(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(m4aFiles().size(), 1, 20000);
        QVERIFY2(session->clickTrayMenu(L("menu.recordAudio"), &error), qPrintable(error));
        QTRY_VERIFY_WITH_TIMEOUT(panel(), 10000);
        QCOMPARE(panel()->client.topLeft(), QPoint((1920 - 236) / 2 - 300, 1080 - 24 - 38 - 200));
        QVERIFY2(session->clickTrayMenu(L("menu.recordAudioStop"), &error), qPrintable(error));
    }

    // No microphone and no system audio: nothing to record, no file, and a toast and the log
    // line say what is missing, so that the person who asked can act on it.
    void withoutMicrophoneNothingIsRecorded_data() {
        QTest::addColumn<QStringList>("change");
        // The reason's key in the string table.
        QTest::addColumn<QString>("cause");
        QTest::newRow("only an output's monitor")
            << QStringList{"set-default-source", "private_output.monitor"}
            << "audio.failure.defaultSourceIsMonitor";
        QTest::newRow("no input device")
            << QStringList{"unload-module", "module-sine-source"} << "audio.failure.noInputDevice";
        QTest::newRow("no sound server") << QStringList() << "audio.failure.noSoundServer";
    }
    void withoutMicrophoneNothingIsRecorded() {
        QFETCH(QStringList, change);
        QFETCH(QString, cause);
        cause = L(cause);
        std::optional<PrivatePulseAudio> sound;
        const QByteArray previousServer = qgetenv("PULSE_SERVER");
        const bool hadServer = qEnvironmentVariableIsSet("PULSE_SERVER");
        const auto restore = qScopeGuard([&] {
            if (hadServer)
                qputenv("PULSE_SERVER", previousServer);
            else
                qunsetenv("PULSE_SERVER");
        });
        if (change.isEmpty()) {
            qputenv("PULSE_SERVER", "unix:/nonexistent/brenza-no-sound-server");
        } else {
            sound.emplace();
            QVERIFY2(sound->isRunning(), "pulseaudio could not be started");
            QVERIFY(pactl(change));
        }
        STEP(startProgram({}));
        QString error;
        QVERIFY2(session->clickTrayMenu(L("menu.recordAudio"), &error), qPrintable(error));
        QImage picture;
        const QString toast = readProgramToast(*session, 15000, &picture);
        keep(picture, QStringLiteral("audio-failure-") + QString(QTest::currentDataTag()).replace(' ', '-'));
        // Read by tesseract: compared on letters and digits alone.
        const auto letters = [](const QString& text) {
            QString kept;
            for (const QChar c : text)
                if (c.isLetterOrNumber())
                    kept += c.toLower();
            return kept;
        };
        QVERIFY2(letters(toast).contains(letters(L("audio.toast.failedBecause", cause))), qPrintable(toast));
        QTRY_VERIFY2_WITH_TIMEOUT(
            QString::fromUtf8(session->programErrors()).contains("audio recording failed: " + cause),
            qPrintable(QString::fromUtf8(session->programErrors()).right(1000)), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!panel(), 5000);
        // Back to idle: the item offers a new recording.
        QVERIFY2(session->clickTrayMenu(L("menu.recordAudio"), &error), qPrintable(error));
        QTest::qWait(1000);
        QVERIFY(m4aFiles().isEmpty());
    }
};

QTEST_MAIN(TestAudioRecordingDesktop)
#include "tst_audio_recording_desktop.moc"
