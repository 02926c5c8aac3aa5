// Zooming and moving a 4000x3000 sticker with its chrome shown, through real panel windows.
// Zoom: wheel steps on the sticker's picture, in to the largest scale (past the
// 12000-pixel limit, where the window is cropped to the screen) and out again, round and
// round; each step's own work is the session, the window's new frame, the chrome row's
// layout and the zoom read-out, all done while the wheel event is handled. The steps carry
// pixel deltas of a notch's factor (e^0.1), so that each sets the frame at once; a line
// delta below the limit spreads the same frame change over a short animation instead.
// Move: a drag on the picture, each move of the pointer moving the sticker and its
// chrome row after it; the chrome's layout is timed on its own too.
// Runs under the X server in DISPLAY, or starts a private Xvfb when there is none; the
// settings live in a temporary folder.
#include "BenchSmoke.h"
#include "BenchWindowTiming.h"
#include "BenchXServer.h"
#include "StickerBenchSupport.h"
#include "platform/Screens.h"
#include "platform/loader/PlatformLoader.h"
#include "stickers/chrome/StickerChromeSurface.h"
#include "stickers/content/StickerPictureCanvas.h"
#include "stickers/panel/StickerContentHost.h"
#include "stickers/panel/StickerPanel.h"
#include "stickers/session/StickerSessionController.h"
#include "stickers/window/StickerWindowController.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

double elapsedMs(const QElapsedTimer& clock) {
    return clock.nsecsElapsed() / 1e6;
}

