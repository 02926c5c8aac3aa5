// From the region-capture hot key to the overlay on the screen, seen from outside: the real
// program on a private 1920x1080 desktop with openbox, Ctrl+Shift+2 pressed through XTEST,
// and another client on the root's substructure events that notes the MapNotify of the
// program's full-screen override-redirect window. Ten presses with Escape between; the
// first one of the run is reported apart, since it pays for what the program had not yet
// loaded. `flameshot gui`, when installed, is timed the same way as the reference: from
// its start to the map of its full-screen window.
#include "BenchSmoke.h"
#include "DesktopBenchSupport.h"
#include "support/DesktopSession.h"
#include "support/XTestInput.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <poll.h>
#include <vector>
#include <xcb/xcb.h>

namespace {

using Clock = std::chrono::steady_clock;

std::vector<QString> lines;
bool failed = false;

void complain(const QString& why, DesktopSession* session = nullptr) {
    reportDesktopBenchFailure("bench_overlay_map", why, session);
    failed = true;
}

// A client of its own on the root's substructure: every window mapped on the root, with
// the moment its MapNotify arrived.
class MapWatcher {
public:
    MapWatcher() {
        c_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c_))
            return;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        root_ = screen->root;
        screenSize_ = {screen->width_in_pixels, screen->height_in_pixels};
        const uint32_t mask[] = {XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
        xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, mask);
        free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
    }
    ~MapWatcher() { xcb_disconnect(c_); }
    bool isConnected() const { return c_ && !xcb_connection_has_error(c_); }

    // Forgets what came before.
    void drain() {
        free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
        while (xcb_generic_event_t* event = xcb_poll_for_event(c_))
            free(event);
    }

    struct Mapped {
        xcb_window_t window = 0;
        Clock::time_point at;
    };
    // The first window the size of the screen mapped on the root within `timeout`; only
    // override-redirect ones when `overrideRedirectOnly`.
    std::optional<Mapped> waitForScreenSizedMap(std::chrono::milliseconds timeout,
                                                bool overrideRedirectOnly) {
        const Clock::time_point end = Clock::now() + timeout;
        while (xcb_generic_event_t* event = next(end)) {
            const Clock::time_point at = Clock::now();
            const bool map = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
            const auto* notify = reinterpret_cast<xcb_map_notify_event_t*>(event);
            const xcb_window_t window = notify->window;
            const bool overrideRedirect = notify->override_redirect;
            free(event);
            if (!map || (overrideRedirectOnly && !overrideRedirect))
                continue;
            // Asked after the moment is taken: the round trip is not the program's time.
            if (sizeOf(window) == screenSize_)
                return Mapped{window, at};
        }
        return std::nullopt;
    }

    // Whether `window` was unmapped or destroyed within `timeout`.
    bool waitForGone(xcb_window_t window, std::chrono::milliseconds timeout) {
        const Clock::time_point end = Clock::now() + timeout;
        while (xcb_generic_event_t* event = next(end)) {
            const uint8_t type = event->response_type & 0x7f;
            xcb_window_t gone = 0;
            if (type == XCB_UNMAP_NOTIFY)
                gone = reinterpret_cast<xcb_unmap_notify_event_t*>(event)->window;
            else if (type == XCB_DESTROY_NOTIFY)
                gone = reinterpret_cast<xcb_destroy_notify_event_t*>(event)->window;
            free(event);
            if (gone == window)
                return true;
        }
        return false;
    }

private:
    xcb_generic_event_t* next(Clock::time_point end) {
        while (true) {
            if (xcb_generic_event_t* event = xcb_poll_for_event(c_))
                return event;
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            if (left <= 0 || xcb_connection_has_error(c_))
                return nullptr;
            pollfd fd{xcb_get_file_descriptor(c_), POLLIN, 0};
            ::poll(&fd, 1, int(std::min<long long>(left, 50)));
        }
    }

    std::pair<int, int> sizeOf(xcb_window_t window) {
        xcb_get_geometry_reply_t* geometry =
            xcb_get_geometry_reply(c_, xcb_get_geometry(c_, window), nullptr);
        std::pair<int, int> size{-1, -1};
        if (geometry)
            size = {geometry->width, geometry->height};
        free(geometry);
        return size;
    }

    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = 0;
    std::pair<int, int> screenSize_{0, 0};
};

double millisecondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Lets the desktop settle between presses without holding the test's loop.
void pause(int milliseconds) {
    QTest::qWait(milliseconds);
}

struct Figures {
    double first = -1;
    std::vector<double> rest;
};

