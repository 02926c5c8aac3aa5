// Drawing a sticker zoomed in place: a tenth of each side of an 8000x6000 picture turned a
// quarter, into 1440x900 with the sticker's rounded corners, as the crop view draws it
// (only the part of the picture that reaches the view, under M) against Qt's default path
// in the same run: the whole picture drawn under the same M and clip. Both paint the same
// pixels; the largest difference between them is printed too.
#include "BenchSmoke.h"
#include "GuiBenchmarkMain.h"
#include "stickers/content/StickerImageCropView.h"

#include <QElapsedTimer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

namespace {

// Broad gradients and sharp-edged blocks, like a capture.
QImage picture(int width, int height) {
    QImage drawn(width, height, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&drawn);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, QColor(30, 60, 120));
    gradient.setColorAt(1, QColor(230, 200, 90));
    painter.fillRect(drawn.rect(), gradient);
    for (int i = 0; i < 400; ++i)
        painter.fillRect(QRect((i * 397) % std::max(1, width - width / 32),
                               (i * 211) % std::max(1, height - height / 24), width / 32, height / 24),
                         QColor::fromHsv(i * 7 % 360, 160, 220));
    return drawn;
}

template <typename Paint> double medianMs(Paint paint) {
    paint();
    std::vector<double> times;
    for (int run = 0; run < benchSize(15, 1); ++run) {
        QElapsedTimer timer;
        timer.start();
        paint();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

int largestDifference(const QImage& a, const QImage& b) {
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            largest =
                std::max({largest, std::abs(qRed(p[x]) - qRed(q[x])), std::abs(qGreen(p[x]) - qGreen(q[x])),
                          std::abs(qBlue(p[x]) - qBlue(q[x])), std::abs(qAlpha(p[x]) - qAlpha(q[x]))});
    }
    return largest;
}

void cropDraw(benchmark::State& state) {
    const QImage image = picture(benchSize(8000, 800), benchSize(6000, 600));
    const QSize viewSize = benchSize(QSize(1440, 900), QSize(144, 90));
    const QRectF unit(0.45, 0.45, 0.1, 0.1);
    const int turns = 1;
    const QRectF bounds(QPointF(0, 0), QSizeF(viewSize));
    QPainterPath clip;
    clip.addRoundedRect(bounds, 8, 8);
    QImage ours(viewSize, QImage::Format_ARGB32_Premultiplied);
    QImage whole(viewSize, QImage::Format_ARGB32_Premultiplied);
    const auto placed =
        StickerImageCropView::geometry(QSizeF(image.size()), bounds, unit, turns, false, false);
    if (!placed) {
        state.SkipWithError("nothing to draw");
        return;
    }
    for (auto _ : state) {
        const double a = medianMs([&] {
            ours.fill(Qt::transparent);
            QPainter painter(&ours);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setClipPath(clip);
            StickerImageCropView::draw(painter, image, bounds, unit, turns, false, false);
        });
        const double b = medianMs([&] {
            whole.fill(Qt::transparent);
            QPainter painter(&whole);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.setClipPath(clip);
            painter.setTransform(placed->pictureToView);
            painter.drawImage(QRectF(QPointF(0, 0), QSizeF(image.size())), image);
        });
        std::printf("bench sticker-crop-draw: ours %.2f ms, whole-picture %.2f ms, speed-up %.1fx "
                    "(%dx%d turned a quarter, viewport 0.1x0.1, into %dx%d; largest pixel difference %d; "
                    "goal at least 10x and under 8 ms)\n",
                    a, b, b / a, image.width(), image.height(), viewSize.width(), viewSize.height(),
                    largestDifference(ours, whole));
        std::fflush(stdout);
    }
}

} // namespace

BENCHMARK(cropDraw)->Iterations(1)->Unit(benchmark::kMillisecond);
BRENZA_GUI_BENCHMARK_MAIN()
