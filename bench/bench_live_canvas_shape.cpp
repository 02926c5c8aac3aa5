// The shape of a 1920x1080 live ink window without a compositing manager: after a stroke
// step repaints a 300x300 rectangle, the shape is updated over that rectangle only (its
// runs replaced and the change made ready for the window system), against reading the whole
// window's mask again, as a window shaped from scratch would. The ink: 200
// wandering strokes, some text-like blocks and badges, over a transparent window.
#include "BenchSmoke.h"
#include "shared/ui/PaintedShape.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr QSize windowSize(1920, 1080);
constexpr QSize dirtySize(300, 300);

QImage inkImage() {
    QImage image(windowSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QRandomGenerator random(11);
    for (int s = 0; s < 200; ++s) {
        QPainterPath path;
        QPointF at(random.bounded(windowSize.width()), random.bounded(windowSize.height()));
        double angle = random.bounded(6.28);
        path.moveTo(at);
        for (int i = 0; i < 120; ++i) {
            angle += (random.bounded(1.0) - 0.5) * 0.5;
            at += QPointF(std::cos(angle), std::sin(angle)) * 4;
            path.lineTo(at);
        }
        painter.setPen(QPen(QColor(255, 59, 48), 2 + random.bounded(6), Qt::SolidLine, Qt::RoundCap));
        painter.drawPath(path);
    }
    painter.setPen(Qt::NoPen);
    for (int b = 0; b < 30; ++b) {
        painter.setBrush(QColor(0, 122, 255));
        painter.drawEllipse(QPointF(random.bounded(windowSize.width()), random.bounded(windowSize.height())),
                            18, 18);
        painter.fillRect(QRect(random.bounded(1700), random.bounded(1000), 180, 28),
                         QColor(255, 204, 0, 230));
    }
    return image;
}

const QImage& ink() {
    static const QImage image = inkImage();
    return image;
}

// The window's shape as the panel keeps it, read once in whole.
PaintedRuns& runs() {
    static PaintedRuns shape = [] {
        PaintedRuns runs;
        runs.reset(windowSize);
        runs.replace(ink(), QPoint(0, 0), ink().rect());
        return runs;
    }();
    return shape;
}

QRect dirtyAt(int i) {
    const int x = (i * 397) % (windowSize.width() - dirtySize.width());
    const int y = (i * 211) % (windowSize.height() - dirtySize.height());
    return QRect(QPoint(x, y), dirtySize);
}

void BM_ShapeWholeWindow(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(PaintedShapeScan::opaqueRegion(ink(), ink().rect()));
    state.counters["rects"] = double(runs().region().rectCount());
}
BENCHMARK(BM_ShapeWholeWindow)->Unit(benchmark::kMillisecond);

void BM_ShapeDirtyRect(benchmark::State& state) {
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(runs().replace(ink(), QPoint(0, 0), dirtyAt(i++)));
}
BENCHMARK(BM_ShapeDirtyRect)->Unit(benchmark::kMillisecond);

// Best of several runs of `work`, in milliseconds: a preempted run does not count.
template <typename Work> double bestMs(int rounds, Work work) {
    double best = 1e9;
    for (int r = 0; r < rounds; ++r) {
        const auto start = std::chrono::steady_clock::now();
        work(r);
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    const int rounds = benchSize(40, 2);
    const double whole = bestMs(
        rounds, [](int) { benchmark::DoNotOptimize(PaintedShapeScan::opaqueRegion(ink(), ink().rect())); });
    // The worst dirty rectangle over the window, each the best of its rounds.
    double dirty = 0;
    for (int i = 0; i < benchSize(24, 2); ++i)
        dirty = std::max(dirty, bestMs(rounds, [i](int) {
                             benchmark::DoNotOptimize(runs().replace(ink(), QPoint(0, 0), dirtyAt(i)));
                         }));
    std::printf("bench live-canvas-shape: ours %.3f ms, whole-window mask %.3f ms, speed-up %.1fx\n", dirty,
                whole, whole / dirty);
    benchmark::Shutdown();
    return 0;
}
