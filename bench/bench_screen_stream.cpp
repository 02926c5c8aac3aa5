// Screen-stream frames of a 1920x1080 display at 60 per second: the time from a frame's
// grab request to its hand-over (MIT-SHM grab and the padding byte made opaque), plainly and
// with one of our hidden windows over the rectangle (composed from window pixmaps), with one
// over the whole display and only the wallpaper beneath it, and the ticks that were lost or
// skipped on the way.
#include "BenchSmoke.h"
#include "BenchXServer.h"
#include "platform/linux/XcbCaptureDisplays.h"
#include "platform/linux/XcbScreenStreams.h"

#include <QGuiApplication>
#include <QMutex>
#include <QThread>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>
#include <xcb/xcb.h>

namespace {

// A window of one colour that the server paints itself, on a connection of its own.
class PlainWindow {
public:
    PlainWindow(const QRect& rect, quint32 rgb) : c_(xcb_connect(nullptr, nullptr)) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        id_ = xcb_generate_id(c_);
        const quint32 values[] = {rgb, 1};
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, id_, screen->root, int16_t(rect.x()), int16_t(rect.y()),
                          uint16_t(rect.width()), uint16_t(rect.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(c_, id_);
        free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
    }
    ~PlainWindow() { xcb_disconnect(c_); }
    PlainWindow(const PlainWindow&) = delete;
    PlainWindow& operator=(const PlainWindow&) = delete;
    quint32 id() const { return id_; }

private:
    xcb_connection_t* c_;
    xcb_window_t id_ = 0;
};

// Gives the root a background colour and paints it, as `xsetroot -solid` does.
void setRootBackground(quint32 rgb) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    xcb_change_window_attributes(c, screen->root, XCB_CW_BACK_PIXEL, &rgb);
    xcb_clear_area(c, 0, screen->root, 0, 0, 0, 0);
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    xcb_disconnect(c);
}

struct Run {
    std::vector<double> milliseconds;
    ScreenStream::Statistics statistics;
    qint64 expected = 0;
};

Run stream(quint32 display, int fps, double seconds, const QList<quint32>& hidden) {
    Run run;
    QMutex mutex;
    ScreenStream::Handlers handlers;
    handlers.onFrame = [&](ScreenFrame frame) {
        const double handedOver = mediaClockSeconds();
        if (!frame.complete)
            return;
        QMutexLocker lock(&mutex);
        run.milliseconds.push_back((handedOver - frame.time) * 1000);
    };
    XcbScreenStreams streams;
    auto opening = streams.start({{display, std::nullopt, std::nullopt}, fps, true}, handlers);
    if (!opening.stream) {
        std::fprintf(stderr, "bench_screen_stream: %s\n", qPrintable(opening.detail));
        return run;
    }
    opening.stream->setHiddenWindows(hidden);
    QThread::msleep(ulong(seconds * 1000));
    run.statistics = opening.stream->statistics();
    opening.stream->stop();
    run.expected = qint64(seconds * fps);
    return run;
}

double percentile(std::vector<double> values, double fraction) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[size_t(fraction * double(values.size() - 1))];
}

std::vector<QString> lines;
bool failed = false;

void measure(benchmark::State& state) {
    const QSize size = benchSmoke() ? QSize(640, 480) : QSize(1920, 1080);
    const int fps = 60;
    const double seconds = benchSize(5.0, 0.3);
    for (auto _ : state) {
        const QList<CaptureScreen> screens = XcbCaptureDisplays().screens();
        if (screens.isEmpty() || !screens.first().displayID) {
            std::fprintf(stderr, "bench_screen_stream: no display\n");
            failed = true;
            return;
        }
        const quint32 display = *screens.first().displayID;
        const QString name = QStringLiteral("%1x%2@%3").arg(size.width()).arg(size.height()).arg(fps);
        const auto report = [&](const QString& path, const Run& run) {
            if (run.milliseconds.empty()) {
                failed = true;
                return;
            }
            lines.push_back(QStringLiteral("bench screen-stream-%1-%2-p95: %3 ms")
                                .arg(path, name)
                                .arg(percentile(run.milliseconds, 0.95), 0, 'f', 2));
            lines.push_back(QStringLiteral("bench screen-stream-%1-%2-median: %3 ms")
                                .arg(path, name)
                                .arg(percentile(run.milliseconds, 0.5), 0, 'f', 2));
            lines.push_back(QStringLiteral("bench screen-stream-%1-%2-frames: %3 of %4 expected (%5 late, %6 "
                                           "skipped, %7 composed)")
                                .arg(path, name)
                                .arg(run.statistics.delivered)
                                .arg(run.expected)
                                .arg(run.statistics.late)
                                .arg(run.statistics.skippedWithoutFreeFrame)
                                .arg(run.statistics.composed));
        };
        {
            // A hidden window over the whole display with only the root's wallpaper beneath
            // it (a recording's full-screen overlay on a bare desktop): every frame is
            // composed over the wallpaper.
            setRootBackground(0x336699);
            PlainWindow overlay(QRect(QPoint(0, 0), size), 0xcc3333);
            report(QStringLiteral("composed-wallpaper"), stream(display, fps, seconds, {overlay.id()}));
        }
        PlainWindow desktop(QRect(QPoint(0, 0), size), 0x336699);
        // About the size of a recording's control bar, over the bottom of the display.
        PlainWindow chrome(QRect(size.width() / 2 - 200, size.height() - 120, 400, 60), 0xcc3333);
        for (const bool composed : {false, true})
            report(composed ? QStringLiteral("composed") : QStringLiteral("grab"),
                   stream(display, fps, seconds, composed ? QList<quint32>{chrome.id()} : QList<quint32>{}));
    }
}
BENCHMARK(measure)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    BenchXServer server(benchSmoke() ? "640x480x24" : "1920x1080x24");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const QString& line : lines)
        std::printf("%s\n", qPrintable(line));
    return failed ? 1 : 0;
}
