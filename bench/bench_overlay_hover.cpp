// The pointer moving over the selection overlay of a 3840x2160 display: the time one move
// takes from the hover step to its repainted pixels (only the areas the move names: the
// loupe squares and, when the hovered window changes, the old and new window grown by 56
// points), against repainting the whole overlay for each move.
#include "BenchSmoke.h"
#include "CanvasBenchSupport.h"
#include "capture/screenshot/OverlayParts.h"
#include "platform/PlatformServices.h"
#include "screen/CaptureChromeRegistry.h"
#include "shared/settings/LiveAppSettings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr QSize displaySize(3840, 2160);

QImage frozenDesktop() {
    QImage image(displaySize, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, displaySize.width(), displaySize.height());
    gradient.setColorAt(0, QColor(60, 100, 150));
    gradient.setColorAt(1, QColor(210, 190, 160));
    painter.fillRect(image.rect(), gradient);
    for (int i = 0; i < 6; ++i)
        painter.fillRect(QRect(200 + i * 560, 200 + (i % 3) * 500, 900, 700), QColor(240 - i * 10, 240, 245));
    return image;
}

// Six overlapping windows across the display, front to back (view space, y up).
QList<PickableWindow> windows() {
    QList<PickableWindow> list;
    for (int i = 0; i < 6; ++i) {
        const QRectF rect(200 + i * 560, displaySize.height() - 900 - (i % 3) * 500, 900, 700);
        list.append({quint32(100 + i), 1000 + i, rect, rect});
    }
    return list;
}

// Sends the pending repaint of the view now, as the event loop would on its next turn.
void flushRepaint(QWidget& view) {
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(&view, &request);
}

void overlayHover(benchmark::State& state) {
    LiveAppSettings settings{AppSettings{}};
    CaptureChromeRegistry chrome;
    const CaptureContext context{Platform::services(), settings, Platform::scheduler(), chrome};
    ScreenshotOverlayView view(context, frozenDesktop(), 1, ScreenshotOverlayMode::annotate);
    view.setWindowFlag(Qt::FramelessWindowHint);
    view.setGeometry(QRect(QPoint(0, 0), displaySize));
    view.show();
    QCoreApplication::processEvents();
    view.windowList().setCachedWindowsForTesting(windows());
    // A diagonal sweep in steps of about 8 points, over windows and desktop alike.
    QList<QPointF> path;
    for (int i = 0; i < benchSize(400, 20); ++i)
        path.append(QPointF(300 + i * 8.0, 300 + i * 3.0));
    for (int i = 0; i < 10; ++i) {
        view.windows().performDrawingHover(path[i]);
        flushRepaint(view);
    }
    // Each way over the same path, several rounds: the machine is shared, so the medians
    // of the rounds are compared.
    const auto perMove = [&](bool whole) {
        QElapsedTimer timer;
        timer.start();
        for (const QPointF& at : path) {
            view.windows().performDrawingHover(at);
            if (whole)
                view.update();
            flushRepaint(view);
        }
        return timer.nsecsElapsed() / 1e6 / path.size();
    };
    for (auto _ : state) {
        std::vector<double> dirty, full;
        for (int round = 0; round < benchSize(7, 1); ++round) {
            dirty.push_back(perMove(false));
            full.push_back(perMove(true));
        }
        const double ours = medianOf(dirty);
        const double whole = medianOf(full);
        std::printf("bench overlay-hover-3840x2160: ours %.3f ms, full repaint %.3f ms, speed-up %.1fx\n",
                    ours, whole, whole / ours);
        std::fflush(stdout);
    }
}

} // namespace

BENCHMARK(overlayHover)->Iterations(1)->Unit(benchmark::kMillisecond);
BRENZA_CANVAS_BENCHMARK_MAIN()
