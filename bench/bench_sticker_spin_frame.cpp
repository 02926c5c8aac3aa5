// One frame of a 1920x1080 picture sticker's quarter-turn spin: the window grown to hold the
// picture at every angle (2122x2122) cleared and the snapshot drawn turned, with its shadow,
// for each frame of the 0.22-second spin at 60 frames a second; and, once, the start of the
// spin (the snapshot of the picture with its shadow). Offscreen, over the fake platform.
#include "BenchSmoke.h"
#include "platform/Platform.h"
#include "platform/PlatformServices.h"
#include "platform/loader/PlatformLoader.h"
#include "stickers/content/StickerPictureCanvas.h"
#include "stickers/session/StickerSessionController.h"
#include "stickers/session/StickerWindowFrame.h"
#include "stickers/session/StickerZoomReadout.h"

#include <QApplication>
#include <QEasingCurve>
#include <QElapsedTimer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

class Frame final : public StickerWindowFrame {
public:
    QRectF current;
    QRectF frame() const override { return current; }
    void setFrame(const QRectF& frame) override { current = frame; }
};

QImage picture(int width, int height) {
    QImage drawn(width, height, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&drawn);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, QColor(30, 60, 120));
    gradient.setColorAt(1, QColor(230, 200, 90));
    painter.fillRect(drawn.rect(), gradient);
    for (int i = 0; i < 200; ++i)
        painter.fillRect(QRect((i * 397) % std::max(1, width - 140), (i * 211) % std::max(1, height - 110),
                               width / 32, height / 24),
                         QColor::fromHsv(i * 7 % 360, 160, 220));
    return drawn;
}

double percentileOf(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(std::lround(p * (values.size() - 1))))];
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const Platform::Installation platform(
        PlatformLoader::load(PlatformLoader::fakeSet, {.logChoices = false}));
    PlatformServices& services = Platform::services();

    const QSize size = benchSize(QSize(1920, 1080), QSize(192, 108));
    Frame window;
    window.current = QRectF(QPointF(0, 0), QSizeF(size));
    StickerSessionController session(QSizeF(size), 1, services.scheduler(), services.screens());
    session.setWindow(&window);
    StickerPictureCanvas host(picture(size.width(), size.height()), nullptr, true, session,
                              services.screens());
    host.resize(size);

    const QSizeF grown = StickerPictureCanvas::spinWindowSize(QSizeF(size));
    QImage target(grown.toSize(), QImage::Format_ARGB32_Premultiplied);
    QEasingCurve ease(QEasingCurve::BezierSpline);
    ease.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
    const int frames = int(std::lround(StickerPictureCanvas::spinSeconds * 60));

    std::vector<double> starts, frameTimes;
    for (int spin = 0; spin < benchSize(5, 1); ++spin) {
        QElapsedTimer clock;
        clock.start();
        host.animateRotation90Clockwise(
            window.current, [] {}, [] {});
        starts.push_back(clock.nsecsElapsed() / 1e6);
        for (int frame = 0; frame <= frames; ++frame) {
            const double degrees = 90 * ease.valueForProgress(double(frame) / frames);
            clock.restart();
            target.fill(Qt::transparent);
            QPainter painter(&target);
            host.paintSpinFrame(painter, QRectF(target.rect()), degrees);
            painter.end();
            frameTimes.push_back(clock.nsecsElapsed() / 1e6);
        }
        window.current = QRectF(QPointF(0, 0), QSizeF(size));
    }
    std::printf("bench sticker-spin-frame: %.2f ms a frame (median of %zu; p95 %.2f, worst %.2f ms; "
                "%dx%d sticker in a %dx%d window; spin start %.1f ms; goal under 8 ms a frame)\n",
                percentileOf(frameTimes, 0.5), frameTimes.size(), percentileOf(frameTimes, 0.95),
                percentileOf(frameTimes, 1.0), size.width(), size.height(), target.width(), target.height(),
                percentileOf(starts, 0.5));
    return 0;
}
