// The longest turns of the GUI thread on the paths that hand image work to a worker: a
// capture card's Edit on a capture known only by its PNG, a card's Pin of a shadowed
// capture (the plain capture, never encoded, is pinned), "annotate clipboard image" with
// a picture another program serves, Pin Clipboard of such a picture, and the pin of a
// finished recording, at 3840x2160. Each is timed from the action to the sticker (or the
// editor's sticker) being asked for, which is printed too; the sticker window itself is
// left out. Then the card's Edit carries on in the program's own editor sticker: its
// finish (Pin) is timed from the click to the result handed back, with the GUI thread's
// longest stall over it. One private Xvfb; the clipboard's owner is xclip, the movie is
// made by ffmpeg.
#include "../tests/app/CoordinatorTestSupport.h"
#include "../tests/support/PrivateXServer.h"
#include "BenchSmoke.h"
#include "GuiStallWatch.h"
#include "app/coordinator/CaptureCoordinator.h"
#include "app/coordinator/CaptureRoads.h"
#include "app/delegate/FeatureControllers.h"
#include "capture/card/CaptureCardController.h"
#include "capture/card/CaptureCardPanel.h"
#include "capture/card/CaptureCardPresenter.h"
#include "capture/card/CaptureCardView.h"
#include "capture/screenshot/ScreenshotDecoration.h"
#include "capture/screenshot/ScreenshotDropShadow.h"
#include "platform/Platform.h"
#include "platform/PlatformServices.h"
#include "platform/loader/PlatformLoader.h"
#include "shared/localization/LocalizationManager.h"
#include "shared/settings/AppSettings.h"
#include "stickers/window/StickerWindowController.h"
#include "stickers/window/StickerWindowManager.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// A picture that does not compress to nothing: a gradient under lines of text.
QImage desktopPicture(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, size.width(), size.height());
    sky.setColorAt(0, QColor(30, 60, 120));
    sky.setColorAt(1, QColor(200, 120, 60));
    painter.fillRect(image.rect(), sky);
    painter.setPen(Qt::white);
    // The card reads the text on a worker; in smoke mode there is none, so the run is short.
    for (int y = 20; y < size.height() && !benchSmoke(); y += 24)
        painter.drawText(10, y, QStringLiteral("The quick brown fox jumps over the lazy dog %1").arg(y));
    return image;
}

bool waitUntil(const std::function<bool()>& done, int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    return done();
}

struct Stalls {
    std::vector<double> longest;
    std::vector<double> busiest;
    // From the action to the sticker being asked for.
    std::vector<double> arrival;
};

void printArrival(const std::string& name, std::vector<double> arrivalMs, const char* until) {
    if (arrivalMs.empty())
        return;
    std::sort(arrivalMs.begin(), arrivalMs.end());
    std::printf("bench %s-%s: median %.1f ms, worst %.1f ms\n", name.c_str(), until,
                arrivalMs[arrivalMs.size() / 2], arrivalMs.back());
    std::fflush(stdout);
}

// One timed action: the watch runs from the call until `arrived` holds.
bool timed(GuiStallWatch& watch, Stalls& stalls, const std::function<void()>& action,
           const std::function<bool()>& arrived) {
    watch.start();
    action();
    watch.mark();
    if (!waitUntil(arrived, 60000))
        return false;
    stalls.arrival.push_back(watch.elapsed());
    stalls.longest.push_back(watch.stop());
    stalls.busiest.push_back(watch.busiest());
    return true;
}

