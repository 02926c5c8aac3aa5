// A screen recording of a 1920x1080 display showing ffplay's moving test picture, for 10 s at
// 60 and at 30 frames per second: our capture engine (plainly, and with one of our windows
// over the picture, which makes the stream compose frames from window pixmaps), then, in the
// same run, ffmpeg's x11grab with the same encoder settings. CPU time per recorded second,
// frames lost from the call that starts the recording on, the movie's first second, and
// file sizes.
#include "BenchSmoke.h"
#include "BenchXServer.h"
#include "platform/fake/FakeAudioCapture.h"
#include "platform/fake/ManualScheduler.h"
#include "platform/fake/RecordingSystemLog.h"
#include "platform/linux/FFmpegMovieFiles.h"
#include "platform/linux/XcbCaptureDisplays.h"
#include "platform/linux/XcbScreenStreams.h"
#include "platform/linux/XcbWindowServer.h"
#include "recording/engine/CaptureEngine.h"
#include "recording/engine/RecordingSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <sys/resource.h>
#include <tuple>
#include <vector>
#include <xcb/xcb.h>

namespace {

// A window of one colour that the server paints itself, on a connection of its own.
class PlainWindow {
public:
    PlainWindow(const QRect& rect, quint32 rgb) : c_(xcb_connect(nullptr, nullptr)) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        id_ = xcb_generate_id(c_);
        const quint32 values[] = {rgb, 1};
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, id_, screen->root, int16_t(rect.x()), int16_t(rect.y()),
                          uint16_t(rect.width()), uint16_t(rect.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(c_, id_);
        free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
    }
    ~PlainWindow() { xcb_disconnect(c_); }
    PlainWindow(const PlainWindow&) = delete;
    PlainWindow& operator=(const PlainWindow&) = delete;
    quint32 id() const { return id_; }

private:
    xcb_connection_t* c_;
    xcb_window_t id_ = 0;
};

double cpuMilliseconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1000 + double(t.tv_usec) / 1000; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Turns the main loop without spinning: a busy loop would count as the recording's CPU.
// A precise timer: a coarse one (Qt's default from two seconds on) may end a 10 s wait
// up to half a second early, which read as lost frames.
void waitSeconds(double seconds) {
    QEventLoop loop;
    QTimer::singleShot(std::chrono::milliseconds(qint64(seconds * 1000)), Qt::PreciseTimer, &loop,
                       &QEventLoop::quit);
    loop.exec();
}

struct Outcome {
    double cpuPerSecond = 0;
    qint64 frames = 0;
    // Ticks of the measured span, and of those the frames that did not reach the movie.
    qint64 expected = 0;
    qint64 dropped = 0;
    // Of those, frames the encoder had no room for (the rest the stream never handed on).
    qint64 refused = 0;
    qint64 bytes = 0;
    // The movie's first second: frames stored in it and the longest wait between two.
    qint64 firstSecondFrames = 0;
    double firstSecondGapMs = 0;
};

// Frames in the movie's first second and the longest step between their stamps (from the
// movie's start), read with ffprobe.
std::pair<qint64, double> firstSecond(const QString& movie) {
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"), {"-v", "error", "-select_streams", "v:0", "-show_entries",
                                            "packet=pts_time", "-of", "csv=p=0", movie});
    if (!probe.waitForFinished(60000))
        return {0, 0};
    std::vector<double> times;
    for (const QByteArray& line : probe.readAllStandardOutput().split('\n'))
        if (bool ok = false; !line.trimmed().isEmpty()) {
            const double time = line.trimmed().toDouble(&ok);
            if (ok && time < 1.0)
                times.push_back(time);
        }
    std::sort(times.begin(), times.end());
    double gap = times.empty() ? 1.0 : times.front();
    for (size_t i = 1; i < times.size(); ++i)
        gap = std::max(gap, times[i] - times[i - 1]);
    return {qint64(times.size()), gap * 1000};
}

