// The audio capture engine over a private sound server and the real movie writer: a 440 Hz
// tone written into a pipe source at the clock's pace as the microphone, a 1000 Hz tone played
// into its output as system audio. Recordings with a pause are finalized and checked with ffprobe and by
// their tones; a server whose only source is an output's monitor has no microphone to record.
#include "platform/linux/FFmpegMovieFiles.h"
#include "platform/linux/LinuxCaptureDevices.h"
#include "platform/linux/PulseAudioCapture.h"
#include "recording/audio/AudioCaptureEngine.h"
#include "recording/audio/AudioTrackFinalizer.h"
#include "recording/engine/RecordingError.h"
#include "support/PacedMicrophone.h"
#include "support/PrivatePulseAudio.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <thread>

namespace {

bool pactl(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("pactl"), arguments);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// Runs a blocking engine step off the main thread, as its owner does; rethrows its failure.
template <typename Step> void offMainThread(Step step) {
    std::exception_ptr failure;
    std::atomic<bool> done = false;
    std::thread worker([&] {
        try {
            step();
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
    });
    while (!done) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
}

void waitSeconds(double seconds) {
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
}

QJsonObject probe(const QString& path) {
    QProcess process;
    process.start("ffprobe", {"-v", "error", "-of", "json", "-show_format", "-show_streams", path});
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return {};
    return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
}

std::vector<float> decoded(const QString& path) {
    QProcess process;
    process.start("ffmpeg", {"-v", "error", "-i", path, "-ac", "1", "-ar", "48000", "-f", "f32le", "-"});
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return {};
    const QByteArray data = process.readAllStandardOutput();
    std::vector<float> samples(size_t(data.size()) / sizeof(float));
    memcpy(samples.data(), data.constData(), samples.size() * sizeof(float));
    return samples;
}

// The strength of one frequency in the samples (Goertzel), per sample.
double strength(const std::vector<float>& samples, double frequency) {
    const double w = 2 * M_PI * frequency / 48000;
    double s1 = 0, s2 = 0;
    for (float sample : samples) {
        const double s0 = sample + 2 * std::cos(w) * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return std::sqrt(s1 * s1 + s2 * s2 - 2 * std::cos(w) * s1 * s2) / double(samples.size());
}

} // namespace

class TestAudioEnginePulse : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    void initTestCase() {
        QVERIFY2(!QStandardPaths::findExecutable("ffprobe").isEmpty(), "ffprobe (Debian ffmpeg) is needed");
    }

    // 1 s, a 1 s pause, 1 s: a 2 s file, the pause cut out; with system audio both tones
    // are in one stereo track.
    void recordsAroundAPause_data() {
        QTest::addColumn<bool>("systemAudio");
        QTest::addColumn<int>("channels");
        QTest::newRow("microphone") << false << 1;
        QTest::newRow("microphone and system audio") << true << 2;
    }
    void recordsAroundAPause() {
        QFETCH(bool, systemAudio);
        QFETCH(int, channels);
        PrivatePulseAudio sound;
        QVERIFY2(sound.isRunning(), "pulseaudio could not be started");
        PacedMicrophone microphone;
        QVERIFY(microphone.isRunning());
        if (systemAudio)
            QVERIFY(pactl({"load-module", "module-sine", "sink=private_output", "frequency=1000"}));
        PulseAudioCapture audio(std::make_shared<LinuxCaptureDevices>());
        FFmpegMovieFiles files;
        AudioCaptureEngine engine({audio, files});
        std::atomic<int> levels = 0;
        engine.onAudioLevel = [&](float level) { levels += level > 0.05f; };
        const QString movie = dir.filePath("take.mov");
        offMainThread([&] { engine.start(movie, AudioWriterQuality::standard(), true, systemAudio, {}); });
        // The time actually spent recording: on a loaded machine the waits run long.
        QElapsedTimer clock;
        clock.start();
        waitSeconds(1.0);
        engine.pause();
        const qint64 paused = clock.elapsed();
        waitSeconds(1.0);
        const qint64 resumed = clock.elapsed();
        engine.resume();
        waitSeconds(1.0);
        const double expected = double(paused + clock.elapsed() - resumed) / 1000;
        const double recorded = engine.capturedDuration();
        QString written;
        offMainThread([&] { written = engine.stop(); });
        QCOMPARE(written, movie);
        // A pause not cut shows as a whole second more.
        QVERIFY2(std::abs(recorded - expected) < 0.3,
                 qPrintable(QStringLiteral("%1 s of %2 s").arg(recorded).arg(expected)));
        QVERIFY(levels > 0);
        QCOMPARE(probe(movie)["streams"].toArray().size(), systemAudio ? 2 : 1);

        QString delivered;
        offMainThread(
            [&] { delivered = AudioTrackFinalizer::finalize(files, movie, dir.path(), "take.m4a"); });
        QVERIFY(!QFile::exists(movie));
        const QJsonObject probed = probe(delivered);
        const QJsonArray streams = probed["streams"].toArray();
        QCOMPARE(streams.size(), 1);
        QCOMPARE(streams[0]["codec_name"].toString(), "aac");
        QCOMPARE(streams[0]["channels"].toInt(), channels);
        const double duration = probed["format"]["duration"].toString().toDouble();
        QVERIFY2(std::abs(duration - expected) < 0.3,
                 qPrintable(QStringLiteral("%1 s of %2 s").arg(duration).arg(expected)));
        const std::vector<float> samples = decoded(delivered);
        const double quiet = strength(samples, 700);
        QVERIFY(strength(samples, 440) > 10 * quiet);
        if (systemAudio)
            QVERIFY(strength(samples, 1000) > 10 * quiet);
        QFile::remove(delivered);
    }

    // With only an output's monitor as the default source, there is no microphone; without
    // system audio nothing can be recorded and no file is made, and the failure says why.
    void monitorIsNoMicrophone() {
        PrivatePulseAudio sound;
        QVERIFY2(sound.isRunning(), "pulseaudio could not be started");
        QVERIFY(pactl({"set-default-source", "private_output.monitor"}));
        PulseAudioCapture audio(std::make_shared<LinuxCaptureDevices>());
        FFmpegMovieFiles files;
        AudioCaptureEngine engine({audio, files});
        const QString movie = dir.filePath("none.mov");
        QString failure;
        offMainThread([&] {
            try {
                engine.start(movie, AudioWriterQuality::standard(), true, false, {});
            } catch (const std::exception& error) {
                failure = QString::fromUtf8(error.what());
            }
        });
        QCOMPARE(failure, QStringLiteral("no microphone chosen: the sound server's default source is an "
                                         "output's monitor"));
        QVERIFY(!QFile::exists(movie));
    }
};

QTEST_GUILESS_MAIN(TestAudioEnginePulse)
#include "tst_audio_engine_pulse.moc"
