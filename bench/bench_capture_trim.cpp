// Trimming reads bands along the edges: a 5120x2880 window costs about 4x a 1280x720
// one (width and height grow 4x), not 16x (the area).
#include "BenchSmoke.h"
#include "screen/WindowImageTrimmer.h"

#include <QElapsedTimer>
#include <QPainter>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

namespace {

// A window image with a transparent 30-pixel margin, its shadow-like fringe at alpha 20.
QImage marginWindow(const QSize& size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(QRect(QPoint(0, 0), size).adjusted(20, 20, -20, -20), QColor(0, 0, 0, 20));
    painter.fillRect(QRect(QPoint(0, 0), size).adjusted(30, 30, -30, -30), QColor(230, 230, 230));
    return image;
}

double medianMicroseconds(const QImage& image, int runs) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        auto trimmed = WindowImageTrimmer::trimmedToOpaqueContent(image);
        times.push_back(double(clock.nsecsElapsed()) / 1e3);
        benchmark::DoNotOptimize(trimmed);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

double small = 0, large = 0;

void trim(benchmark::State& state) {
    const QImage a = marginWindow({1280, 720}), b = marginWindow({5120, 2880});
    for (auto _ : state) {
        small = medianMicroseconds(a, benchSize(31, 3));
        large = medianMicroseconds(b, benchSize(31, 3));
    }
}
BENCHMARK(trim)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("bench capture-trim-1280x720: %.3f ms\n", small / 1000);
    std::printf("bench capture-trim-5120x2880: %.3f ms\n", large / 1000);
    std::printf("bench capture-trim-growth-5120x2880-vs-1280x720: %.2f x (area grows 16x)\n", large / small);
    return 0;
}