std::optional<Outcome> ours(const QSize& size, int fps, double seconds, const QString& folder,
                            std::optional<quint32> chrome) {
    XcbScreenStreams streams;
    FakeAudioCapture audio;
    FFmpegMovieFiles files;
    XcbCaptureDisplays displays;
    XcbWindowServer windows;
    ManualScheduler scheduler;
    RecordingSystemLog log;
    const QList<CaptureScreen> screens = displays.screens();
    if (screens.isEmpty() || !screens.first().displayID)
        return std::nullopt;
    CaptureEngine engine({streams, audio, files, displays, windows, scheduler, log, folder,
                          [chrome] { return chrome ? QList<quint32>{*chrome} : QList<quint32>{}; },
                          mediaClockSeconds, nullptr},
                         fps, true, false, false);
    const double before = cpuMilliseconds(RUSAGE_SELF);
    try {
        // The span measured starts with the call that starts the recording, as a click
        // would: frames lost while the stream and the encoder start count as lost.
        QElapsedTimer running;
        running.start();
        engine.start(RecordingTarget::Display{*screens.first().displayID, 1, std::nullopt,
                                              QRectF(QPointF(0, 0), QSizeF(size))});
        // The frames expected are the ticks that surely fell within the measured span (any
        // span holds at least its whole intervals): the wait itself is never exact.
        waitSeconds(std::max(0.0, seconds - double(running.nsecsElapsed()) / 1e9));
        const double ran = double(running.nsecsElapsed()) / 1e9;
        const CaptureEngine::Result result = engine.stop();
        Outcome outcome;
        outcome.cpuPerSecond = (cpuMilliseconds(RUSAGE_SELF) - before) / ran;
        outcome.frames = result.appendedFrames;
        outcome.expected = qint64(std::floor(ran * fps));
        outcome.dropped = std::max<qint64>(0, outcome.expected - result.appendedFrames);
        outcome.refused = result.droppedFrames;
        outcome.bytes = QFileInfo(result.url.toLocalFile()).size();
        std::tie(outcome.firstSecondFrames, outcome.firstSecondGapMs) = firstSecond(result.url.toLocalFile());
        QFile::remove(result.url.toLocalFile());
        return outcome;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_recording: %s\n", error.what());
        engine.cancel();
        return std::nullopt;
    }
}

std::optional<Outcome> ffmpeg(const QSize& size, int fps, double seconds, const QString& folder) {
    const QString output = QDir(folder).filePath(QStringLiteral("ffmpeg-%1.mp4").arg(fps));
    const qint64 bitrate = RecordingVideo::bitrate(size.width(), size.height(), fps);
    QProcess process;
    const double before = cpuMilliseconds(RUSAGE_CHILDREN);
    process.start(QStringLiteral("ffmpeg"), {"-y",
                                             "-hide_banner",
                                             "-loglevel",
                                             "error",
                                             "-stats",
                                             "-f",
                                             "x11grab",
                                             "-framerate",
                                             QString::number(fps),
                                             "-video_size",
                                             QStringLiteral("%1x%2").arg(size.width()).arg(size.height()),
                                             "-i",
                                             qEnvironmentVariable("DISPLAY") + "+0,0",
                                             "-t",
                                             QString::number(seconds),
                                             "-c:v",
                                             "libx264",
                                             "-preset",
                                             "superfast",
                                             "-bf",
                                             "0",
                                             "-g",
                                             QString::number(2 * fps),
                                             "-b:v",
                                             QString::number(bitrate),
                                             "-profile:v",
                                             "high",
                                             "-pix_fmt",
                                             "yuv420p",
                                             output});
    if (!process.waitForFinished(int(seconds * 1000) + 60000) || process.exitCode() != 0) {
        std::fprintf(stderr, "bench_recording: ffmpeg failed: %s\n",
                     process.readAllStandardError().constData());
        return std::nullopt;
    }
    const QString stats = QString::fromUtf8(process.readAllStandardError());
    const auto last = [&](const QString& key) {
        qint64 value = 0;
        auto it = QRegularExpression(key + QStringLiteral("=\\s*(\\d+)")).globalMatch(stats);
        while (it.hasNext())
            value = it.next().captured(1).toLongLong();
        return value;
    };
    Outcome outcome;
    outcome.cpuPerSecond = (cpuMilliseconds(RUSAGE_CHILDREN) - before) / seconds;
    outcome.frames = last(QStringLiteral("frame"));
    outcome.dropped = last(QStringLiteral("drop"));
    outcome.bytes = QFileInfo(output).size();
    QFile::remove(output);
    return outcome;
}

