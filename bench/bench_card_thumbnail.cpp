// A 3840x2160 PNG capture to the picture a capture card shows (filling 196x138 points at
// two pixels per point), against Qt's default path: decode the whole image, then scale
// it smoothly. Also the peak memory of each (each in a fresh process of this program)
// and the longest main-thread stall while ours runs on its worker.
#include "BenchSmoke.h"
#include "GuiStallWatch.h"
#include "capture/card/CaptureCardPicture.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr double ratio = 2;

struct Figures {
    double oursMs = 0;
    double qtMs = 0;
    double oursPeakMB = 0;
    double qtPeakMB = 0;
    double longestStallMs = 0;
};
Figures figures;

// A screenshot-like picture: flat panels, text-like strokes and some noise.
QByteArray capturePNG() {
    QImage image(benchSize(QSize(3840, 2160), QSize(960, 540)), QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const bool stroke = (y / 3) % 9 == 0 && (x / 5) % 7 != 0;
            const int panel = (x / 640 + y / 540) % 3;
            const int noise = int(random.bounded(6));
            row[x] =
                stroke ? qRgb(30, 30, 30) : qRgb(230 - panel * 30 + noise, 235 - panel * 20, 240 - noise);
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QImage qtDefault(const QByteArray& png) {
    const QImage full = QImage::fromData(png);
    const QSize target = CaptureCardPicture::fillSize(full.size(), ratio);
    return full.scaled(target, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
}

QImage ours(const QByteArray& png) {
    return CaptureCardPicture::decode(png, ratio).value_or(QImage());
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double timeOnceMs(const std::function<QImage()>& work) {
    QElapsedTimer timer;
    timer.start();
    const QImage image = work();
    benchmark::DoNotOptimize(image);
    return timer.nsecsElapsed() / 1e6;
}

long statusKB(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toLong();
    return 0;
}

// In the child: the memory the work adds at its peak, with the peak reset once the PNG exists.
int runPeak(const QByteArray& which) {
    const QByteArray png = capturePNG();
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    clear.close();
    const long before = statusKB("VmRSS:");
    const QImage image = which == "ours" ? ours(png) : qtDefault(png);
    benchmark::DoNotOptimize(image);
    std::printf("%.1f\n", (statusKB("VmHWM:") - before) / 1024.0);
    return 0;
}

double peakMB(const char* which) {
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--peak"), QString::fromLatin1(which)});
    child.waitForFinished(-1);
    return child.readAllStandardOutput().trimmed().toDouble();
}

double longestStallMs(const QByteArray& png) {
    GuiStallWatch watch;
    bool done = false;
    watch.start();
    CaptureCardPicture::make(png, ratio, [&done](std::optional<QImage>) { done = true; });
    watch.mark();
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return watch.stop();
}

void thumbnail(benchmark::State& state) {
    const QByteArray png = capturePNG();
    for (auto _ : state) {
        // Taken in turns, so that a change in the machine's load weighs on both alike.
        std::vector<double> oursRuns, qtRuns;
        for (int run = 0; run < benchSize(7, 1); ++run) {
            oursRuns.push_back(timeOnceMs([&] { return ours(png); }));
            qtRuns.push_back(timeOnceMs([&] { return qtDefault(png); }));
        }
        figures.oursMs = median(oursRuns);
        figures.qtMs = median(qtRuns);
        figures.oursPeakMB = peakMB("ours");
        figures.qtPeakMB = peakMB("qt");
        figures.longestStallMs = longestStallMs(png);
    }
}

BENCHMARK(thumbnail)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc > 2 && QByteArray(argv[1]) == "--peak")
        return runPeak(argv[2]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("bench card-thumbnail-3840x2160: ours %.1f ms, qt %.1f ms, speed-up %.2fx\n", figures.oursMs,
                figures.qtMs, figures.qtMs / figures.oursMs);
    std::printf("bench card-thumbnail-3840x2160-peak-memory: ours %.1f MB, qt %.1f MB, ratio %.2f\n",
                figures.oursPeakMB, figures.qtPeakMB,
                figures.qtPeakMB > 0 ? figures.oursPeakMB / figures.qtPeakMB : 0.0);
    std::printf("bench card-thumbnail-3840x2160-main-thread-stall: %.1f ms\n", figures.longestStallMs);
    return 0;
}
