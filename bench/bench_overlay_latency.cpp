// From the region-capture hot key, pressed through XTEST, to the overlay being mapped
// with its dimmed frozen frame on the root of a private 1920x1080 Xvfb; against Qt's
// default way in the same process: QScreen::grabWindow on the hot key, then a bypass
// window that paints the grab dimmed. A second client watches the root's pixels.
// Also the overlay's first full paint: its view's first paint event from start to end,
// and the whole first frame (paint and flush to the server). The program then runs
// itself once more on a 3840x2160 server for the paint figures at that size.
#include "../tests/support/PrivateXServer.h"
#include "BenchSmoke.h"
#include "capture/screenshot/RegionScreenshotController.h"
#include "capture/screenshot/RegionScreenshotPresenter.h"
#include "platform/HotkeyRegistrar.h"
#include "platform/Platform.h"
#include "platform/PlatformServices.h"
#include "platform/loader/PlatformLoader.h"
#include "screen/CaptureChromeRegistry.h"
#include "screen/SystemDisplayCapturer.h"
#include "shared/settings/LiveAppSettings.h"

#include "capture/screenshot/OverlayWindow.h"
#include "capture/screenshot/ScreenshotOverlayView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <time.h>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int grey = 128;
// The overlay dims by 0.45: the watched pixel falls well below this once it shows.
constexpr int dimmedBelow = 100;
QPoint watched(960, 540);

// The screen a run measures on; a second run of the program is asked for another.
constexpr const char* screenVariable = "BRENZA_BENCH_OVERLAY_SCREEN";

void paintRoot(xcb_connection_t* c, const xcb_screen_t* screen) {
    const uint32_t values[] = {uint32_t(grey << 16 | grey << 8 | grey)};
    xcb_change_window_attributes(c, screen->root, XCB_CW_BACK_PIXEL, values);
    xcb_clear_area(c, 0, screen->root, 0, 0, 0, 0);
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

// The green channel of one root pixel, read by a client of its own.
int rootGreen(xcb_connection_t* c, xcb_window_t root) {
    xcb_get_image_reply_t* reply =
        xcb_get_image_reply(c,
                            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, int16_t(watched.x()),
                                          int16_t(watched.y()), 1, 1, ~0u),
                            nullptr);
    int green = -1;
    if (reply && xcb_get_image_data_length(reply) >= 4)
        green = xcb_get_image_data(reply)[1];
    free(reply);
    return green;
}

// Presses and releases Ctrl+Shift+2 from another client, as a keyboard would.
class HotKeyPresser {
public:
    HotKeyPresser() {
        c_ = xcb_connect(nullptr, nullptr);
        symbols_ = xcb_key_symbols_alloc(c_);
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    }
    ~HotKeyPresser() {
        xcb_key_symbols_free(symbols_);
        xcb_disconnect(c_);
    }
    void press() {
        const xcb_keysym_t keys[] = {0xffe3, 0xffe1, '2'};
        for (xcb_keysym_t key : keys)
            send(key, true);
        for (int i = 2; i >= 0; --i)
            send(keys[i], false);
        xcb_flush(c_);
    }

private:
    void send(xcb_keysym_t keysym, bool down) {
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols_, keysym);
        if (codes)
            xcb_test_fake_input(c_, down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, codes[0], XCB_CURRENT_TIME, root_,
                                0, 0, 0);
        free(codes);
    }
    xcb_connection_t* c_ = nullptr;
    xcb_key_symbols_t* symbols_ = nullptr;
    xcb_window_t root_ = 0;
};

// Qt's default way: a grab of the screen shown dimmed in a bypass window.
class DimmedShot final : public QWidget {
public:
    explicit DimmedShot(QPixmap shot)
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint |
                               Qt::WindowStaysOnTopHint),
          shot_(std::move(shot)) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setGeometry(QGuiApplication::primaryScreen()->geometry());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawPixmap(0, 0, shot_);
        painter.fillRect(rect(), QColor(0, 0, 0, int(0.45 * 255)));
    }

private:
    QPixmap shot_;
};

double threadCpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Times the first paint of an overlay view and the window event that carried it (paint and
// flush to the server), by delivering those events itself between two clock readings.
class FirstFrameProbe final : public QObject {
public:
    void watch(QWidget* view, QWindow* handle) {
        view_ = view;
        handle_ = handle;
        view->installEventFilter(this);
        handle->installEventFilter(this);
    }
    double paintMilliseconds = -1;
    double paintCpuMilliseconds = -1;
    double frameMilliseconds = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (watched == view_ && type == QEvent::Paint && paintMilliseconds < 0 && !inPaint_) {
            inPaint_ = true;
            QElapsedTimer clock;
            clock.start();
            const double cpuStart = threadCpuMilliseconds();
            QCoreApplication::sendEvent(watched, event);
            paintMilliseconds = double(clock.nsecsElapsed()) / 1e6;
            paintCpuMilliseconds = threadCpuMilliseconds() - cpuStart;
            inPaint_ = false;
            return true;
        }
        if (watched == handle_ && (type == QEvent::Expose || type == QEvent::UpdateRequest) &&
            frameMilliseconds < 0 && !inFrame_) {
            inFrame_ = true;
            const bool painted = paintMilliseconds >= 0;
            QElapsedTimer clock;
            clock.start();
            QCoreApplication::sendEvent(watched, event);
            if (!painted && paintMilliseconds >= 0)
                frameMilliseconds = double(clock.nsecsElapsed()) / 1e6;
            inFrame_ = false;
            return true;
        }
        return false;
    }

private:
    QWidget* view_ = nullptr;
    QWindow* handle_ = nullptr;
    bool inPaint_ = false;
    bool inFrame_ = false;
};

