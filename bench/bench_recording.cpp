// A screen recording of a 1920x1080 display showing ffplay's moving test picture, for 10 s at
// 60 and at 30 frames per second, on a quiet machine and beside 8 busy loops: our capture
// engine (plainly, and with one of our windows over the picture, which makes the stream
// compose frames from window pixmaps), then, in the same run, ffmpeg's x11grab with the same
// encoder settings, keeping every frame it grabbed at its grab time (no duplicates made for a
// constant rate). For each: the frames really grabbed and stored, the longest gap between two
// (over the whole movie and in its first second), and CPU time per recorded second.
// BRENZA_BENCH_RECORDING limits a run to some of the cases, for example "60-quiet,30-load".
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
#include "recording/engine/FrameCopyReserve.h"
#include "recording/engine/RecordingSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <sys/resource.h>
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

// The machine's load average over the last minute.
double loadAverage() {
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return file.readAll().split(' ').value(0).toDouble();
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

// Processes that each keep one core busy until they are gone. Their CPU time is counted
// as a child's only once they are reaped, after every measurement.
class BusyLoops {
public:
    explicit BusyLoops(int count) {
        for (int i = 0; i < count; ++i) {
            loops_.push_back(std::make_unique<QProcess>());
            loops_.back()->start(QStringLiteral("sh"), {"-c", "while :; do :; done"});
            loops_.back()->waitForStarted(5000);
        }
    }
    ~BusyLoops() {
        for (const auto& loop : loops_) {
            loop->kill();
            loop->waitForFinished(5000);
        }
    }
    BusyLoops(const BusyLoops&) = delete;
    BusyLoops& operator=(const BusyLoops&) = delete;

private:
    std::vector<std::unique_ptr<QProcess>> loops_;
};

// The stored frames of a movie's video track, by their stamps (seconds from its start).
struct Timing {
    qint64 frames = 0;
    double longestGapMs = 0;
    // The movie's first second: frames in it and the longest wait between two, the wait
    // from the start to the first frame included.
    qint64 firstSecondFrames = 0;
    double firstSecondGapMs = 0;
};

Timing timing(const QString& movie) {
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"), {"-v", "error", "-select_streams", "v:0", "-show_entries",
                                            "packet=pts_time", "-of", "csv=p=0", movie});
    if (!probe.waitForFinished(60000))
        return {};
    std::vector<double> times;
    for (const QByteArray& line : probe.readAllStandardOutput().split('\n'))
        if (bool ok = false; !line.trimmed().isEmpty()) {
            const double time = line.trimmed().toDouble(&ok);
            if (ok)
                times.push_back(time);
        }
    std::sort(times.begin(), times.end());
    Timing result;
    result.frames = qint64(times.size());
    if (times.empty())
        return result;
    double gap = 0;
    double firstSecondGap = times.front();
    for (size_t i = 1; i < times.size(); ++i) {
        gap = std::max(gap, times[i] - times[i - 1]);
        if (times[i] < 1.0)
            firstSecondGap = std::max(firstSecondGap, times[i] - times[i - 1]);
    }
    result.longestGapMs = gap * 1000;
    result.firstSecondGapMs = firstSecondGap * 1000;
    result.firstSecondFrames =
        qint64(std::count_if(times.begin(), times.end(), [](double t) { return t < 1.0; }));
    return result;
}

