// Listing microphones and cameras: ours (one PulseAudio query and the V4L2 nodes, in
// process) against `pactl list short sources` and `v4l2-ctl --list-devices`, in the same
// run against a private PulseAudio server with a null output and a sine input. Also the
// main thread's share of a list read, which runs on a worker.
#include "../tests/support/PrivatePulseAudio.h"
#include "BenchSmoke.h"
#include "platform/CaptureDevices.h"
#include "platform/linux/LinuxCaptureDevices.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

namespace {

const int rounds = benchSize(20, 2);

double oursMs = 0;
double toolsMs = 0;
double stallMs = 0;
double stallMedianMs = 0;

bool runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    // v4l2-ctl fails when there is no camera; only whether it ran matters here.
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit;
}

void BM_OursListBoth(benchmark::State& state) {
    LinuxCaptureDevices devices;
    if (devices.microphones().isEmpty()) {
        state.SkipWithError("no PulseAudio source");
        return;
    }
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < rounds; ++i) {
            benchmark::DoNotOptimize(devices.microphones());
            benchmark::DoNotOptimize(devices.cameras());
        }
        oursMs = timer.nsecsElapsed() / 1e6 / rounds;
    }
}
BENCHMARK(BM_OursListBoth)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ToolsListBoth(benchmark::State& state) {
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < rounds; ++i)
            if (!runTool(QStringLiteral("pactl"),
                         {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sources")}) ||
                !runTool(QStringLiteral("v4l2-ctl"), {QStringLiteral("--list-devices")})) {
                state.SkipWithError("pactl or v4l2-ctl did not run");
                return;
            }
        toolsMs = timer.nsecsElapsed() / 1e6 / rounds;
    }
}
BENCHMARK(BM_ToolsListBoth)->Unit(benchmark::kMillisecond)->Iterations(1);

// The time the main thread spends starting a list read: median and longest of 20, after
// one read that starts the worker pool.
void BM_MainThreadStall(benchmark::State& state) {
    auto devices = std::make_shared<LinuxCaptureDevices>();
    const auto readOnce = [&] {
        QObject receiver;
        QEventLoop loop;
        QElapsedTimer timer;
        timer.start();
        CaptureDevices::readLists(devices, &receiver, [&](const CaptureDevices::Lists&) { loop.quit(); });
        const double ms = timer.nsecsElapsed() / 1e6;
        loop.exec();
        return ms;
    };
    for (auto _ : state) {
        readOnce();
        std::vector<double> stalls;
        for (int i = 0; i < rounds; ++i)
            stalls.push_back(readOnce());
        std::sort(stalls.begin(), stalls.end());
        stallMedianMs = stalls[stalls.size() / 2];
        stallMs = stalls.back();
    }
}
BENCHMARK(BM_MainThreadStall)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    PrivatePulseAudio server;
    if (!server.isRunning()) {
        std::fprintf(stderr, "bench capture-devices: pulseaudio could not be started\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (oursMs > 0 && toolsMs > 0)
        std::printf("bench capture-devices: ours %.2f ms, pactl+v4l2-ctl %.2f ms, speed-up %.1fx\n", oursMs,
                    toolsMs, toolsMs / oursMs);
    std::printf("bench capture-devices-main-thread-stall: median %.3f ms, longest %.3f ms\n", stallMedianMs,
                stallMs);
    return 0;
}
