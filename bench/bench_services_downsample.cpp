// Downsampling a 6000x4000 JPEG and PNG to 512 px, against ImageMagick's
// "convert -thumbnail" on the same files.
#include "BenchSmoke.h"
#include "shared/services/ImageDownsampler.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

struct Figures {
    double oursMs = 0;
    double referenceMs = 0;
};
Figures jpeg, png;

// A photograph-like picture: gradients with noise, so neither format compresses it to nothing.
QImage photo() {
    QImage image(benchSize(QSize(6000, 4000), QSize(1500, 1000)), QImage::Format_RGB32);
    QRandomGenerator random(11);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int noise = int(random.bounded(24));
            row[x] = qRgb((x / 24 + noise) & 0xff, (y / 16 + noise) & 0xff, ((x + y) / 40) & 0xff);
        }
    }
    return image;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void measure(const QString& path, const QString& convert, const QString& output, Figures& figures) {
    std::vector<double> ours, reference;
    for (int run = 0; run < benchSize(3, 1); ++run) {
        QElapsedTimer timer;
        timer.start();
        const auto image = ImageDownsampler::downsample(QUrl::fromLocalFile(path), 512);
        ours.push_back(timer.nsecsElapsed() / 1e6);
        benchmark::DoNotOptimize(image);
        if (convert.isEmpty())
            continue;
        QProcess process;
        timer.restart();
        process.start(convert, {path, QStringLiteral("-thumbnail"), QStringLiteral("512x512"), output});
        process.waitForFinished(-1);
        reference.push_back(timer.nsecsElapsed() / 1e6);
    }
    figures.oursMs = median(ours);
    figures.referenceMs = reference.empty() ? 0 : median(reference);
}

void downsample(benchmark::State& state) {
    QTemporaryDir dir;
    const QImage image = photo();
    const QString jpegPath = dir.filePath(QStringLiteral("photo.jpg"));
    const QString pngPath = dir.filePath(QStringLiteral("photo.png"));
    image.save(jpegPath, "JPEG", 90);
    image.save(pngPath, "PNG");
    const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
    for (auto _ : state) {
        measure(jpegPath, convert, dir.filePath(QStringLiteral("out-jpeg.png")), jpeg);
        measure(pngPath, convert, dir.filePath(QStringLiteral("out-png.png")), png);
    }
}

BENCHMARK(downsample)->Iterations(1)->Unit(benchmark::kMillisecond);

void print(const char* name, const Figures& figures) {
    if (figures.referenceMs > 0)
        std::printf("bench %s: ours %.0f ms, imagemagick %.0f ms, speed-up %.2fx\n", name, figures.oursMs,
                    figures.referenceMs, figures.referenceMs / figures.oursMs);
    else
        std::printf("bench %s: %.0f ms\n", name, figures.oursMs);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    print("downsample-jpeg-6000x4000-to-512", jpeg);
    print("downsample-png-6000x4000-to-512", png);
    return 0;
}
