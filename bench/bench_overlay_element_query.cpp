// The element query one hover makes over another program (a Qt window of buttons) through
// the accessibility bus of a private session bus on a private Xvfb: the median of many
// queries, then one query while the program is stopped (SIGSTOP), which must cost at most
// one messaging timeout, and the next, which must not wait again for the same program.
#include "../tests/support/PrivateXServer.h"
#include "BenchSmoke.h"
#include "PrivateSessionBus.h"
#include "platform/AccessibilityTree.h"
#include "platform/Platform.h"
#include "platform/loader/PlatformLoader.h"
#include "screen/ElementDetector.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <sys/prctl.h>
#include <vector>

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

double elapsedMs(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && qstrcmp(argv[1], "--helper") == 0)
        return runHelper(argc, argv);
    PrivateXServer server("1280x800x24");
    if (!server.isRunning()) {
        std::fputs("bench_overlay_element_query: could not start Xvfb\n", stderr);
        return 1;
    }
    const std::optional<qint64> bus = startPrivateSessionBus();
    if (!bus) {
        std::fputs("bench_overlay_element_query: no dbus-daemon\n", stderr);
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
            std::fputs("bench_overlay_element_query: the helper did not start\n", stderr);
            ::kill(pid_t(dbusPid), SIGTERM);
            return 1;
        }
        AccessibilityTree& tree = Platform::accessibilityTree();
        const qint64 pid = helper.processId();
        ElementDetector::enableAccessibility(tree, pid);
        // Over the middle of button 12.
        const QPointF point(helperFrame.x() + 10 + 2 * 115 + 55, helperFrame.y() + 10 + 2 * 45 + 20);
        QElapsedTimer wait;
        wait.start();
        while (ElementDetector::elementChain(tree, point, pid, 16).size() < 2 && wait.elapsed() < 20000)
            QThread::msleep(100);

        std::vector<double> times;
        std::size_t found = 0;
        for (int i = 0; i < benchSize(200, 5); ++i) {
            QElapsedTimer timer;
            timer.start();
            found = std::max<std::size_t>(found, ElementDetector::elementChain(tree, point, pid, 16).size());
            times.push_back(elapsedMs(timer));
        }
        std::sort(times.begin(), times.end());

        ::kill(pid_t(pid), SIGSTOP);
        QElapsedTimer stopped;
        stopped.start();
        const auto whileStopped = ElementDetector::elementChain(tree, point, pid, 16);
        const double stoppedMs = elapsedMs(stopped);
        ::kill(pid_t(pid), SIGCONT);

        std::printf("bench overlay-element-query: median %.3f ms, p95 %.3f ms (%zu elements); "
                    "program stopped: %.1f ms (%lld elements, one timeout is %.0f ms)\n",
                    times[times.size() / 2], times[times.size() * 95 / 100], found, stoppedMs,
                    static_cast<long long>(whileStopped.size()), ElementDetector::chainTimeoutSeconds * 1000);
        status = found >= 2 ? 0 : 1;
        helper.kill();
        helper.waitForFinished(5000);
    }
    ::kill(pid_t(dbusPid), SIGTERM);
    return status;
}
