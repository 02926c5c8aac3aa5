// One turn of the magnifier's lens on a 3840x2160 screen of a private Xvfb taken as a display
// of scale 2: the square about the pointer at zoom 1.5 grabbed, scaled and painted into the
// lens. Against grabbing the whole display and cropping the same square.
#include "../tests/support/PrivateXServer.h"
#include "../tests/support/RootPicture.h"
#include "BenchSmoke.h"
#include "platform/CaptureDisplays.h"
#include "platform/PlatformServices.h"
#include "platform/loader/PlatformLoader.h"
#include "presentation/PresentationMagnifier.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLinearGradient>
#include <QPainter>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <vector>
#include <xcb/xcb.h>

namespace {

void paintRoot(const QSize& size) {
    QImage image(size, QImage::Format_RGB32);
    {
        QPainter painter(&image);
        QLinearGradient sky(0, 0, size.width(), size.height());
        sky.setColorAt(0, QColor(30, 60, 120));
        sky.setColorAt(1, QColor(200, 120, 60));
        painter.fillRect(image.rect(), sky);
        painter.setPen(Qt::white);
        for (int y = 40; y < size.height(); y += 40)
            painter.drawText(20, y, QStringLiteral("The quick brown fox jumps over the lazy dog %1").arg(y));
    }
    RootPicture::paint(image);
}

QSize screenSize() {
    return benchSmoke() ? QSize(640, 480) : QSize(3840, 2160);
}

double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times.empty() ? 0 : times[times.size() / 2];
}

bool failed = false;
std::vector<QString> lines;

void lensTurn(benchmark::State& state) {
    const std::shared_ptr<PlatformServices> services = PlatformLoader::load(PlatformLoader::linuxSet);
    CaptureDisplays& displays = services->captureDisplays();
    const auto screens = displays.screens();
    if (screens.isEmpty() || !screens.first().displayID) {
        std::fprintf(stderr, "bench_presentation_magnifier: no display (%s)\n",
                     qPrintable(displays.unavailableReason()));
        failed = true;
        state.SkipWithError("no display");
        return;
    }
    const quint32 id = *screens.first().displayID;
    // Zoom 1.5 at scale 2: a square of 173.3 points, 346 pixels, about the middle.
    constexpr double scale = 2;
    const int side = int(PresentationMagnifier::sourceSide(1.5) * scale);
    const QSize size = screenSize();
    const QRect pixels(size.width() / 2 - side / 2, size.height() / 2 - side / 2, side, side);
    PresentationMagnifierView view;
    view.resize(int(PresentationMagnifier::lensSize), int(PresentationMagnifier::lensSize));
    QImage lens(view.size() * scale, QImage::Format_ARGB32_Premultiplied);
    lens.setDevicePixelRatio(scale);
    const auto paint = [&](const QImage& picture) {
        view.setImage(picture);
        lens.fill(Qt::transparent);
        view.render(&lens);
    };
    const int runs = benchSize(41, 3);
    std::vector<double> ours, theirs;
    for (auto _ : state) {
        // Alternating, so that drift in the machine's load falls on both alike.
        for (int i = 0; i < runs; ++i) {
            QElapsedTimer clock;
            clock.start();
            const QImage picture = displays.grabRect(id, pixels);
            paint(picture);
            ours.push_back(double(clock.nsecsElapsed()) / 1e6);
            failed = failed || picture.size() != pixels.size();

            clock.restart();
            const QImage whole = displays.grab(id);
            paint(whole.copy(pixels));
            theirs.push_back(double(clock.nsecsElapsed()) / 1e6);
        }
    }
    const QString name = QStringLiteral("presentation-magnifier%1").arg(benchSmoke() ? "-smoke" : "");
    lines.push_back(QStringLiteral("bench %1: ours %2 ms, display-grab-and-crop %3 ms, speed-up %4x")
                        .arg(name)
                        .arg(median(ours), 0, 'f', 2)
                        .arg(median(theirs), 0, 'f', 2)
                        .arg(median(theirs) / median(ours), 0, 'f', 2));
}
BENCHMARK(lensTurn)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    const QSize size = screenSize();
    PrivateXServer server(QStringLiteral("%1x%2x24").arg(size.width()).arg(size.height()).toStdString());
    if (!server.isRunning()) {
        std::fprintf(stderr, "bench_presentation_magnifier: could not start Xvfb\n");
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    paintRoot(size);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const QString& line : lines)
        std::printf("%s\n", qPrintable(line));
    return failed ? 1 : 0;
}
