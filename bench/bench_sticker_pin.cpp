// Pinning a 3840x2160 capture: from the manager's `pin` to the sticker's first painted
// frame of the picture, through real panel windows, against Qt's default path, a bare
// frameless window of the same size that paints the same QImage, in the same run.
// Runs under the X server in DISPLAY, or starts a private Xvfb when there is none; the
// settings live in a temporary folder.
#include "BenchSmoke.h"
#include "BenchWindowTiming.h"
#include "BenchXServer.h"
#include "StickerBenchSupport.h"
#include "platform/loader/PlatformLoader.h"
#include "stickers/content/StickerPictureCanvas.h"
#include "stickers/panel/StickerContentHost.h"
#include "stickers/panel/StickerPanel.h"
#include "stickers/window/StickerWindowController.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Qt's default path: a frameless window that draws the picture over its whole area, as
// smoothly as the sticker does.
class BareWindow final : public QWidget {
public:
    explicit BareWindow(const QImage& image) : QWidget(nullptr, Qt::FramelessWindowHint), image_(image) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(rect()), image_);
    }

private:
    QImage image_;
};

struct Samples {
    std::vector<double> wall, cpu;
};

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
        ::setenv(name, home.path().toLocal8Bit().constData(), 1);
    BenchXServer server;
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    PlatformLoader::Options options;
    options.logChoices = false;
    const Platform::Installation platform(PlatformLoader::load(PlatformLoader::requestedSet(), options));

    const int width = benchSize(3840, 960), height = benchSize(2160, 540);
    const StickerPayload payload = StickerPayload::ofImage(StickerBench::capturePayload(width, height));
    StickerWindowManager manager(StickerBench::services());

    const int rounds = benchSize(9, 1);
    Samples ours, bare;
    // The part of ours spent in `pin` itself, before the event loop shows anything.
    std::vector<double> pinCalls;
    for (int round = 0; round < rounds + 1; ++round) {
        QElapsedTimer clock;
        clock.start();
        double cpu = threadCpuMs();
        const QUuid id = manager.pin(payload, nullptr, false, std::nullopt, 0);
        const double built = clock.nsecsElapsed() / 1e6;
        StickerWindowController* sticker = manager.controller(id);
        QWidget* picture = firstPictureCanvas(sticker->panel().hostWidget().rootView());
        if (!picture) {
            std::fprintf(stderr, "bench_sticker_pin: the sticker shows no picture\n");
            return 1;
        }
        const PaintWatch stickerPaint(picture);
        const double t = untilPainted(clock, stickerPaint, "bench_sticker_pin");
        // The first round warms caches (fonts, icons, the X server's) for both sides.
        if (round > 0) {
            ours.wall.push_back(t);
            pinCalls.push_back(built);
            ours.cpu.push_back(threadCpuMs() - cpu);
        }
        // The same size and place on the screen for the bare window.
        const QRect area = picture->rect().translated(picture->mapToGlobal(QPoint(0, 0)));
        manager.closeSticker(id);
        StickerBench::dropClosed();

        clock.restart();
        cpu = threadCpuMs();
        BareWindow window(payload.image()->image);
        window.setGeometry(area);
        window.show();
        const PaintWatch barePaint(&window);
        const double u = untilPainted(clock, barePaint, "bench_sticker_pin");
        if (round > 0) {
            bare.wall.push_back(u);
            bare.cpu.push_back(threadCpuMs() - cpu);
        }
        window.close();
        QCoreApplication::processEvents();
    }
    const double a = percentile(ours.wall, 0.5), b = percentile(bare.wall, 0.5);
    std::printf("bench sticker-pin-3840x2160: ours %.1f ms, bare-window %.1f ms, speed-up %.2fx "
                "(ours/bare %.2fx, median of %zu; main thread %.1f vs %.1f ms; "
                "pin call %.1f ms; goal ours/bare at most 1.5x)\n",
                a, b, b / a, a / b, ours.wall.size(), percentile(ours.cpu, 0.5), percentile(bare.cpu, 0.5),
                percentile(pinCalls, 0.5));
    return 0;
}