std::vector<QString> lines;
bool failed = false;

void measure(benchmark::State& state) {
    const QSize size = benchSmoke() ? QSize(640, 480) : QSize(1920, 1080);
    const double seconds = benchSize(10.0, 0.5);
    QTemporaryDir folder;
    for (auto _ : state) {
        // The moving picture; a still desktop where ffplay cannot run.
        QProcess player;
        player.start(QStringLiteral("ffplay"),
                     {"-loglevel", "quiet", "-an", "-noborder", "-left", "0", "-top", "0", "-x",
                      QString::number(size.width()), "-y", QString::number(size.height()), "-f", "lavfi",
                      "-i",
                      QStringLiteral("testsrc2=size=%1x%2:rate=60").arg(size.width()).arg(size.height())});
        const bool moving = player.waitForStarted(5000);
        QThread::msleep(1000);
        // About the size of a recording's control bar, over the bottom of the picture.
        PlainWindow chrome(QRect(size.width() / 2 - 200, size.height() - 120, 400, 60), 0xcc3333);
        for (const int fps : benchSmoke() ? std::vector<int>{30} : std::vector<int>{60, 30}) {
            const QString name = QStringLiteral("recording-%1x%2@%3%4")
                                     .arg(size.width())
                                     .arg(size.height())
                                     .arg(fps)
                                     .arg(moving ? "" : "-still");
            const auto plain = ours(size, fps, seconds, folder.path(), std::nullopt);
            const auto composed = ours(size, fps, seconds, folder.path(), chrome.id());
            const auto reference = ffmpeg(size, fps, seconds, folder.path());
            if (!plain || !composed || !reference) {
                failed = true;
                continue;
            }
            lines.push_back(
                QStringLiteral("bench %1-cpu: ours %2 ms, ffmpeg %3 ms, speed-up %4x, size %5 vs %6 bytes")
                    .arg(name)
                    .arg(plain->cpuPerSecond, 0, 'f', 0)
                    .arg(reference->cpuPerSecond, 0, 'f', 0)
                    .arg(reference->cpuPerSecond / std::max(plain->cpuPerSecond, 1e-9), 0, 'f', 2)
                    .arg(plain->bytes)
                    .arg(reference->bytes));
            lines.push_back(
                QStringLiteral("bench %1-composed-cpu: ours %2 ms, ffmpeg %3 ms, speed-up %4x")
                    .arg(name)
                    .arg(composed->cpuPerSecond, 0, 'f', 0)
                    .arg(reference->cpuPerSecond, 0, 'f', 0)
                    .arg(reference->cpuPerSecond / std::max(composed->cpuPerSecond, 1e-9), 0, 'f', 2));
            lines.push_back(QStringLiteral("bench %1-first-second: ours %2 of %3 frames, longest gap %4 ms, "
                                           "composed %5 of %3, longest gap %6 ms")
                                .arg(name)
                                .arg(plain->firstSecondFrames)
                                .arg(fps)
                                .arg(plain->firstSecondGapMs, 0, 'f', 0)
                                .arg(composed->firstSecondFrames)
                                .arg(composed->firstSecondGapMs, 0, 'f', 0));
            lines.push_back(
                QStringLiteral("bench %1-frames: ours %2 of %3 (%4 lost, %5 refused by the "
                               "encoder), composed %6 of %7 (%8 lost, %9 refused), ffmpeg %10 (drop %11)")
                    .arg(name)
                    .arg(plain->frames)
                    .arg(plain->expected)
                    .arg(plain->dropped)
                    .arg(plain->refused)
                    .arg(composed->frames)
                    .arg(composed->expected)
                    .arg(composed->dropped)
                    .arg(composed->refused)
                    .arg(reference->frames)
                    .arg(reference->dropped));
        }
        player.terminate();
        player.waitForFinished(5000);
    }
}
BENCHMARK(measure)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    BenchXServer server(benchSmoke() ? "640x480x24" : "1920x1080x24");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const QString& line : lines)
        std::printf("%s\n", qPrintable(line));
    return failed ? 1 : 0;
}