// Processes what a step left behind until the watched picture has been painted (a second
// at most: a step may change nothing on screen). Milliseconds on the step's clock.
double settle(const QElapsedTimer& clock, const PaintWatch& paint) {
    QTimer tick;
    tick.start(50);
    QElapsedTimer waited;
    waited.start();
    while (!paint.painted && waited.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
    return elapsedMs(clock);
}

// Runs the event loop until the clock shows the time.
void untilElapsed(const QElapsedTimer& clock, double ms) {
    const int remaining = int(ms - elapsedMs(clock));
    if (remaining > 0) {
        QEventLoop loop;
        QTimer::singleShot(remaining, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
    }
    QCoreApplication::processEvents();
}

// "median …, p95 …, worst … ms" of the values; "none" without any.
std::string spread(const std::vector<double>& values) {
    if (values.empty())
        return "none";
    char text[96];
    std::snprintf(text, sizeof text, "median %.3f, p95 %.3f, worst %.3f ms", percentile(values, 0.5),
                  percentile(values, 0.95), percentile(values, 1.0));
    return text;
}

void sendMouse(QWidget* target, QEvent::Type type, const QPointF& global, Qt::MouseButtons buttons) {
    QMouseEvent event(type, target->mapFromGlobal(global), global,
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
        ::setenv(name, home.path().toLocal8Bit().constData(), 1);
    // Smoke mode paints on a small screen: a smaller sticker, cheaper frames.
    BenchXServer server(benchSmoke() ? "800x600x24" : "1920x1200x24");
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    PlatformLoader::Options options;
    options.logChoices = false;
    const Platform::Installation platform(PlatformLoader::load(PlatformLoader::requestedSet(), options));
    const Screens& screens = Platform::services().screens();

    // Smoke mode too goes past the limit: five times the longer side is over 12000 pixels.
    const int width = benchSize(4000, 2600), height = benchSize(3000, 1950);
    StickerWindowManager manager(StickerBench::services());
    const QUuid id = manager.pin(StickerPayload::ofImage(StickerBench::capturePayload(width, height)),
                                 nullptr, false, std::nullopt, 0);
    StickerWindowController& sticker = *manager.controller(id);
    StickerPanel& panel = sticker.panel();
    StickerSessionController& session = sticker.session();
    QWidget* picture = firstPictureCanvas(panel.hostWidget().rootView());
    // The picture recognises the pointer's gestures itself.
    QWidget* layer = picture;
    if (!picture) {
        std::fprintf(stderr, "bench_sticker_zoom_steps: the sticker shows no picture\n");
        return 1;
    }
    {
        QElapsedTimer clock;
        clock.start();
        const PaintWatch first(picture);
        untilPainted(clock, first, "bench_sticker_zoom_steps");
    }

    // The chrome row's own layout on each frame change: its follower runs between these two.
    QElapsedTimer layoutClock;
    std::vector<double> chromeLayouts;
    QObject::connect(&panel, &StickerPanel::frameChanged, &panel, [&] { layoutClock.start(); });
    sticker.chrome().reveal(panel.frame());
    QObject::connect(&panel, &StickerPanel::frameChanged, &panel,
                     [&] { chromeLayouts.push_back(elapsedMs(layoutClock)); });
    if (!sticker.chrome().isVisible()) {
        std::fprintf(stderr, "bench_sticker_zoom_steps: the chrome did not show\n");
        return 1;
    }
    QCoreApplication::processEvents();

    // Moves: a drag across the middle of the sticker, there and back, at 125 moves a second.
    const double moveIntervalMs = 8;
    const int moves = benchSize(200, 20);
    std::vector<double> moveSteps, moveCpu;
    const QPointF grip = QRectF(layer->rect()).center() + QPointF(layer->mapToGlobal(QPoint(0, 0)));
    sendMouse(layer, QEvent::MouseButtonPress, grip, Qt::LeftButton);
    QPointF pointer = grip;
    for (int move = 0; move < moves; ++move) {
        pointer += (move / 50) % 2 == 0 ? QPointF(3, 2) : QPointF(-3, -2);
        QElapsedTimer clock;
        clock.start();
        const double cpu = threadCpuMs();
        sendMouse(layer, QEvent::MouseMove, pointer, Qt::LeftButton);
        moveSteps.push_back(elapsedMs(clock));
        moveCpu.push_back(threadCpuMs() - cpu);
        // A move repaints nothing: the server moves the windows. The next one comes at a
        // mouse's report rate.
        untilElapsed(clock, moveIntervalMs);
    }
    sendMouse(layer, QEvent::MouseButtonRelease, pointer, Qt::NoButton);
    const std::vector<double> moveLayouts = std::exchange(chromeLayouts, {});
    QCoreApplication::processEvents();

    // Zoom: about a point left of and above the centre, which stays put on the screen.
    const QRectF start = panel.frame();
    const double startScale = session.scale();
    const QPointF anchor =
        screens.toQt(QPointF(start.left() + start.width() * 0.4, start.top() + start.height() * 0.6));
    // A notch's factor, e^0.1; smoke mode takes four at a time to reach the limit in a few
    // steps, each below it painting a window of up to 12000 pixels a side.
    const int steps = benchSize(200, 12);
    const int pixels = benchSize(10, 40);
    std::vector<double> zoomSteps, zoomCpu, croppedSteps, paintedSteps;
    double direction = 1;
    int atLimit = 0;
    double firstStep = 0;
    for (int step = 0; step < steps; ++step) {
        if (direction > 0 && session.scale() >= StickerSessionController::maximumScale - 1e-6)
            direction = -1;
        else if (direction < 0 && session.scale() <= startScale + 1e-6)
            direction = 1;
        QWheelEvent wheel(layer->mapFromGlobal(anchor), anchor, QPoint(0, int(pixels * direction)),
                          QPoint(0, int(120 * direction)), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false, Qt::MouseEventSynthesizedBySystem);
        const PaintWatch paint(picture);
        QElapsedTimer clock;
        clock.start();
        const double cpu = threadCpuMs();
        QCoreApplication::sendEvent(layer, &wheel);
        const double handled = elapsedMs(clock);
        if (step == 0) {
            // The read-out's window shows for the first time: apart, as a sticker's first zoom.
            firstStep = handled;
            settle(clock, paint);
            continue;
        }
        zoomSteps.push_back(handled);
        zoomCpu.push_back(threadCpuMs() - cpu);
        if (session.viewportUnitRect()) {
            croppedSteps.push_back(handled);
            ++atLimit;
        }
        paintedSteps.push_back(settle(clock, paint));
    }
    const std::vector<double> zoomLayouts = std::exchange(chromeLayouts, {});

    std::printf(
        "bench sticker-zoom-steps: median %.3f ms, worst %.3f ms per step (p95 %.3f ms; main thread %s; "
        "the first %.3f ms, then %zu steps, %d past the 12000-px limit: %s; chrome layout per frame change "
        "%s over %zu; "
        "to the painted frame median %.1f ms, worst %.1f ms; goal at most 2 ms)\n",
        percentile(zoomSteps, 0.5), percentile(zoomSteps, 1.0), percentile(zoomSteps, 0.95),
        spread(zoomCpu).c_str(), firstStep, zoomSteps.size(), atLimit, spread(croppedSteps).c_str(),
        spread(zoomLayouts).c_str(), zoomLayouts.size(), percentile(paintedSteps, 0.5),
        percentile(paintedSteps, 1.0));
    std::printf(
        "bench sticker-chrome-move: median %.3f ms, worst %.3f ms per move (p95 %.3f ms; main thread %s; "
        "%zu moves of a drag, the sticker and its chrome; chrome layout alone %s over %zu; goal at most "
        "2 ms)\n",
        percentile(moveSteps, 0.5), percentile(moveSteps, 1.0), percentile(moveSteps, 0.95),
        spread(moveCpu).c_str(), moveSteps.size(), spread(moveLayouts).c_str(), moveLayouts.size());
    if (atLimit == 0 || moveLayouts.empty() || zoomLayouts.empty()) {
        std::fprintf(stderr,
                     "bench_sticker_zoom_steps: no step passed the limit, or the chrome never followed\n");
        return 1;
    }
    manager.closeSticker(id);
    StickerBench::dropClosed();
    return 0;
}
