// Writing a 1440 x 40000 long image: the band-by-band encoder against Qt's writer
// on the composed image, and the encoder's memory on top of the stored strips.
#include "BenchSmoke.h"
#include "scroll/ScrollAxisRouter.h"

#include "../tests/scroll/ScrollSynthetic.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <malloc.h>

namespace {

// Counts bytes and keeps none, so that only the encoder's own memory is measured.
class NullDevice final : public QIODevice {
public:
    qint64 written = 0;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 len) override {
        written += len;
        return len;
    }
};

long statusKiB(const char* key) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').first().toLong();
    return -1;
}

// Resets the peak resident size so that VmHWM measures from here on.
bool resetPeak() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

struct Figures {
    double oursMs = 0, qtMs = 0, extraMiB = -1;
    qint64 bytes = 0, qtBytes = 0;
} figures;

ScrollStitcher longCapture() {
    const int width = benchSize(1440, 480), view = benchSize(900, 300), target = benchSize(40000, 1500);
    ScrollSynthetic::Scene scene = ScrollSynthetic::plainScene(width, target + 400, view, 71);
    ScrollStitcher stitcher = ScrollAxisRouter::makeStitcher(ScrollAxis::vertical);
    int k = 0;
    for (int p = 0; stitcher.totalHeight() < target; p += view / 3) {
        stitcher.ingest(scene.frameAt(std::min(p, target + 400 - view), k++));
        if (p > target)
            break;
    }
    return stitcher;
}

void writePng(benchmark::State& state) {
    const ScrollStitcher stitcher = longCapture();
    for (auto _ : state) {
        NullDevice sink;
        sink.open(QIODevice::WriteOnly);
        malloc_trim(0); // freed frames would otherwise hide new allocations
        const long before = statusKiB("VmRSS:");
        const bool peakReset = resetPeak();
        const auto start = std::chrono::steady_clock::now();
        const bool ok = stitcher.writePNG(&sink, 256);
        figures.oursMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (peakReset && before > 0)
            figures.extraMiB = double(statusKiB("VmHWM:") - before) / 1024.0;
        figures.bytes = sink.written;
        benchmark::DoNotOptimize(ok);

        const QImage whole = stitcher.finalize();
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        const auto qtStart = std::chrono::steady_clock::now();
        QImageWriter(&buffer, "png").write(whole);
        figures.qtMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - qtStart).count();
        figures.qtBytes = out.size();
    }
    state.counters["height"] = stitcher.totalHeight();
}

BENCHMARK(writePng)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("bench scroll-png-1440x40000: ours %.0f ms, qt-whole-image %.0f ms, speed-up %.2fx, size "
                "%lld vs %lld "
                "bytes\n",
                figures.oursMs, figures.qtMs, figures.qtMs / figures.oursMs,
                static_cast<long long>(figures.bytes), static_cast<long long>(figures.qtBytes));
    std::printf("bench scroll-png-1440x40000-extra-memory: %.1f MB\n", figures.extraMiB);
    return 0;
}