struct Outcome {
    double cpuPerSecond = 0;
    // Ticks of the measured span, and of the frames grabbed those the encoder had no room
    // for (ours: dropped before the movie).
    qint64 expected = 0;
    qint64 refused = 0;
    qint64 bytes = 0;
    Timing movie;
};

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
    // What the session readies as the picker opens, while the person picks what to record.
    streams.prepare(*screens.first().displayID);
    const auto frameCopies = std::make_shared<FrameCopyReserve>();
    frameCopies->prepare((screens.first().frame.size() * screens.first().backingScale).toSize());
    CaptureEngine::prepareEncoder(
        files, (screens.first().frame.size() * screens.first().backingScale).toSize(), fps);
    waitSeconds(benchSize(1.0, 0.3));
    CaptureEngine engine({streams, audio, files, displays, windows, scheduler, log, folder,
                          [chrome] { return chrome ? QList<quint32>{*chrome} : QList<quint32>{}; },
                          mediaClockSeconds, nullptr, frameCopies},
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
        outcome.expected = qint64(std::floor(ran * fps));
        outcome.refused = result.droppedFrames;
        outcome.bytes = QFileInfo(result.url.toLocalFile()).size();
        outcome.movie = timing(result.url.toLocalFile());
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
    // Every grabbed frame once, at its grab time: no frame made up to keep the rate.
    process.start(QStringLiteral("ffmpeg"),
                  {"-y",          "-hide_banner",
                   "-loglevel",   "error",
                   "-f",          "x11grab",
                   "-framerate",  QString::number(fps),
                   "-video_size", QStringLiteral("%1x%2").arg(size.width()).arg(size.height()),
                   "-i",          qEnvironmentVariable("DISPLAY") + "+0,0",
                   "-t",          QString::number(seconds),
                   "-fps_mode",   "passthrough",
                   "-c:v",        "libx264",
                   "-preset",     "superfast",
                   "-bf",         "0",
                   "-g",          QString::number(2 * fps),
                   "-b:v",        QString::number(bitrate),
                   "-profile:v",  "high",
                   "-pix_fmt",    "yuv420p",
                   output});
    if (!process.waitForFinished(int(seconds * 1000) + 60000) || process.exitCode() != 0) {
        std::fprintf(stderr, "bench_recording: ffmpeg failed: %s\n",
                     process.readAllStandardError().constData());
        return std::nullopt;
    }
    Outcome outcome;
    // Before ffprobe runs: its time would count as a child's too.
    outcome.cpuPerSecond = (cpuMilliseconds(RUSAGE_CHILDREN) - before) / seconds;
    outcome.expected = qint64(std::floor(seconds * fps));
    outcome.bytes = QFileInfo(output).size();
    outcome.movie = timing(output);
    QFile::remove(output);
    return outcome;
}

QString described(const Outcome& outcome, int fps) {
    return QStringLiteral("%1 of %2 frames, longest gap %3 ms, first second %4 of %5 frames with "
                          "longest gap %6 ms, cpu %7 ms/s")
        .arg(outcome.movie.frames)
        .arg(outcome.expected)
        .arg(outcome.movie.longestGapMs, 0, 'f', 0)
        .arg(outcome.movie.firstSecondFrames)
        .arg(fps)
        .arg(outcome.movie.firstSecondGapMs, 0, 'f', 0)
        .arg(outcome.cpuPerSecond, 0, 'f', 0);
}

std::vector<QString> lines;
bool failed = false;

// Whether the case of `fps` quiet or under load is measured in this run.
bool wanted(int fps, bool loaded) {
    const QString only = qEnvironmentVariable("BRENZA_BENCH_RECORDING");
    return only.isEmpty() ||
           only.split(',').contains(QStringLiteral("%1-%2").arg(fps).arg(loaded ? "load" : "quiet"));
}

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
        // Busy loops only in a measurement: the smoke run shares the machine with the tests.
        for (const bool loaded : benchSmoke() ? std::vector<bool>{false} : std::vector<bool>{false, true}) {
            std::optional<BusyLoops> loops;
            if (!wanted(60, loaded) && !wanted(30, loaded))
                continue;
            if (loaded) {
                loops.emplace(8);
                QThread::msleep(2000);
            }
            for (const int fps : benchSmoke() ? std::vector<int>{30} : std::vector<int>{60, 30}) {
                if (!benchSmoke() && !wanted(fps, loaded))
                    continue;
                const QString name = QStringLiteral("recording-%1x%2@%3%4-%5")
                                         .arg(size.width())
                                         .arg(size.height())
                                         .arg(fps)
                                         .arg(moving ? "" : "-still")
                                         .arg(loaded ? "load" : "quiet");
                const double load = loadAverage();
                const auto plain = ours(size, fps, seconds, folder.path(), std::nullopt);
                const auto composed = ours(size, fps, seconds, folder.path(), chrome.id());
                const auto reference = ffmpeg(size, fps, seconds, folder.path());
                if (!plain || !composed || !reference) {
                    failed = true;
                    continue;
                }
                lines.push_back(QStringLiteral("bench %1: ours %2 (%3 refused by the encoder); ffmpeg %4; "
                                               "load average %5")
                                    .arg(name, described(*plain, fps))
                                    .arg(plain->refused)
                                    .arg(described(*reference, fps))
                                    .arg(load, 0, 'f', 1));
                lines.push_back(QStringLiteral("bench %1-composed: ours %2 (%3 refused by the encoder)")
                                    .arg(name, described(*composed, fps))
                                    .arg(composed->refused));
                lines.push_back(QStringLiteral("bench %1-size: ours %2 bytes, ffmpeg %3 bytes")
                                    .arg(name)
                                    .arg(plain->bytes)
                                    .arg(reference->bytes));
            }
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
