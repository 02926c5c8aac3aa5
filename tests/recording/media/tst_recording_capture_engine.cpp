// The capture engine over the real backends: a private X server shows a coloured window, a
// private sound server plays a 1000 Hz tone into its output; about two seconds of a region
// are recorded with the system's sound around a pause, and the movie is checked with ffprobe.
#include "platform/fake/ManualScheduler.h"
#include "platform/fake/RecordingSystemLog.h"
#include "platform/linux/FFmpegMovieFiles.h"
#include "platform/linux/LinuxCaptureDevices.h"
#include "platform/linux/PulseAudioCapture.h"
#include "platform/linux/XcbCaptureDisplays.h"
#include "platform/linux/XcbScreenStreams.h"
#include "platform/linux/XcbWindowServer.h"
#include "recording/engine/CaptureEngine.h"
#include "support/PrivatePulseAudio.h"
#include "support/PrivateXServer.h"
#include "support/XClientWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <thread>

namespace {

QJsonObject probe(const QString& path) {
    QProcess process;
    process.start("ffprobe", {"-v", "error", "-of", "json", "-show_format", "-show_streams", path});
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        qWarning() << "ffprobe" << path << process.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
}

QList<QJsonObject> streamsOf(const QJsonObject& probed, const QString& type) {
    QList<QJsonObject> streams;
    for (const QJsonValue& value : probed["streams"].toArray())
        if (value.toObject()["codec_type"].toString() == type)
            streams.append(value.toObject());
    return streams;
}

QList<double> videoPacketTimes(const QString& path) {
    QProcess process;
    process.start("ffprobe", {"-v", "error", "-of", "json", "-select_streams", "v:0", "-show_entries",
                              "packet=pts_time", path});
    process.waitForFinished(120000);
    QList<double> times;
    for (const QJsonValue& value :
         QJsonDocument::fromJson(process.readAllStandardOutput())["packets"].toArray())
        times.append(value["pts_time"].toString().toDouble());
    std::sort(times.begin(), times.end());
    return times;
}

// The movie's first frame, decoded by ffmpeg.
QImage firstFrame(const QString& movie, const QString& folder) {
    const QString png = QDir(folder).filePath("first.png");
    QProcess process;
    process.start("ffmpeg", {"-v", "error", "-y", "-i", movie, "-frames:v", "1", png});
    process.waitForFinished(120000);
    return QImage(png);
}

bool near(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) < 24 && std::abs(qGreen(a) - qGreen(b)) < 24 &&
           std::abs(qBlue(a) - qBlue(b)) < 24;
}

bool pactl(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("pactl"), arguments);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// Runs a blocking engine step off the main thread, as its owner does, keeping the main
// loop turning meanwhile; rethrows what the step threw.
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

