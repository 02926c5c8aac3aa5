// Live ink on a private 1280x800 Xvfb under xcompmgr: a pen drag of 200 steps sent through
// XTEST, each step timed from the motion to its ink showing in the root window's pixels,
// read by a client of its own. Ours: presentation mode drawing on one surface, in this
// process; the reference: gromit-mpx, drawing with its default red pen, in the same run.
#include "../tests/support/PrivateXServer.h"
#include "BenchSmoke.h"
#include "BenchWindowTiming.h"
#include "platform/NotificationCenter.h"
#include "platform/Platform.h"
#include "platform/PlatformServices.h"
#include "platform/loader/PlatformLoader.h"
#include "presentation/PresentationController.h"
#include "screen/CaptureChromeRegistry.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int grey = 128;
constexpr int stepPixels = 3;

xcb_window_t rootOf(xcb_connection_t* c) {
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

void paintRoot(xcb_connection_t* c) {
    const uint32_t values[] = {uint32_t(grey << 16 | grey << 8 | grey)};
    xcb_change_window_attributes(c, rootOf(c), XCB_CW_BACK_PIXEL, values);
    xcb_clear_area(c, 0, rootOf(c), 0, 0, 0, 0);
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

bool compositing(xcb_connection_t* c) {
    auto* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 13, "_NET_WM_CM_S0"), nullptr);
    if (!atom)
        return false;
    auto* owner = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom->atom), nullptr);
    const bool owned = owner && owner->owner != XCB_NONE;
    free(owner);
    free(atom);
    return owned;
}

// Whether the root pixel shows red ink (ours and gromit-mpx's red both pass; the grey
// root does not).
bool inkAt(xcb_connection_t* c, QPoint at) {
    auto* reply = xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, rootOf(c), int16_t(at.x()), int16_t(at.y()), 1, 1, ~0u),
        nullptr);
    bool ink = false;
    if (reply && xcb_get_image_data_length(reply) >= 4) {
        const uint8_t* bgra = xcb_get_image_data(reply);
        ink = bgra[2] > 150 && bgra[1] < 110 && bgra[0] < 110;
    }
    free(reply);
    return ink;
}

void fake(xcb_connection_t* c, uint8_t type, uint8_t detail, QPoint at = {}) {
    xcb_test_fake_input(c, type, detail, XCB_CURRENT_TIME, rootOf(c), int16_t(at.x()), int16_t(at.y()), 0);
    xcb_flush(c);
}

