// The per-event costs of freehand drawing: thinning a finished 10,000-point stroke,
// and the bend-while-drawing gesture over a 2,000-event drag. Both must stay well
// under one frame (16 ms) per event.
#include "BenchSmoke.h"
#include "annotation/DraftBendGesture.h"
#include "annotation/PathSimplify.h"
#include <QList>
#include <QPointF>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

namespace {

// A hand-drawn scribble: a wandering curve sampled once per pointer event, with jitter.
QList<QPointF> freehandStroke(int count) {
    QRandomGenerator random(7);
    QList<QPointF> points;
    points.reserve(count);
    double x = 100, y = 400, heading = 0;
    for (int i = 0; i < count; ++i) {
        heading += std::sin(i * 0.013) * 0.05 + (random.generateDouble() - 0.5) * 0.2;
        x += std::cos(heading) * 1.5;
        y += std::sin(heading) * 1.5;
        points.append({x + (random.generateDouble() - 0.5) * 0.8, y + (random.generateDouble() - 0.5) * 0.8});
    }
    return points;
}

// A drag that swings out to one side while it grows: the chord never retracts, so the
// path collected since the last restart gets long and every event scans all of it.
struct DragEvent {
    QPointF end;
    QPointF pointer;
};
QList<DragEvent> swingingDrag(int count) {
    QList<DragEvent> events;
    for (int i = 1; i <= count; ++i) {
        const double t = double(i) / count;
        const QPointF end(40 + 900 * t, 20 + 300 * t);
        events.append({end, QPointF(end.x() * 0.5 - 80 * std::sin(t * M_PI),
                                    end.y() * 0.5 + 120 * std::sin(t * M_PI))});
    }
    return events;
}

const QList<QPointF>& stroke() {
    static const QList<QPointF> points = freehandStroke(10000);
    return points;
}

const QList<DragEvent>& drag() {
    static const QList<DragEvent> events = swingingDrag(2000);
    return events;
}

double runDrag() {
    DraftBendGesture gesture;
    gesture.reset({0, 0});
    double sum = 0;
    for (const DragEvent& e : drag())
        sum += gesture.update({0, 0}, e.end, e.pointer);
    return sum;
}

void BM_SimplifyFreehand10000(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(PathSimplify::simplify(stroke(), PathSimplify::freehandTolerance));
    state.counters["kept"] = double(PathSimplify::simplify(stroke(), PathSimplify::freehandTolerance).size());
}
BENCHMARK(BM_SimplifyFreehand10000)->Unit(benchmark::kMillisecond);

void BM_BendGesture2000(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(runDrag());
}
BENCHMARK(BM_BendGesture2000)->Unit(benchmark::kMillisecond);

// The slowest single event of the drag (the last ones scan the longest path), each
// event timed as the best of several drags so that a preempted event does not count.
double slowestBendEventMs() {
    std::vector<double> best(size_t(drag().size()), std::numeric_limits<double>::infinity());
    for (int round = 0; round < benchSize(9, 1); ++round) {
        DraftBendGesture gesture;
        gesture.reset({0, 0});
        for (qsizetype i = 0; i < drag().size(); ++i) {
            const DragEvent& e = drag()[i];
            const auto start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(gesture.update({0, 0}, e.end, e.pointer));
            const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
            best[size_t(i)] = std::min(best[size_t(i)], took.count());
        }
    }
    return *std::max_element(best.begin(), best.end());
}

class LineReporter : public benchmark::ConsoleReporter {
public:
    // No colours: the "bench" lines must start their line for the scripts that read them.
    LineReporter() : ConsoleReporter(OO_None) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.iterations <= 0)
                continue;
            const double msPerRun = run.real_accumulated_time * 1000.0 / double(run.iterations);
            if (run.run_name.function_name == "BM_SimplifyFreehand10000")
                std::printf("bench annotation-simplify-10000pt: %.3f ms per stroke-end event\n", msPerRun);
            if (run.run_name.function_name == "BM_BendGesture2000")
                std::printf("bench annotation-bend-2000-events: %.4f ms per event\n",
                            msPerRun / drag().size());
        }
        std::fflush(stdout);
    }
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    LineReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("bench annotation-bend-2000-slowest-event: %.4f ms\n", slowestBendEventMs());
    benchmark::Shutdown();
    return 0;
}