// Turns the main loop without spinning: a busy loop would count as the recording's CPU.
void waitSeconds(double seconds) {
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

class TestRecordingCaptureEngineMedia : public QObject {
    Q_OBJECT

private slots:
    void recordsARegionWithTheSystemsSoundAndCutsThePause() {
        QVERIFY2(!QStandardPaths::findExecutable("ffprobe").isEmpty(), "ffprobe (Debian ffmpeg) is needed");
        PrivatePulseAudio sound;
        QVERIFY2(sound.isRunning(), "pulseaudio could not be started");
        QVERIFY(pactl({"load-module", "module-sine", "sink=private_output", "frequency=1000"}));
        XClientWindow window(QRect(40, 40, 300, 200), 0x20c040);

        XcbScreenStreams streams;
        QVERIFY2(streams.isAvailable(), qPrintable(streams.unavailableReason()));
        PulseAudioCapture audio(std::make_shared<LinuxCaptureDevices>());
        FFmpegMovieFiles files;
        XcbCaptureDisplays displays;
        XcbWindowServer windows;
        ManualScheduler scheduler;
        RecordingSystemLog log;
        QTemporaryDir dir;
        const QList<CaptureScreen> screens = displays.screens();
        QVERIFY(!screens.isEmpty() && screens.first().displayID);

        CaptureEngine engine({streams,
                              audio,
                              files,
                              displays,
                              windows,
                              scheduler,
                              log,
                              dir.filePath("Recordings"),
                              {},
                              mediaClockSeconds,
                              nullptr},
                             30, true, true, false);
        std::atomic<int> levels = 0;
        engine.onAudioLevel = [&](float level) { levels += level > 0.05f; };
        // 321 x 241 points at one pixel per point: 320 x 240 pixels.
        const QRectF sourceRect(20, 30, 321, 241);
        const RecordingTarget target =
            RecordingTarget::Display{*screens.first().displayID, 1, sourceRect, QRectF(20, 329, 321, 241)};
        // The movie starts at the call, not when the call returns (once the encoder has
        // opened, which takes a while on a busy machine).
        const double began = mediaClockSeconds();
        offMainThread([&] { engine.start(target); });
        waitSeconds(1.0);
        engine.pause();
        const double paused = mediaClockSeconds();
        waitSeconds(0.8);
        engine.resume();
        const double resumed = mediaClockSeconds();
        waitSeconds(1.0);
        CaptureEngine::Result result;
        const double stopped = mediaClockSeconds();
        offMainThread([&] { result = engine.stop(); });
        const double recorded = (paused - began) + (stopped - resumed);

        QVERIFY2(levels > 0, "the tone reached the level meter");
        const QString path = result.url.toLocalFile();
        QVERIFY(path.startsWith(dir.filePath("Recordings")));
        QVERIFY(result.appendedFrames > 30);
        const QJsonObject probed = probe(path);
        const auto video = streamsOf(probed, "video");
        QCOMPARE(video.size(), 1);
        QCOMPARE(video[0]["codec_name"].toString(), QString("h264"));
        QCOMPARE(video[0]["profile"].toString(), QString("High"));
        QCOMPARE(video[0]["width"].toInt(), 320);
        QCOMPARE(video[0]["height"].toInt(), 240);
        const auto sound_ = streamsOf(probed, "audio");
        QCOMPARE(sound_.size(), 1);
        QCOMPARE(sound_[0]["codec_name"].toString(), QString("aac"));
        QCOMPARE(sound_[0]["sample_rate"].toString(), QString("48000"));
        QCOMPARE(sound_[0]["channels"].toInt(), 2);

        // The pause is cut out: the movie is as long as the time recorded, the sound as long
        // as the picture, and no gap between frames comes near the pause's length.
        const double videoDuration = video[0]["duration"].toString().toDouble();
        const double audioDuration = sound_[0]["duration"].toString().toDouble();
        QVERIFY2(std::abs(videoDuration - audioDuration) < 0.1,
                 qPrintable(QStringLiteral("video %1 s, audio %2 s").arg(videoDuration).arg(audioDuration)));
        QVERIFY2(std::abs(videoDuration - recorded) < 0.25,
                 qPrintable(QStringLiteral("video %1 s, recorded %2 s").arg(videoDuration).arg(recorded)));
        QVERIFY(std::abs(result.duration - recorded) < 0.25);
        const QList<double> times = videoPacketTimes(path);
        QCOMPARE(times.size(), int(result.appendedFrames));
        QList<double> gaps;
        for (int i = 1; i < times.size(); ++i) {
            QVERIFY2(times[i] - times[i - 1] < 0.3, qPrintable(QString::number(times[i] - times[i - 1])));
            gaps.append(times[i] - times[i - 1]);
        }
        // Frames carry the times they were grabbed, so ffprobe's guessed rate follows the
        // grabs' jitter (a loaded machine gave "240/1"); the median gap is the recording's rate.
        std::sort(gaps.begin(), gaps.end());
        QVERIFY2(std::abs(gaps[gaps.size() / 2] - 1.0 / 30) < 0.1 / 30,
                 qPrintable(QString::number(gaps[gaps.size() / 2])));
        // The picture is the region's: the window at (40, 40) on the root lies 20 pixels right
        // of and 10 below the region's corner.
        const QImage picture = firstFrame(path, dir.path());
        QCOMPARE(picture.size(), QSize(320, 240));
        QVERIFY(near(picture.pixel(170, 110), qRgb(0x20, 0xc0, 0x40)));
        QVERIFY(near(picture.pixel(25, 15), qRgb(0x20, 0xc0, 0x40)));
        QVERIFY(!near(picture.pixel(10, 5), qRgb(0x20, 0xc0, 0x40)));
        QVERIFY(!near(picture.pixel(170, 230), qRgb(0x20, 0xc0, 0x40)));
        QVERIFY(log.lines().contains("[Tovra] recording capture: 320x240px @30fps, scale 1.0, sourceRect "
                                     "{{20, 30}, {321, 241}}"));
    }
};

int main(int argc, char** argv) {
    PrivateXServer server("1024x768x24");
    if (!server.isRunning()) {
        std::fputs("tst_recording_capture_engine: could not start Xvfb\n", stderr);
        return 1;
    }
    QCoreApplication app(argc, argv);
    TestRecordingCaptureEngineMedia test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_recording_capture_engine.moc"
