// 500 capture files moved to the desktop trash through the platform's Trash (a private
// $XDG_DATA_HOME in a temporary folder), as one request and as 500 requests of one file
// each (500 cards deleted one after another): files per second, and the longest time the
// main thread's event loop did not turn while the moves ran on their worker.
#include "BenchSmoke.h"
#include "PlatformBenchmarkMain.h"
#include "platform/Platform.h"
#include "platform/PlatformServices.h"
#include "platform/Trash.h"
#include "platform/loader/PlatformLoader.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

namespace {

const int fileCount = benchSize(500, 20);
const int runs = benchSize(3, 1);

struct Run {
    double filesPerSecond = 0;
    double longestStallMs = 0;
    bool everyFileGone = false;
};

struct Figures {
    std::vector<Run> oneRequest;
    std::vector<Run> fileByFile;
    bool failed = false;
};
Figures figures;

QString dataHome() {
    return qEnvironmentVariable("XDG_DATA_HOME");
}

// Screenshot-sized files in a folder of their own beside the trash (the same volume).
QStringList makeFiles(int run) {
    const QString folder = dataHome() + QStringLiteral("/captures-%1").arg(run);
    QDir().mkpath(folder);
    const QByteArray body(48 * 1024, 'x');
    QStringList paths;
    for (int i = 0; i < fileCount; ++i) {
        const QString path = folder + QStringLiteral("/Screenshot %1.png").arg(i);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(body) != body.size())
            return {};
        paths << path;
    }
    return paths;
}

// Runs the requests and waits for every completion, ticking a 1 ms timer on the main
// thread to find the longest gap between its firings.
Run measure(const QStringList& paths, bool oneRequest) {
    Run run;
    QElapsedTimer clock;
    double last = 0;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const double now = double(clock.nsecsElapsed()) / 1e6;
        run.longestStallMs = std::max(run.longestStallMs, now - last);
        last = now;
    });
    int pending = oneRequest ? 1 : int(paths.size());
    bool allGone = true;
    const auto done = [&](bool gone) {
        allGone = allGone && gone;
        --pending;
    };
    clock.start();
    tick.start();
    if (oneRequest) {
        Platform::trash().moveToTrash(paths, done);
    } else {
        for (const QString& path : paths)
            Platform::trash().moveToTrash({path}, done);
    }
    run.longestStallMs = std::max(run.longestStallMs, double(clock.nsecsElapsed()) / 1e6 - last);
    last = double(clock.nsecsElapsed()) / 1e6;
    while (pending > 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    run.longestStallMs = std::max(run.longestStallMs, double(clock.nsecsElapsed()) / 1e6 - last);
    run.filesPerSecond = paths.size() / seconds;
    run.everyFileGone = allGone;
    return run;
}

// Every file left its folder, and the trash holds it with its information file.
bool landedInTrash(const QStringList& paths, int trashedBefore) {
    const QDir files(dataHome() + QStringLiteral("/Trash/files"));
    const QDir info(dataHome() + QStringLiteral("/Trash/info"));
    const int trashed = int(files.entryList(QDir::Files).size());
    const int infos = int(info.entryList({QStringLiteral("*.trashinfo")}, QDir::Files).size());
    return std::none_of(paths.begin(), paths.end(),
                        [](const QString& path) { return QFile::exists(path); }) &&
           trashed == trashedBefore + int(paths.size()) && infos == trashed;
}

void trash500(benchmark::State& state) {
    for (auto _ : state) {
        int made = 0;
        for (int run = 0; run < runs; ++run) {
            for (const bool oneRequest : {true, false}) {
                const QStringList paths = makeFiles(made++);
                const int before =
                    int(QDir(dataHome() + QStringLiteral("/Trash/files")).entryList(QDir::Files).size());
                const Run measured = measure(paths, oneRequest);
                if (paths.size() != fileCount || !measured.everyFileGone || !landedInTrash(paths, before))
                    figures.failed = true;
                (oneRequest ? figures.oneRequest : figures.fileByFile).push_back(measured);
            }
        }
    }
}

BENCHMARK(trash500)->Iterations(1)->Unit(benchmark::kMillisecond);

void report(const char* name, std::vector<Run> runs) {
    if (runs.empty())
        return;
    double longestStall = 0;
    for (const Run& run : runs)
        longestStall = std::max(longestStall, run.longestStallMs);
    std::sort(runs.begin(), runs.end(),
              [](const Run& a, const Run& b) { return a.filesPerSecond < b.filesPerSecond; });
    std::printf("bench %s: %.0f files/s\n", name, runs[runs.size() / 2].filesPerSecond);
    std::printf("bench %s-main-thread-stall: %.1f ms\n", name, longestStall);
}

} // namespace

int main(int argc, char** argv) {
    const BenchPrivateHome home;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    PlatformLoader::Options options;
    options.logChoices = false;
    const Platform::Installation installation(PlatformLoader::load(PlatformLoader::linuxSet, options));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    report("trash-500", figures.oneRequest);
    report("trash-500-file-by-file", figures.fileByFile);
    if (figures.failed) {
        std::fprintf(stderr, "bench trash-500: a file did not reach the trash\n");
        return 1;
    }
    return 0;
}
