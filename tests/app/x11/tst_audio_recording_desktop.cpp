// The real program's audio recording on a desktop of its own (Xvfb 1920x1080, openbox, a
// private bus) with a private sound server: its 440 Hz sine source is the default
// microphone, and a 1000 Hz tone plays into its output where system audio is on. The tray's
// "Record Audio" starts, the same item, now "Stop Audio Recording", stops; ffprobe reads the
// M4A file in the save folder. A server without a microphone gives no file.
#include "shared/localization/Localization.h"
#include "support/DesktopSession.h"
#include "support/PrivatePulseAudio.h"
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
#include <QTest>
#include <cmath>
#include <xcb/xcb.h>

namespace {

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

} // namespace

class TestAudioRecordingDesktop : public QObject {
    Q_OBJECT

    std::unique_ptr<DesktopSession> session;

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
        // The test server's sine source hands on its sound in blocks of up to about a second
        // (a real microphone does not), so the recorded length is only that exact.
        QVERIFY2(
            std::abs(duration - between) < 1.2,
            qPrintable(QStringLiteral("%1 s recorded, %2 s between the clicks").arg(duration).arg(between)));
        // The temporary movie is gone.
        const QString cache = session->environment().value("XDG_CACHE_HOME");
        for (const QString& left : filesUnder(cache))
            QVERIFY2(!left.endsWith(".mov"), qPrintable(left));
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

    // Only an output's monitor and no system audio: nothing to record, no file.
    void withoutMicrophoneNothingIsRecorded() {
        PrivatePulseAudio sound;
        QVERIFY2(sound.isRunning(), "pulseaudio could not be started");
        QVERIFY(pactl({"set-default-source", "private_output.monitor"}));
        STEP(startProgram({}));
        QString error;
        QVERIFY2(session->clickTrayMenu(L("menu.recordAudio"), &error), qPrintable(error));
        QTRY_VERIFY_WITH_TIMEOUT(
            QString::fromUtf8(session->programErrors())
                .contains("audio recording failed: Could not configure the video writer"),
            10000);
        // Back to idle: the item offers a new recording.
        QVERIFY2(session->clickTrayMenu(L("menu.recordAudio"), &error), qPrintable(error));
        QTest::qWait(1000);
        QVERIFY(m4aFiles().isEmpty());
    }
};

QTEST_MAIN(TestAudioRecordingDesktop)
#include "tst_audio_recording_desktop.moc"
