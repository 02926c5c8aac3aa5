// Pixellation and blur of whole captures against ImageMagick on the same pixels.
// ImageMagick runs as a command on a PPM file; the time of reading and writing that
// file alone (a plain copy) is measured too and subtracted, so both sides count
// only the filter.
#include "BenchSmoke.h"
#include "GuiBenchmarkMain.h"
#include "RenderBenchImages.h"
#include "annotation/render/MosaicEngine.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

double commandMs(const QStringList& arguments) {
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.start(QStringLiteral("convert"), arguments);
    if (!process.waitForFinished(600000) || process.exitCode() != 0)
        return -1;
    return timer.nsecsElapsed() / 1e6;
}

double oursMs(const QImage& image, bool blur, double strength) {
    double best = 1e18;
    for (int run = 0; run < benchSize(3, 1); ++run) {
        MosaicEngine engine(image); // fresh caches: every run filters
        QElapsedTimer timer;
        timer.start();
        const std::optional<QImage> result = blur ? engine.blurred(strength) : engine.pixelated(strength);
        benchmark::DoNotOptimize(result);
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

void compare(benchmark::State& state) {
    const bool haveConvert = !QStandardPaths::findExecutable(QStringLiteral("convert")).isEmpty();
    QTemporaryDir dir;
    for (auto _ : state) {
        const QList<QSize> sizes =
            benchSmoke() ? QList<QSize>{QSize(480, 270)} : QList<QSize>{QSize(3840, 2160), QSize(5120, 2880)};
        for (const QSize size : sizes) {
            const QImage image = desktopLikeImage(size.width(), size.height());
            const QString in = dir.filePath(QStringLiteral("in.ppm")),
                          out = dir.filePath(QStringLiteral("out.ppm"));
            writePpm(image, in);
            const double io = haveConvert ? commandMs({in, out}) : -1;
            struct Case {
                const char* name;
                bool blur;
                double strength;
                QStringList arguments;
            };
            const QList<Case> cases{
                {"pixelated-16", false, 16, {in, "-scale", "6.25%", "-scale", "1600%", out}},
                {"blurred-12", true, 12, {in, "-blur", "0x12", out}},
                {"blurred-60", true, 60, {in, "-blur", "0x60", out}},
            };
            for (const Case& c : cases) {
                const double ours = oursMs(image, c.blur, c.strength);
                const double reference = haveConvert ? commandMs(c.arguments) - std::max(io, 0.0) : -1;
                if (reference > 0)
                    std::printf("bench %s-%dx%d: ours %.1f ms, imagemagick %.1f ms, speed-up %.1fx\n", c.name,
                                size.width(), size.height(), ours, reference, reference / ours);
                else
                    std::printf("bench %s-%dx%d: %.1f ms\n", c.name, size.width(), size.height(), ours);
                std::fflush(stdout);
            }
        }
    }
}

} // namespace

BENCHMARK(compare)->Iterations(1)->Unit(benchmark::kMillisecond);
BRENZA_GUI_BENCHMARK_MAIN()