// Milliseconds from the hot key until the watched pixel satisfies `shown`, while the main
// loop runs; a second client watches.
template <typename Shown> double timeUntil(HotKeyPresser& presser, Shown shown) {
    std::atomic<bool> done{false};
    std::atomic<double> milliseconds{-1};
    const Clock::time_point start = Clock::now();
    std::thread watcher([&] {
        xcb_connection_t* c = xcb_connect(nullptr, nullptr);
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        while (Clock::now() - start < std::chrono::seconds(10)) {
            if (shown(rootGreen(c, root))) {
                milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        xcb_disconnect(c);
        done = true;
    });
    presser.press();
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    watcher.join();
    return milliseconds;
}

// Runs the loop until the pixel is plain grey again.
void waitUntilClear() {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const Clock::time_point start = Clock::now();
    while (rootGreen(c, root) < grey - 4 && Clock::now() - start < std::chrono::seconds(5))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    xcb_disconnect(c);
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    const QByteArray screen =
        qEnvironmentVariableIsSet(screenVariable) ? qgetenv(screenVariable) : QByteArray("1920x1080");
    const bool large = screen != "1920x1080";
    {
        const QList<QByteArray> sides = screen.split('x');
        if (sides.size() == 2)
            watched = QPoint(sides[0].toInt() / 2, sides[1].toInt() / 2);
    }
    PrivateXServer server((screen + "x24").toStdString());
    if (!server.isRunning()) {
        std::fputs("bench_overlay_latency: could not start Xvfb\n", stderr);
        return 1;
    }
    {
        xcb_connection_t* c = xcb_connect(nullptr, nullptr);
        paintRoot(c, xcb_setup_roots_iterator(xcb_get_setup(c)).data);
        xcb_disconnect(c);
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    PlatformLoader::Options quiet;
    quiet.logChoices = false;
    Platform::Installation installation(PlatformLoader::load(PlatformLoader::linuxSet, quiet));

    LiveAppSettings settings{AppSettings{}};
    CaptureChromeRegistry chrome;
    const CaptureContext context{Platform::services(), settings, Platform::scheduler(), chrome};
    RegionScreenshotController regions(context, std::make_unique<SystemDisplayCapturer>(
                                                    Platform::captureDisplays(), Platform::windowServer()));
    enum class Way { ours, qt };
    Way way = Way::ours;
    std::unique_ptr<DimmedShot> shot;
    HotkeyRegistrar& hotkeys = Platform::hotkeyRegistrar();
    std::unique_ptr<FirstFrameProbe> probe;
    hotkeys.installPressHandler([&](const HotkeyIdentifier&) {
        if (way == Way::ours) {
            probe = std::make_unique<FirstFrameProbe>();
            regions.start(ScreenshotOverlayMode::annotate);
            const QList<OverlayWindow*> windows = regions.presenter().windows();
            const QList<ScreenshotOverlayView*> views = regions.presenter().overlaysByDisplay().values();
            if (!windows.isEmpty() && !views.isEmpty() && windows.first()->windowHandle())
                probe->watch(views.first(), windows.first()->windowHandle());
        } else {
            shot = std::make_unique<DimmedShot>(QGuiApplication::primaryScreen()->grabWindow(0));
            shot->show();
        }
        return true;
    });
    // Ctrl+Shift+2: the ANSI "2" key with the command and shift bits.
    const auto registered = hotkeys.registerHotKey(0x13, 0x100 | 0x200, HotkeyIdentifier{0x62726e7a, 1});
    if (registered.status != HotkeyRegistrar::Status::registered) {
        std::fputs("bench_overlay_latency: the hot key could not be registered\n", stderr);
        return 1;
    }

    HotKeyPresser presser;
    const auto dimmed = [](int green) { return green >= 0 && green < dimmedBelow; };
    const int rounds = benchSize(11, 1);
    std::vector<double> ours, qt, paints, paintsCpu, frames;
    for (int round = 0; round < rounds + 1; ++round) {
        way = Way::ours;
        const double a = timeUntil(presser, dimmed);
        const double paint = probe ? probe->paintMilliseconds : -1;
        const double paintCpu = probe ? probe->paintCpuMilliseconds : -1;
        const double frame = probe ? probe->frameMilliseconds : -1;
        regions.presenter().dismiss();
        probe.reset();
        waitUntilClear();
        way = Way::qt;
        const double b = timeUntil(presser, dimmed);
        shot.reset();
        waitUntilClear();
        // The first round warms both ways up (fonts, shared memory, thread pools).
        if (round > 0 && a >= 0 && b >= 0) {
            ours.push_back(a);
            qt.push_back(b);
            if (paint >= 0 && frame >= 0) {
                paints.push_back(paint);
                paintsCpu.push_back(paintCpu);
                frames.push_back(frame);
            }
        }
    }
    if (ours.empty()) {
        std::fputs("bench_overlay_latency: the overlay never showed\n", stderr);
        return 1;
    }
    const double a = median(ours), b = median(qt);
    if (!large)
        std::printf("bench overlay-latency-%s: key to the first frame on screen: ours %.1f ms, "
                    "qt-grabwindow-dimmed %.1f ms, speed-up %.2fx\n",
                    screen.constData(), a, b, b / a);
    if (!paints.empty())
        std::printf("bench overlay-first-paint-%s: paint event %.1f ms (%.1f-%.1f over %zu), whole first "
                    "frame with its flush %.1f ms; the paint's own processor time %.1f ms\n",
                    screen.constData(), median(paints), *std::min_element(paints.begin(), paints.end()),
                    *std::max_element(paints.begin(), paints.end()), paints.size(), median(frames),
                    median(paintsCpu));
    else
        std::printf("bench overlay-first-paint-%s: not seen\n", screen.constData());
    std::fflush(stdout);
    hotkeys.unregisterHotKey(registered.reference);
    // The larger screen in a run of its own: one application, one server.
    if (!large && !benchSmoke() && !qEnvironmentVariableIsSet(screenVariable)) {
        QProcess other;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(screenVariable), QStringLiteral("3840x2160"));
        other.setProcessEnvironment(environment);
        other.setProcessChannelMode(QProcess::ForwardedChannels);
        other.start(QCoreApplication::applicationFilePath(), {});
        if (!other.waitForFinished(180000) || other.exitCode() != 0)
            return 1;
    }
    return 0;
}
