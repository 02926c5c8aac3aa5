// The follow tick of a recording's effects at 4K with the dimming spotlight (radius 400) and
// the cursor halo: the pointer moves, the wash's hole and the halo follow, and the window
// repaints what they asked for (what the hole's move changed, the old and new halo bounds),
// against a full repaint of the overlay at every tick.
#include "BenchSmoke.h"
#include "liveeffects/PointerEffectsView.h"
#include "platform/fake/ManualScheduler.h"
#include "shared/ui/LiveSpotlightView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

double medianOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

struct Overlay {
    explicit Overlay(QSize size) : spotlight(&window), effects(clock, &window) {
        window.setAttribute(Qt::WA_TranslucentBackground);
        window.resize(size);
        spotlight.resize(size);
        effects.resize(size);
        spotlight.setRadius(400);
        spotlight.setOn(true);
        window.show();
        QCoreApplication::processEvents();
    }

    // Median milliseconds of one tick, the repaint included.
    double tickMs(bool fullRepaint) {
        std::vector<double> times;
        const QSizeF size = window.size();
        const int ticks = benchSize(240, 8);
        for (int i = 0; i < ticks; ++i) {
            // The pointer sits on whole points, as the X server reports it.
            const QPointF p(std::round(size.width() * 0.3 + i * 6.0),
                            std::round(size.height() * 0.5 + 200 * std::sin(i * 0.05)));
            QElapsedTimer timer;
            timer.start();
            spotlight.update(p, true);
            effects.updateSpotlight(p, true);
            if (fullRepaint)
                window.update();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
            times.push_back(timer.nsecsElapsed() / 1e6);
        }
        return medianOf(times);
    }

    ManualScheduler clock;
    QWidget window;
    LiveSpotlightView spotlight;
    PointerEffectsView effects;
};

void follow(benchmark::State& state) {
    for (auto _ : state) {
        const QSize size = benchSmoke() ? QSize(480, 270) : QSize(3840, 2160);
        Overlay overlay(size);
        const double ours = overlay.tickMs(false);
        const double full = overlay.tickMs(true);
        std::printf("bench effects-follow-4k: ours %.3f ms, full repaint %.3f ms, speed-up %.1fx\n", ours,
                    full, full / ours);
        std::fflush(stdout);
    }
}

} // namespace

BENCHMARK(follow)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