std::optional<Figures> measureProgram(DesktopSession& desktop, MapWatcher& watcher, int presses) {
    XTestInput& input = desktop.input();
    input.moveTo(QPoint(960, 540));
    Figures figures;
    for (int press = 0; press < presses; ++press) {
        watcher.drain();
        input.key(XTestInput::control, true);
        input.key(XTestInput::shift, true);
        const Clock::time_point pressed = Clock::now();
        input.key('2', true);
        input.key('2', false);
        input.key(XTestInput::shift, false);
        input.key(XTestInput::control, false);
        const auto mapped = watcher.waitForScreenSizedMap(std::chrono::seconds(10), true);
        if (!mapped) {
            complain(QStringLiteral("press %1: no overlay mapped within ten seconds").arg(press + 1),
                     &desktop);
            return std::nullopt;
        }
        const double milliseconds = millisecondsBetween(pressed, mapped->at);
        if (press == 0)
            figures.first = milliseconds;
        else
            figures.rest.push_back(milliseconds);
        // The overlay takes the keyboard once its frame is frozen; Escape ends the session.
        pause(400);
        input.tap(XTestInput::escape);
        if (!watcher.waitForGone(mapped->window, std::chrono::seconds(5))) {
            complain(QStringLiteral("press %1: Escape did not close the overlay").arg(press + 1), &desktop);
            return std::nullopt;
        }
        pause(400);
    }
    return figures;
}

// Milliseconds from `flameshot gui` starting to its full-screen window being mapped, for
// each of `runs` runs; empty when it did not show.
std::vector<double> measureFlameshot(DesktopSession& desktop, MapWatcher& watcher, const QString& flameshot,
                                     int runs) {
    std::vector<double> figures;
    QProcessEnvironment environment = desktop.environment();
    environment.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("x11"));
    for (int run = 0; run < runs; ++run) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        watcher.drain();
        const Clock::time_point started = Clock::now();
        process.start(flameshot, {QStringLiteral("gui")});
        // Any full-screen window: the peer may or may not bypass the window manager.
        const auto mapped = watcher.waitForScreenSizedMap(std::chrono::seconds(10), false);
        if (mapped) {
            figures.push_back(millisecondsBetween(started, mapped->at));
            pause(400);
            desktop.input().tap(XTestInput::escape);
            watcher.waitForGone(mapped->window, std::chrono::seconds(5));
        } else {
            std::fprintf(stderr, "bench_overlay_map: flameshot gui showed no full-screen window: %s\n",
                         process.readAll().right(2000).constData());
        }
        if (!process.waitForFinished(3000)) {
            process.kill();
            process.waitForFinished(3000);
        }
        if (!mapped)
            break;
        pause(400);
    }
    return figures;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

QString spread(const std::vector<double>& values) {
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    return QStringLiteral("median %1 ms (%2-%3 over %4)")
        .arg(median(values), 0, 'f', 1)
        .arg(*low, 0, 'f', 1)
        .arg(*high, 0, 'f', 1)
        .arg(values.size());
}

void measure(benchmark::State& state) {
    const QString name = QStringLiteral("overlay-map-1920x1080");
    const int presses = benchSize(10, 3);
    for (auto _ : state) {
        DesktopSession::Options options;
        options.screen = QStringLiteral("1920x1080x24");
        DesktopSession desktop(options);
        if (!desktop.isReady()) {
            complain(desktop.error());
            continue;
        }
        // Subscribed before the program starts: nothing it maps escapes the watcher.
        MapWatcher watcher;
        if (!watcher.isConnected()) {
            complain(QStringLiteral("cannot watch the root window"));
            continue;
        }
        // A fresh X server spends ~20 ms on the first key it ever handles, before any client
        // hears of it; a desktop in use has long paid that, so one key goes first.
        desktop.input().tap(XTestInput::shift);
        if (!desktop.startProgram(BRENZA_EXECUTABLE)) {
            complain(desktop.error(), &desktop);
            continue;
        }
        // As a person starts the program and reaches for the key a little later: the
        // program warms its capture path a second after launch.
        pause(2000);
        const std::optional<Figures> figures = measureProgram(desktop, watcher, presses);
        if (!figures)
            continue;
        lines.push_back(QStringLiteral("bench %1-first: %2 ms").arg(name).arg(figures->first, 0, 'f', 1));
        lines.push_back(QStringLiteral("bench %1: %2 after the first").arg(name, spread(figures->rest)));

        const QString flameshot = QStandardPaths::findExecutable(QStringLiteral("flameshot"));
        if (flameshot.isEmpty()) {
            lines.push_back(
                QStringLiteral("bench %1-flameshot: skipped (flameshot is not installed)").arg(name));
            continue;
        }
        const std::vector<double> reference = measureFlameshot(desktop, watcher, flameshot, benchSize(5, 1));
        if (reference.empty()) {
            lines.push_back(
                QStringLiteral("bench %1-flameshot: skipped (flameshot gui showed no window)").arg(name));
            continue;
        }
        lines.push_back(
            QStringLiteral("bench %1-flameshot: %2 from `flameshot gui`").arg(name, spread(reference)));
        std::vector<double> all = figures->rest;
        all.push_back(figures->first);
        lines.push_back(QStringLiteral("bench %1-vs-flameshot: %2x faster (medians)")
                            .arg(name)
                            .arg(median(reference) / median(all), 0, 'f', 1));
    }
}
BENCHMARK(measure)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const QString& line : lines)
        std::printf("%s\n", qPrintable(line));
    return failed ? 1 : 0;
}
