// Ingest cost per frame of the scroll stitcher on a synthetic scroll with a sticky
// header and footer, a sidebar and an animated row; prints frames per second.
#include "BenchSmoke.h"
#include "scroll/ScrollAxisRouter.h"

#include "../tests/scroll/ScrollSynthetic.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>

namespace {

std::map<std::string, double> framesPerSecond;

void ingest(benchmark::State& state) {
    const int width = int(state.range(0));
    const int height = int(state.range(1));
    const int frames = benchSize(int(state.range(2)), 3);
    const int step = height / 10;
    const ScrollSynthetic::Scene scene =
        ScrollSynthetic::richScene(width, height + (step + step / 4) * (frames + 2), height, 61);
    const std::vector<int> positions =
        ScrollSynthetic::downwardScroll(0, scene.document.height() - scene.contentRows(), step, 5);
    double seconds = 0.0;
    int ingested = 0;
    for (auto _ : state) {
        ScrollAxisRouter router(true);
        for (int k = 0; k < frames && k < int(positions.size()); ++k) {
            const QImage frame = scene.frameAt(positions[size_t(k)], k);
            const auto start = std::chrono::steady_clock::now();
            const auto result = router.ingest(frame);
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            benchmark::DoNotOptimize(result);
            ++ingested;
        }
    }
    const std::string name = "scroll-ingest-" + std::to_string(width) + "x" + std::to_string(height);
    framesPerSecond[name] = double(ingested) / seconds;
    state.counters["frames/s"] = double(ingested) / seconds;
}

BENCHMARK(ingest)
    ->Args({800, 600, 60})
    ->Args({1440, 900, 60})
    ->Args({2880, 1800, 30})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto& [name, fps] : framesPerSecond)
        std::printf("bench %s: %.0f frames/s\n", name.c_str(), fps);
    return 0;
}
