// A full-screen capture from the coordinator's entry to its delivery (the PNG on the
// clipboard and written into the capture folder), against `maim | xclip` putting the same
// screen of a private Xvfb on the clipboard, at 1920x1080 and 3840x2160. Then the capture
// card that follows the delivery: from the delivery to the card on screen and to the card
// offering the text recognised in the capture. The longest stall of the GUI thread is taken
// over each of the two spans. Each size runs in a child process of its own: the application
// connects to that size's server. Last, a tall automatic scrolling capture (674x21465, a
// long page of prose) given to the card: the time until the card offers its text, and the
// processor time the program still spends once the card has hidden.
#include "../tests/support/PrivateXServer.h"
#include "../tests/support/RootPicture.h"
#include "BenchSmoke.h"
#include "GuiStallWatch.h"
#include "ScrollingPageImage.h"
#include "app/coordinator/CaptureCoordinator.h"
#include "app/coordinator/CaptureRoads.h"
#include "app/delegate/FeatureControllers.h"
#include "capture/card/CaptureCardController.h"
#include "capture/card/CaptureCardPanel.h"
#include "capture/card/CaptureCardView.h"
#include "capture/output/CaptureRecents.h"
#include "platform/Platform.h"
#include "platform/PlatformServices.h"
#include "platform/loader/PlatformLoader.h"
#include "shared/localization/LocalizationManager.h"
#include "shared/settings/AppSettings.h"

#include "capture/card/CaptureCardPresenter.h"
#include "capture/output/CaptureDelivery.h"
#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

namespace {

// Something like a desktop on the root window: a gradient with light windows of text.
void paintRoot(const QSize& size) {
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, size.width(), size.height());
    sky.setColorAt(0, QColor(30, 60, 120));
    sky.setColorAt(1, QColor(200, 120, 60));
    painter.fillRect(image.rect(), sky);
    for (int i = 0; i < 4; ++i) {
        const QRect window(size.width() / 8 * (i + 1), size.height() / 10 * (i + 1), size.width() / 3,
                           size.height() / 3);
        painter.fillRect(window, QColor(245, 245, 245));
        painter.setPen(Qt::black);
        for (int line = 0; line < window.height() / 18 - 2; ++line)
            painter.drawText(window.left() + 10, window.top() + 30 + line * 18,
                             QStringLiteral("The quick brown fox jumps over the lazy dog %1").arg(line));
    }
    painter.end();
    RootPicture::paint(image);
}

// Counts the files delivered: each is recorded once it is in place, before its card.
class CountingRecents final : public CaptureRecents {
public:
    int recorded = 0;
    qsizetype bytes = 0;
    void record(const QUrl& file) override {
        ++recorded;
        bytes = QFileInfo(file.toLocalFile()).size();
    }
};

