// The frames of a scroll capture: our grabber (screen stream, change test, copy out of the
// shared segment) reading a 1440x900 and a 2880x1800 region of a private Xvfb that shows
// ffplay's moving test picture, against ffmpeg's x11grab reading the same region for the
// same 300 frames at 30 per second, in the same run: CPU per frame. Then a still region:
// our CPU share of one core while nothing moves.
#include "BenchSmoke.h"
#include "BenchXServer.h"
#include "platform/fake/RecordingSystemLog.h"
#include "platform/linux/SystemClock.h"
#include "platform/linux/XcbCaptureDisplays.h"
#include "platform/linux/XcbScreenStreams.h"
#include "scroll/ScrollFrameGrabber.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <optional>
#include <sys/resource.h>
#include <vector>

namespace {

double cpuMilliseconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1000 + double(t.tv_usec) / 1000; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

void waitSeconds(double seconds) {
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
}

struct Outcome {
    double cpuPerFrame = 0;
    qint64 frames = 0;
};

// Our grabber over the region for `frames` frames at 30 a second, reading each new one.
std::optional<Outcome> ours(const QSize& size, int frames) {
    XcbScreenStreams streams;
    XcbCaptureDisplays displays;
    SystemClock clock;
    RecordingSystemLog log;
    const QList<CaptureScreen> screens = displays.screens();
    if (screens.isEmpty())
        return std::nullopt;
    const QRectF screen = screens.first().frame;
    // The region at the display's top-left corner, y upwards.
    const QRectF region(0, screen.height() - size.height(), size.width(), size.height());
    auto grabber = ScrollFrameGrabber::make(region, std::nullopt, {streams, displays, clock, log});
    if (!grabber)
        return std::nullopt;
    const double before = cpuMilliseconds(RUSAGE_SELF);
    grabber->prepare();
    Outcome outcome;
    const double seconds = double(frames) / 30.0;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < qint64(seconds * 1000)) {
        if (!grabber->grab().isNull())
            ++outcome.frames;
        waitSeconds(1.0 / 60);
    }
    grabber->stop();
    const double cpu = cpuMilliseconds(RUSAGE_SELF) - before;
    outcome.cpuPerFrame = cpu / double(frames);
    return outcome;
}

std::optional<Outcome> ffmpeg(const QSize& size, int frames) {
    QProcess process;
    const double before = cpuMilliseconds(RUSAGE_CHILDREN);
    process.start(QStringLiteral("ffmpeg"),
                  {"-hide_banner", "-loglevel", "error", "-f", "x11grab", "-video_size",
                   QStringLiteral("%1x%2").arg(size.width()).arg(size.height()), "-framerate", "30", "-i",
                   qEnvironmentVariable("DISPLAY") + "+0,0", "-frames:v", QString::number(frames), "-f",
                   "null", "-"});
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        std::fprintf(stderr, "bench_scroll_session: ffmpeg failed: %s\n",
                     process.readAllStandardError().constData());
        return std::nullopt;
    }
    return Outcome{(cpuMilliseconds(RUSAGE_CHILDREN) - before) / double(frames), frames};
}

std::vector<QString> lines;
bool failed = false;

void measure(benchmark::State& state) {
    const int frames = benchSize(300, 6);
    const std::vector<QSize> sizes = benchSmoke() ? std::vector<QSize>{QSize(320, 200)}
                                                  : std::vector<QSize>{QSize(1440, 900), QSize(2880, 1800)};
    for (auto _ : state) {
        for (const QSize& size : sizes) {
            QProcess player;
            player.start(
                QStringLiteral("ffplay"),
                {"-loglevel", "quiet", "-an", "-noborder", "-left", "0", "-top", "0", "-x",
                 QString::number(size.width()), "-y", QString::number(size.height()), "-f", "lavfi", "-i",
                 QStringLiteral("testsrc2=size=%1x%2:rate=30").arg(size.width()).arg(size.height())});
            const bool moving = player.waitForStarted(5000);
            QThread::msleep(1000);
            const QString name = QStringLiteral("scroll-grab-%1x%2%3")
                                     .arg(size.width())
                                     .arg(size.height())
                                     .arg(moving ? "" : "-still");
            const auto own = ours(size, frames);
            const auto reference = ffmpeg(size, frames);
            player.terminate();
            player.waitForFinished(5000);
            if (!own || !reference) {
                failed = true;
                continue;
            }
            lines.push_back(QStringLiteral("bench %1: ours %2 ms, ffmpeg %3 ms, speed-up %4x")
                                .arg(name)
                                .arg(own->cpuPerFrame, 0, 'f', 2)
                                .arg(reference->cpuPerFrame, 0, 'f', 2)
                                .arg(reference->cpuPerFrame / std::max(own->cpuPerFrame, 1e-9), 0, 'f', 2));
        }
        // Nothing moves: the share of one core the grabber takes.
        const QSize size = sizes.front();
        const double seconds = benchSize(5.0, 0.3);
        const double before = cpuMilliseconds(RUSAGE_SELF);
        const auto still = ours(size, int(seconds * 30));
        if (!still) {
            failed = true;
            continue;
        }
        const double share = (cpuMilliseconds(RUSAGE_SELF) - before) / (seconds * 1000) * 100;
        lines.push_back(QStringLiteral("bench scroll-grab-still-%1x%2: %3 % of one core")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(share, 0, 'f', 2));
    }
}
BENCHMARK(measure)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    BenchXServer server(benchSmoke() ? "640x480x24" : "2880x1800x24");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const QString& line : lines)
        std::printf("%s\n", qPrintable(line));
    return failed ? 1 : 0;
}
