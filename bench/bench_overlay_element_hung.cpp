// The region overlay's element mode (Ctrl held) over another program (a Qt window of
// buttons on the accessibility bus of a private session bus, private Xvfb), with the
// pointer moved through XTEST every 8 ms: the longest turn of the GUI thread while the
// program answers, then while it is stopped (SIGSTOP) and answers nothing at all. The
// overlay never waits on the program: both stay under a frame.
#include "../tests/support/PrivateXServer.h"
#include "BenchSmoke.h"
#include "GuiStallWatch.h"
#include "PrivateSessionBus.h"
#include "capture/screenshot/OverlayElementMode.h"
#include "capture/screenshot/RegionScreenshotController.h"
#include "capture/screenshot/RegionScreenshotPresenter.h"
#include "capture/screenshot/ScreenshotOverlayView.h"
#include "platform/Platform.h"
#include "platform/PlatformServices.h"
#include "platform/loader/PlatformLoader.h"
#include "screen/CaptureChromeRegistry.h"
#include "screen/ElementDetector.h"
#include "screen/SystemDisplayCapturer.h"
#include "shared/settings/LiveAppSettings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <sys/prctl.h>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

namespace {

const QRect helperFrame(200, 150, 600, 400);

int runHelper(int argc, char** argv) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    QApplication app(argc, argv);
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.setGeometry(helperFrame);
    for (int i = 0; i < 40; ++i) {
        auto* button = new QPushButton(QStringLiteral("Button %1").arg(i), &window);
        button->setGeometry(10 + (i % 5) * 115, 10 + (i / 5) * 45, 110, 40);
    }
    window.show();
    QTimer::singleShot(300, [] {
        std::puts("ready");
        std::fflush(stdout);
    });
    return app.exec();
}

// Moves the pointer and holds Ctrl from a client of its own, as a mouse and keyboard would.
class Input {
public:
    Input() {
        c_ = xcb_connect(nullptr, nullptr);
        symbols_ = xcb_key_symbols_alloc(c_);
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    }
    ~Input() {
        xcb_key_symbols_free(symbols_);
        xcb_disconnect(c_);
    }
    void control(bool down) {
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols_, 0xffe3);
        if (codes)
            xcb_test_fake_input(c_, down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, codes[0], XCB_CURRENT_TIME, root_,
                                0, 0, 0);
        free(codes);
        xcb_flush(c_);
    }
    void moveTo(QPoint p) {
        xcb_test_fake_input(c_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_, int16_t(p.x()), int16_t(p.y()),
                            0);
        xcb_flush(c_);
    }

private:
    xcb_connection_t* c_ = nullptr;
    xcb_key_symbols_t* symbols_ = nullptr;
    xcb_window_t root_ = 0;
};

void runFor(int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

struct Turns {
    double longest = 0;
    double busiest = 0;
};

// Moves the pointer over the buttons every 8 ms for the given time, the loop turning.
Turns moveOverButtons(Input& input, int milliseconds) {
    GuiStallWatch watch;
    int step = 0;
    QTimer mover;
    mover.setInterval(8);
    QObject::connect(&mover, &QTimer::timeout, [&] {
        ++step;
        const int column = step % 5;
        const int row = (step / 5) % 8;
        input.moveTo(helperFrame.topLeft() + QPoint(20 + column * 115 + (step % 7) * 9, 20 + row * 45));
    });
    watch.start();
    mover.start();
    runFor(milliseconds);
    mover.stop();
    watch.stop();
    return {watch.longest(), watch.busiest()};
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && qstrcmp(argv[1], "--helper") == 0)
        return runHelper(argc, argv);
    PrivateXServer server("1280x800x24");
    if (!server.isRunning()) {
        std::fputs("bench_overlay_element_hung: could not start Xvfb\n", stderr);
        return 1;
    }
    const std::optional<qint64> bus = startPrivateSessionBus();
    if (!bus) {
        std::fputs("bench_overlay_element_hung: no dbus-daemon\n", stderr);
        return 1;
    }
    const qint64 dbusPid = *bus;
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    qputenv("QT_QPA_PLATFORM", "xcb");

    int status = 1;
    {
        QApplication app(argc, argv);
        PlatformLoader::Options quiet;
        quiet.logChoices = false;
        Platform::Installation installation(PlatformLoader::load(PlatformLoader::linuxSet, quiet));

        QProcess helper;
        helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        helper.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--helper")});
        if (!helper.waitForStarted() || !helper.waitForReadyRead(15000)) {
            std::fputs("bench_overlay_element_hung: the helper did not start\n", stderr);
            ::kill(pid_t(dbusPid), SIGTERM);
            return 1;
        }
        // The helper's tree is built before the overlay opens.
        AccessibilityTree& tree = Platform::accessibilityTree();
        const qint64 pid = helper.processId();
        ElementDetector::enableAccessibility(tree, pid);
        const QPointF button(helperFrame.x() + 10 + 2 * 115 + 55, helperFrame.y() + 10 + 2 * 45 + 20);
        QElapsedTimer wait;
        wait.start();
        while (ElementDetector::elementChain(tree, button, pid, 16).size() < 2 && wait.elapsed() < 20000)
            QThread::msleep(100);

        LiveAppSettings settings{AppSettings{}};
        CaptureChromeRegistry chrome;
        const CaptureContext context{Platform::services(), settings, Platform::scheduler(), chrome};
        RegionScreenshotController regions(
            context,
            std::make_unique<SystemDisplayCapturer>(Platform::captureDisplays(), Platform::windowServer()));
        Input input;
        input.moveTo(helperFrame.topLeft() + QPoint(300, 200));
        regions.start(ScreenshotOverlayMode::annotate);
        runFor(800);
        const QList<ScreenshotOverlayView*> views = regions.presenter().overlaysByDisplay().values();
        if (views.isEmpty()) {
            std::fputs("bench_overlay_element_hung: the overlay did not open\n", stderr);
            ::kill(pid_t(dbusPid), SIGTERM);
            return 1;
        }
        input.control(true);
        runFor(300);
        const int moving = benchSize(2000, 400);
        const Turns answering = moveOverButtons(input, moving);
        const bool offered = views.first()->elements().elementModeActive() &&
                             views.first()->elements().chosenElementRect().has_value();

        ::kill(pid_t(pid), SIGSTOP);
        const Turns stopped = moveOverButtons(input, moving);
        ::kill(pid_t(pid), SIGCONT);
        input.control(false);
        runFor(50);
        regions.presenter().dismiss();
        runFor(100);

        std::printf("bench overlay-element-hung: longest GUI-thread turn %.1f ms over a stopped program, "
                    "%.1f ms over an answering one (busiest turn %.1f ms cpu; one messaging timeout is "
                    "%.0f ms)%s\n",
                    stopped.longest, answering.longest, std::max(stopped.busiest, answering.busiest),
                    ElementDetector::chainTimeoutSeconds * 1000,
                    stopped.longest > GuiStallWatch::frameMs ? " OVER 16 ms" : "");
        if (!offered)
            std::puts("bench overlay-element-hung: no element was offered while the program answered");
        std::fflush(stdout);
        status = offered ? 0 : 1;
        helper.kill();
        helper.waitForFinished(5000);
    }
    ::kill(pid_t(dbusPid), SIGTERM);
    return status;
}
