// The drop shadow of a fresh 5120x2880 screenshot, decorated and encoded, against
// ImageMagick's -shadow composite of the same PNG; and the longest stall of the main
// thread while the coordinator delivers one decorated copy.
#include "BenchSmoke.h"
#include "PlatformBenchmarkMain.h"
#include "annotation/render/DropShadowDecorator.h"
#include "app/coordinator/CaptureCoordinator.h"
#include "app/coordinator/CaptureRoads.h"
#include "app/delegate/FeatureControllers.h"
#include "capture/output/CaptureFileWriter.h"
#include "capture/output/CaptureRecents.h"
#include "capture/screenshot/ScreenshotDropShadow.h"
#include "platform/Platform.h"
#include "platform/PlatformServices.h"
#include "platform/PngWriter.h"
#include "platform/PreferencesStore.h"
#include "platform/loader/PlatformLoader.h"
#include "shared/localization/LocalizationManager.h"
#include "shared/settings/AppSettings.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

namespace {

const QSize pictureSize = benchSize(QSize(5120, 2880), QSize(640, 360));

// A screenshot-like picture: gradient, light windows with text lines, a noisy photo.
QImage screenshot() {
    QImage image(pictureSize, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, pictureSize.width(), pictureSize.height());
    sky.setColorAt(0, QColor(40, 70, 130));
    sky.setColorAt(1, QColor(210, 130, 70));
    painter.fillRect(image.rect(), sky);
    QRandomGenerator random(11);
    for (int i = 0; i < 5; ++i) {
        const QRect window(random.bounded(3000), random.bounded(1600), 1800, 1100);
        painter.fillRect(window, QColor(248, 248, 248));
        painter.setPen(Qt::black);
        for (int line = 0; line < 50; ++line)
            painter.drawText(window.left() + 20, window.top() + 40 + line * 20,
                             QStringLiteral("A line of text in a window, number %1").arg(line));
    }
    painter.end();
    for (int y = 1800; y < std::min(2600, pictureSize.height()); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 400; x < std::min(1600, pictureSize.width()); ++x)
            row[x] = qRgb((x + int(random.bounded(50))) & 255, (y + int(random.bounded(50))) & 255,
                          int(random.bounded(200)));
    }
    return image;
}

template <typename F> double medianMs(int runs, F&& work) {
    std::vector<double> times;
    for (int i = 0; i < benchSize(runs, 1); ++i) {
        QElapsedTimer clock;
        clock.start();
        work();
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The file step, counting what reaches it and writing nothing.
class CountingFiles final : public CaptureFileWriter {
public:
    CountingFiles() : CaptureFileWriter(Platform::preferencesStore()) {}
    int delivered = 0;
    void encodeAndWrite(const QImage&, Encoded, Written) override { ++delivered; }
    void write(const QByteArray&, Written) override { ++delivered; }
};

class NoRecents final : public CaptureRecents {
public:
    void record(const QUrl&) override {}
};

void BM_DropShadow(benchmark::State& state) {
    const QImage picture = screenshot();
    const QByteArray png = PngWriter::encode(picture);
    QTemporaryDir folder;
    const QString input = folder.filePath(QStringLiteral("in.png"));
    const QString output = folder.filePath(QStringLiteral("out.png"));
    {
        QFile file(input);
        file.open(QIODevice::WriteOnly);
        file.write(png);
    }
    double oursMs = 0, theirsMs = 0;
    qsizetype oursBytes = 0;
    for (auto _ : state) {
        oursMs = medianMs(3, [&] {
            // What a capture costs now: the shadow on its pixels, then its one encode.
            const std::optional<QImage> decorated = ScreenshotDropShadow::decorate(picture, 2.0);
            oursBytes = decorated ? PngWriter::encode(*decorated).size() : 0;
        });
        // The same composite by ImageMagick: a blurred, offset black copy behind the picture.
        theirsMs = medianMs(3, [&] {
            QProcess::execute(QStringLiteral("/usr/bin/convert"),
                              {input, QStringLiteral("("), QStringLiteral("+clone"),
                               QStringLiteral("-background"), QStringLiteral("black"),
                               QStringLiteral("-shadow"), QStringLiteral("50x40+0+20"), QStringLiteral(")"),
                               QStringLiteral("+swap"), QStringLiteral("-background"), QStringLiteral("none"),
                               QStringLiteral("-layers"), QStringLiteral("merge"), QStringLiteral("+repage"),
                               output});
        });
    }
    std::printf(
        "bench dropshadow-5120x2880: ours %.0f ms, imagemagick-shadow %.0f ms, speed-up %.1fx, size %lld vs "
        "%lld bytes\n",
        oursMs, theirsMs, theirsMs / oursMs, qint64(oursBytes), qint64(QFile(output).size()));

    // Where the time goes: decoding, drawing the shadow, encoding.
    QImage decoded, decorated;
    const double decodeMs = medianMs(3, [&] { decoded = QImage::fromData(png, "PNG"); });
    const double drawMs = medianMs(3, [&] {
        decorated = DropShadowDecorator::decorate(decoded, 2.0, DropShadowDecorator::Style::screenshot());
    });
    const double encodeMs =
        medianMs(3, [&] { benchmark::DoNotOptimize(PngWriter::encode(decorated).size()); });
    std::printf("bench dropshadow-5120x2880-stages: decode %.0f ms, shadow %.0f ms, encode %.0f ms\n",
                decodeMs, drawMs, encodeMs);

    // The longest gap between turns of the main loop from the result to its delivery.
    auto files = std::make_unique<CountingFiles>();
    const CountingFiles& sink = *files;
    NoRecents recents;
    // The program's collaborators, made as the composition root makes them.
    FeatureControllers controllers(Platform::services(), LocalizationManager::shared());
    const auto settings = [] { return AppSettings::defaultSettings(); };
    CaptureRoadServices roads = controllers.roadServices(recents, settings);
    roads.files = std::move(files);
    CaptureCoordinator coordinator(controllers.captureContext(), nullptr, settings,
                                   controllers.coordinatorServices(),
                                   FeatureControllers::captureRoads(std::move(roads)));
    ScreenshotDropShadow::setEnabled(true, Platform::preferencesStore());
    QElapsedTimer clock;
    double last = 0, longest = 0;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const double now = double(clock.nsecsElapsed()) / 1e6;
        longest = std::max(longest, now - last);
        last = now;
    });
    clock.start();
    tick.start();
    coordinator.applyAnnotationResult(AnnotationResult::finished(picture, AnnotationAction::copy),
                                      std::nullopt, true, 2.0);
    longest = std::max(longest, double(clock.nsecsElapsed()) / 1e6 - last);
    last = double(clock.nsecsElapsed()) / 1e6;
    while (sink.delivered == 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    longest = std::max(longest, double(clock.nsecsElapsed()) / 1e6 - last);
    std::printf("bench dropshadow-main-thread-stall-5120x2880: %.1f ms\n", longest);
}
BENCHMARK(BM_DropShadow)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return runPlatformBenchmarks<QGuiApplication>(argc, argv);
}