double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Runs in the child: one server, one application, ours and the reference alternately.
int measure(const QSize& size, int runs) {
    PrivateXServer server(std::to_string(size.width()) + "x" + std::to_string(size.height()) + "x24");
    if (!server.isRunning()) {
        std::fprintf(stderr, "bench_capture_fullscreen_clipboard: could not start Xvfb\n");
        return 1;
    }
    QTemporaryDir home;
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
        qputenv(name, home.path().toUtf8());
    qputenv("QT_QPA_PLATFORM", "xcb");
    int argc = 1;
    char name[] = "bench";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    paintRoot(size);
    const Platform::Installation installation(PlatformLoader::load(PlatformLoader::linuxSet));
    CountingRecents recents;
    // The program's collaborators, made as the composition root makes them.
    FeatureControllers controllers(Platform::services(), LocalizationManager::shared());
    const auto settings = [] { return AppSettings::defaultSettings(); };
    CaptureCoordinator coordinator(
        controllers.captureContext(), nullptr, settings, controllers.coordinatorServices(),
        FeatureControllers::captureRoads(controllers.roadServices(recents, settings)));
    // Started, the coordinator shows a card for each delivery.
    coordinator.start();
    const int& delivered = recents.recorded;
    const qsizetype& bytes = recents.bytes;

    CaptureCardController& cards = controllers.captureCards();
    // The card of the newest capture offers its text.
    const auto cardText = [&cards]() -> std::optional<bool> {
        const QList<CaptureCardPanel*> panels = cards.panels();
        if (panels.isEmpty() || !panels.back()->view())
            return std::nullopt;
        return bool(panels.back()->view()->item().onCopyText);
    };

    std::vector<double> ours, theirs, stalls, busiest;
    std::vector<double> cardShownMs, cardTextMs, cardStalls, cardBusiest;
    GuiStallWatch watch;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        const int before = delivered;
        watch.start();
        coordinator.captureFullScreen(0);
        watch.mark();
        while (delivered == before && clock.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (delivered == before) {
            std::fprintf(stderr, "bench_capture_fullscreen_clipboard: no delivery within 20 s\n");
            return 1;
        }
        ours.push_back(double(clock.nsecsElapsed()) / 1e6);
        stalls.push_back(watch.stop());
        busiest.push_back(watch.busiest());

        // The card: its picture made, shown, and the capture's text recognised for it, until
        // the text is offered or the card has hidden itself (its countdown may end first on
        // a loaded machine).
        clock.restart();
        watch.start();
        std::optional<double> shown;
        std::optional<bool> text;
        while (clock.elapsed() < 60000) {
            text = cardText();
            if (text && !shown)
                shown = double(clock.nsecsElapsed()) / 1e6;
            if ((text && *text) || (!text && shown))
                break;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        if (!shown) {
            std::fprintf(stderr, "bench_capture_fullscreen_clipboard: no card within 60 s\n");
            return 1;
        }
        if (text && *text)
            cardTextMs.push_back(double(clock.nsecsElapsed()) / 1e6);
        cardShownMs.push_back(*shown);
        cardStalls.push_back(watch.stop());
        cardBusiest.push_back(watch.busiest());
        cards.dismiss(false);
        QCoreApplication::processEvents();

        clock.restart();
        QProcess::execute(
            QStringLiteral("sh"),
            {QStringLiteral("-c"), QStringLiteral("maim | xclip -selection clipboard -t image/png")});
        theirs.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    const double oursMs = median(ours), theirsMs = median(theirs);
    std::printf(
        "bench capture-fullscreen-to-clipboard-%dx%d: ours %.1f ms, maim-xclip %.1f ms, speed-up %.2fx, "
        "size %lld bytes\n",
        size.width(), size.height(), oursMs, theirsMs, theirsMs / oursMs, qint64(bytes));
    const std::string sizeName = std::to_string(size.width()) + "x" + std::to_string(size.height());
    printGuiStall("capture-fullscreen-to-clipboard-" + sizeName, stalls, busiest);
    std::printf("bench capture-card-open-ocr-%s: card shown %.1f ms, text offered %s after the delivery "
                "(%zu of %zu cards before they hid)\n",
                sizeName.c_str(), median(cardShownMs),
                cardTextMs.empty() ? "never" : qPrintable(QString::asprintf("%.1f ms", median(cardTextMs))),
                cardTextMs.size(), cardShownMs.size());
    printGuiStall("capture-card-open-ocr-" + sizeName, cardStalls, cardBusiest);
    return 0;
}

// The process's processor time so far, all threads, in milliseconds.
double processMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Runs in the child: the card of a tall scrolling capture, until it offers its text or hides
// after its countdown; then the card goes and the work left is watched.
int measureTall(const QSize& size) {
    PrivateXServer server("1920x1080x24");
    if (!server.isRunning()) {
        std::fprintf(stderr, "bench_capture_fullscreen_clipboard: could not start Xvfb\n");
        return 1;
    }
    QTemporaryDir home;
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
        qputenv(name, home.path().toUtf8());
    qputenv("QT_QPA_PLATFORM", "xcb");
    int argc = 1;
    char name[] = "bench";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    const Platform::Installation installation(PlatformLoader::load(PlatformLoader::linuxSet));
    CountingRecents recents;
    FeatureControllers controllers(Platform::services(), LocalizationManager::shared());
    const auto settings = [] { return AppSettings::defaultSettings(); };
    CaptureCoordinator coordinator(
        controllers.captureContext(), nullptr, settings, controllers.coordinatorServices(),
        FeatureControllers::captureRoads(controllers.roadServices(recents, settings)));
    coordinator.start();
    CaptureCardController& cards = controllers.captureCards();

    const QImage picture = scrollingCapture(size);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG", 90);
    CaptureDelivery delivery;
    delivery.content = CaptureDelivery::Content::image(png);
    delivery.content.pixels = picture;

    QElapsedTimer clock;
    clock.start();
    coordinator.roads().cardPresenter->present(delivery);
    std::optional<double> offered;
    bool shown = false;
    while (clock.elapsed() < 600000) {
        const QList<CaptureCardPanel*> panels = cards.panels();
        const bool up = !panels.isEmpty() && panels.back()->view();
        shown = shown || up;
        if (up && panels.back()->view()->item().onCopyText) {
            offered = double(clock.nsecsElapsed()) / 1e6;
            break;
        }
        if (shown && !up)
            break;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    if (!shown) {
        std::fprintf(stderr, "bench_capture_fullscreen_clipboard: no card for the scrolling capture\n");
        return 1;
    }
    // The card goes; what it started should go with it.
    cards.dismiss(false);
    QCoreApplication::processEvents();
    QElapsedTimer after;
    after.start();
    const double cpuAtHide = processMs();
    double quietAtMs = -1;
    double lastCpu = cpuAtHide;
    while (after.elapsed() < 2000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(50);
        const double now = processMs();
        // Quiet: under a tenth of one core over the last step.
        if (quietAtMs < 0 && now - lastCpu < 10)
            quietAtMs = double(after.nsecsElapsed()) / 1e6;
        if (now - lastCpu >= 10)
            quietAtMs = -1;
        lastCpu = now;
    }
    const double leftMs = processMs() - cpuAtHide;
    std::printf("bench card-ocr-scrolling-%dx%d: text offered %s after the delivery; after the card hid, "
                "%.0f ms of processor time over 2 s, quiet %s\n",
                size.width(), size.height(),
                offered ? qPrintable(QString::asprintf("%.1f ms", *offered)) : "never", leftMs,
                quietAtMs >= 0 ? qPrintable(QString::asprintf("after %.0f ms", quietAtMs)) : "never");
    // The child ends with _exit, which flushes nothing.
    std::fflush(stdout);
    return 0;
}

bool failed = false;

void fullScreenToClipboard(benchmark::State& state) {
    const std::vector<std::pair<QSize, int>> sizes =
        benchSmoke() ? std::vector<std::pair<QSize, int>>{{QSize(640, 480), 1}}
                     : std::vector<std::pair<QSize, int>>{{QSize(1920, 1080), 7}, {QSize(3840, 2160), 5}};
    for (auto _ : state) {
        for (const auto& [size, runs] : sizes) {
            std::fflush(stdout);
            const pid_t child = ::fork();
            if (child == 0)
                ::_exit(measure(size, runs));
            int status = 0;
            ::waitpid(child, &status, 0);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
                failed = true;
        }
        std::fflush(stdout);
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(measureTall(benchSize(QSize(674, 21465), QSize(674, 3600))));
        int status = 0;
        ::waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            failed = true;
    }
}
BENCHMARK(fullScreenToClipboard)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return failed ? 1 : 0;
}