int measure(QSize size, int runs) {
    PrivateXServer server("1920x1080x24");
    if (!server.isRunning()) {
        std::fprintf(stderr, "bench_capture_handoff_stall: could not start Xvfb\n");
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
    FakeSink sink;
    FeatureControllers controllers(Platform::services(), LocalizationManager::shared());
    const auto settings = [] { return AppSettings::defaultSettings(); };
    FakeSink::Recents recents(sink);
    // The program's own stickers, for the editor the card's Edit opens.
    const std::unique_ptr<StickerPinning> ownStickers =
        std::move(controllers.roadServices(recents, settings).stickers);
    auto* editorStickers = dynamic_cast<StickerWindowManager*>(ownStickers.get());
    if (!editorStickers) {
        std::fprintf(stderr,
                     "bench_capture_handoff_stall: the program's stickers are not its window manager\n");
        return 1;
    }
    CaptureRoadServices roads = controllers.roadServices(recents, settings);
    // The stickers only count what they are asked for: their windows are another path.
    QStringList stickerLog;
    auto made = std::make_unique<FakeStickers>(stickerLog);
    FakeStickers* stickers = made.get();
    roads.stickers = std::move(made);
    sink.fill(roads);
    RecordingControlling* recorder = roads.recorder;
    CaptureCoordinator coordinator(controllers.captureContext(), nullptr, settings,
                                   controllers.coordinatorServices(),
                                   FeatureControllers::captureRoads(std::move(roads)));
    coordinator.start();

    const QString sizeName = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
    const QImage picture = desktopPicture(size);
    const QString pngPath = home.filePath(QStringLiteral("Shot.png"));
    picture.save(pngPath, "PNG");
    QFile reading(pngPath);
    reading.open(QIODevice::ReadOnly);
    const QByteArray png = reading.readAll();
    const QString moviePath = home.filePath(QStringLiteral("Rec.mp4"));
    QProcess::execute(QStringLiteral("ffmpeg"),
                      {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"),
                       QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                       QStringLiteral("testsrc=size=%1:rate=30").arg(sizeName), QStringLiteral("-frames:v"),
                       QStringLiteral("3"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                       moviePath});
    if (!QFile::exists(moviePath)) {
        std::fprintf(stderr, "bench_capture_handoff_stall: ffmpeg made no movie\n");
        return 1;
    }

    // A shadowed capture, remembered with its plain self, for the card's Pin.
    ScreenshotDropShadow::setEnabled(true, Platform::services().preferencesStore());
    ScreenshotDecoration& decoration = *coordinator.roads().decoration;
    std::optional<CaptureResult> shadowed;
    bool decorated = false;
    decoration.decorate(decoration.captureOf(picture, AnnotationAction::copy, QRectF(0, 0, 1920, 1080), 2),
                        {}, [&](std::optional<CaptureResult> result) {
                            shadowed = std::move(result);
                            decorated = true;
                        });
    if (!waitUntil([&] { return decorated; }, 60000) || !shadowed) {
        std::fprintf(stderr, "bench_capture_handoff_stall: the capture got no shadow\n");
        return 1;
    }

    CaptureCardController& cards = controllers.captureCards();
    GuiStallWatch watch;
    Stalls edit, editFinish, cardPin, annotateClipboard, pinClipboard, pinRecording;
    for (int i = 0; i < runs; ++i) {
        // A card of a capture known by its PNG and file (a delivery without pixels).
        CaptureDelivery delivery;
        delivery.content = CaptureDelivery::Content::image(png);
        delivery.fileURL = QUrl::fromLocalFile(pngPath);
        coordinator.roads().cardPresenter->present(delivery);
        if (!waitUntil([&] { return !cards.panels().isEmpty() && cards.panels().back()->view(); }, 60000)) {
            std::fprintf(stderr, "bench_capture_handoff_stall: no card within 60 s\n");
            return 1;
        }
        const CaptureCardItem item = cards.panels().back()->view()->item();
        qsizetype edited = stickers->edited.size();
        if (!timed(
                watch, edit, [&] { item.onEdit(); }, [&] { return stickers->edited.size() > edited; }))
            return 1;
        // The editor the card asked for, and its finish: flattened to the result handed back.
        std::optional<AnnotationResult> editResult;
        editorStickers->annotate(stickers->edited.last(), nullptr, false,
                                 [&editResult](const AnnotationResult& result) { editResult = result; });
        const QList<StickerSnapshot> open = editorStickers->snapshots();
        StickerWindowController* editor =
            open.isEmpty() ? nullptr : editorStickers->controller(open.last().id);
        if (!editor || !editor->isEditing()) {
            std::fprintf(stderr, "bench_capture_handoff_stall: the editor sticker did not open\n");
            return 1;
        }
        if (!timed(
                watch, editFinish, [&] { editor->finishEditing(AnnotationAction::pin); },
                [&] { return editResult.has_value(); }) ||
            !editResult->isFinished()) {
            std::fprintf(stderr, "bench_capture_handoff_stall: the edit never finished\n");
            return 1;
        }
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        cards.dismiss(false);
        QCoreApplication::processEvents();

        // The card of the shadowed capture; its Pin pins the plain capture.
        CaptureDelivery shadowedDelivery;
        shadowedDelivery.content = CaptureDelivery::Content::image(png, shadowed->image);
        shadowedDelivery.fileURL = QUrl::fromLocalFile(pngPath);
        coordinator.roads().cardPresenter->present(shadowedDelivery);
        if (!waitUntil([&] { return !cards.panels().isEmpty() && cards.panels().back()->view(); }, 60000)) {
            std::fprintf(stderr,
                         "bench_capture_handoff_stall: no card of the shadowed capture within 60 s\n");
            return 1;
        }
        const CaptureCardItem shadowedItem = cards.panels().back()->view()->item();
        const qsizetype pinnedBefore = stickers->pins.size();
        if (!timed(
                watch, cardPin, [&] { shadowedItem.onPin(); },
                [&] { return stickers->pins.size() > pinnedBefore; })) {
            std::fprintf(stderr, "bench_capture_handoff_stall: the card's capture was never pinned\n");
            return 1;
        }
        QCoreApplication::processEvents();

        // Another program owns the clipboard and serves the PNG.
        QProcess::execute(
            QStringLiteral("sh"),
            {QStringLiteral("-c"),
             QStringLiteral("xclip -selection clipboard -t image/png -i '%1' >/dev/null 2>&1").arg(pngPath)});
        waitUntil([] { return false; }, 100);
        edited = stickers->edited.size();
        if (!timed(
                watch, annotateClipboard, [&] { coordinator.annotateClipboardImage(); },
                [&] { return stickers->edited.size() > edited; })) {
            std::fprintf(stderr, "bench_capture_handoff_stall: the clipboard's picture never opened\n");
            return 1;
        }
        qsizetype pinned = stickers->pins.size();
        if (!timed(
                watch, pinClipboard, [&] { coordinator.pinClipboard(); },
                [&] { return stickers->pins.size() > pinned; })) {
            std::fprintf(stderr, "bench_capture_handoff_stall: the clipboard's picture was never pinned\n");
            return 1;
        }
        pinned = stickers->pins.size();
        if (!timed(
                watch, pinRecording,
                [&] { recorder->onPinCapture(QUrl::fromLocalFile(moviePath), QRectF(0, 0, 960, 540)); },
                [&] { return stickers->pins.size() > pinned; })) {
            std::fprintf(stderr, "bench_capture_handoff_stall: the recording was never pinned\n");
            return 1;
        }
    }
    const std::string suffix = "-" + sizeName.toStdString();
    const std::pair<const char*, const Stalls*> paths[] = {{"card-edit", &edit},
                                                           {"card-edit-finish", &editFinish},
                                                           {"card-pin-shadowed", &cardPin},
                                                           {"annotate-clipboard-image", &annotateClipboard},
                                                           {"pin-clipboard", &pinClipboard},
                                                           {"pin-recording", &pinRecording}};
    for (const auto& [path, stalls] : paths) {
        printGuiStall(path + suffix, stalls->longest, stalls->busiest);
        printArrival(path + suffix, stalls->arrival, stalls == &editFinish ? "to-result" : "to-sticker");
    }
    return 0;
}

bool failed = false;

void handOffStalls(benchmark::State& state) {
    const QSize size = benchSize(QSize(3840, 2160), QSize(640, 360));
    const int runs = benchSize(5, 1);
    for (auto _ : state) {
        std::fflush(stdout);
        // A child of its own: the application connects to its own server.
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(measure(size, runs));
        int status = 0;
        ::waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            failed = true;
    }
}
BENCHMARK(handOffStalls)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return failed ? 1 : 0;
}