// A pen drag from `from`, `steps` steps to the right, while the main loop runs: each step's
// milliseconds until the root shows ink at the pointer (steps that never show are left out).
std::vector<double> dragLatencies(QPoint from, int steps) {
    std::vector<double> latencies;
    std::atomic<bool> done{false};
    std::thread driver([&] {
        xcb_connection_t* input = xcb_connect(nullptr, nullptr);
        xcb_connection_t* watch = xcb_connect(nullptr, nullptr);
        fake(input, XCB_MOTION_NOTIFY, 0, from);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        fake(input, XCB_BUTTON_PRESS, 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        for (int step = 1; step <= steps; ++step) {
            const QPoint at = from + QPoint(step * stepPixels, 0);
            const Clock::time_point start = Clock::now();
            fake(input, XCB_MOTION_NOTIFY, 0, at);
            while (Clock::now() - start < std::chrono::milliseconds(500)) {
                if (inkAt(watch, at)) {
                    latencies.push_back(
                        std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                    break;
                }
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
        }
        fake(input, XCB_BUTTON_RELEASE, 1);
        free(xcb_get_input_focus_reply(input, xcb_get_input_focus(input), nullptr));
        xcb_disconnect(watch);
        xcb_disconnect(input);
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    driver.join();
    return latencies;
}

void report(const char* side, const std::vector<double>& latencies, int steps) {
    if (latencies.empty())
        std::printf("bench live-ink-latency: %s showed no ink\n", side);
    else if (int(latencies.size()) < steps)
        std::printf("bench live-ink-latency: %s showed %zu of %d steps\n", side, latencies.size(), steps);
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
        ::setenv(name, home.path().toLocal8Bit().constData(), 1);
    // gromit-mpx starts without its introduction.
    QFile ini(home.filePath(QStringLiteral("gromit-mpx.ini")));
    if (ini.open(QIODevice::WriteOnly))
        ini.write("[General]\nShowIntroOnStartup=false\n");
    ini.close();
    PrivateXServer server("1280x800x24");
    if (!server.isRunning()) {
        std::fputs("bench_live_ink_latency: could not start Xvfb\n", stderr);
        return 1;
    }
    xcb_connection_t* probe = xcb_connect(nullptr, nullptr);
    paintRoot(probe);
    QProcess compositor;
    compositor.start(QStringLiteral("xcompmgr"), {});
    const Clock::time_point waitFrom = Clock::now();
    while (!compositing(probe) && Clock::now() - waitFrom < std::chrono::seconds(5))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!compositing(probe)) {
        std::fputs("bench_live_ink_latency: xcompmgr did not start\n", stderr);
        return 1;
    }

    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    PlatformLoader::Options options;
    options.logChoices = false;
    const Platform::Installation platform(PlatformLoader::load(PlatformLoader::requestedSet(), options));
    PlatformServices& services = Platform::services();
    const int steps = benchSize(200, 20);

    std::vector<double> ours;
    {
        CaptureChromeRegistry chrome;
        NotificationCenter notifications;
        PresentationController presentation(
            {services.preferencesStore(), services.screens(), services.panelWindows(),
             services.windowFocusGrab(), services.scheduler(), notifications, services.globalKeyboardEvents(),
             services.globalPointerEvents(), services.generalClipboard(), services.secureInputFocus(),
             chrome});
        presentation.start(true);
        const Clock::time_point shown = Clock::now();
        while (Clock::now() - shown < std::chrono::milliseconds(500))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ours = dragLatencies(QPoint(300, 300), steps);
        presentation.stop();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    report("ours", ours, steps);

    std::vector<double> gromit;
    QProcess reference;
    if (!QStandardPaths::findExecutable(QStringLiteral("gromit-mpx")).isEmpty()) {
        reference.start(QStringLiteral("gromit-mpx"), {QStringLiteral("--active")});
        // Drawing once it is up: short strokes low on the screen until one shows.
        for (int attempt = 0; attempt < 20; ++attempt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            if (!dragLatencies(QPoint(100 + attempt * 40, 700), 4).empty())
                break;
        }
        gromit = dragLatencies(QPoint(300, 500), steps);
        report("gromit-mpx", gromit, steps);
        reference.terminate();
        reference.waitForFinished(3000);
    } else {
        std::puts("bench live-ink-latency: gromit-mpx is not installed");
    }
    compositor.terminate();
    compositor.waitForFinished(3000);
    xcb_disconnect(probe);

    if (ours.empty())
        return 1;
    const double ourMedian = percentile(ours, 0.5), ourP95 = percentile(ours, 0.95);
    if (gromit.empty()) {
        std::printf("bench live-ink-latency: %.2f ms median, %.2f ms p95 (goal p95 <= 16 ms)\n", ourMedian,
                    ourP95);
        return 0;
    }
    const double theirMedian = percentile(gromit, 0.5), theirP95 = percentile(gromit, 0.95);
    std::printf("bench live-ink-latency: ours %.2f ms, gromit-mpx %.2f ms, speed-up %.2fx "
                "(median of %zu and %zu steps; p95 %.2f vs %.2f ms; goal median no slower, p95 <= 16 ms)\n",
                ourMedian, theirMedian, theirMedian / ourMedian, ours.size(), gromit.size(), ourP95,
                theirP95);
    return 0;
}
