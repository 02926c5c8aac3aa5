// A region translation card over the real Linux services on an X server (a private Xvfb
// when DISPLAY is empty): from `present` of 640x160 of English to the card's window
// mapped, and to its first Spanish translation (Tesseract, then the warm Apertium
// session), after a first card has warmed both. Against it, the peer tools on the same
// image per run: `tesseract image - | apertium eng-spa`. Needs the apertium-eng-spa pair.
// Also the longest stall of the GUI thread from `present` to the first translation.
#include "BenchSmoke.h"
#include "BenchXServer.h"
#include "GuiStallWatch.h"
#include "platform/NotificationCenter.h"
#include "platform/Platform.h"
#include "platform/PlatformServices.h"
#include "platform/PreferencesStore.h"
#include "platform/loader/PlatformLoader.h"
#include "shared/build/BuildTarget.h"
#include "shared/localization/LocalizationManager.h"
#include "translation/TranslationSystem.h"
#include "translationcard/TranslationCardController.h"
#include "translationcard/TranslationResultModel.h"
#include "translationcard/TranslationResultPanel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

QImage englishRegion() {
    QImage image(QSize(640, 160), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(26);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(image.rect().adjusted(16, 12, -16, -12),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                     QStringLiteral("The meeting starts at nine o'clock. Please close the window "
                                    "before you leave the room."));
    return image;
}

// Calls back when the window it watches is exposed (mapped and shown on the screen).
class ExposeWatch : public QObject {
public:
    explicit ExposeWatch(std::function<void()> onExpose) : onExpose_(std::move(onExpose)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose)
            onExpose_();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> onExpose_;
};

struct Times {
    double mapped = 0;
    double translated = 0;
    double stall = 0;
    double busiest = 0;
};

struct Figures {
    std::vector<double> mapped;
    std::vector<double> translated;
    std::vector<double> peers;
    std::vector<double> stalls;
    std::vector<double> busiest;
};

std::vector<QString> lines;
bool failed = false;

void complain(const QString& why) {
    std::fprintf(stderr, "bench_translation_card: %s\n", qPrintable(why));
    failed = true;
}

// One card from `present` until both moments are seen; the card closes after.
std::optional<Times> presentOnce(TranslationCardController& controller, const QImage& image) {
    QElapsedTimer clock;
    clock.start();
    GuiStallWatch stalls;
    stalls.start();
    controller.present(image, QRectF(200, 300, image.width(), image.height()), {});
    stalls.mark();
    const QList<TranslationResultPanel*> panels = controller.panels();
    if (panels.isEmpty() || !panels.back()->windowHandle()) {
        complain(QStringLiteral("no card"));
        return std::nullopt;
    }
    TranslationResultPanel* panel = panels.back();
    QWindow* window = panel->windowHandle();
    std::optional<double> mapped;
    std::optional<double> translated;
    QEventLoop loop;
    const auto check = [&] {
        const double now = double(clock.nsecsElapsed()) / 1e6;
        if (!mapped && window->isExposed())
            mapped = now;
        if (!translated)
            for (const QString& draft : panel->model().drafts())
                if (!draft.trimmed().isEmpty())
                    translated = now;
        if (mapped && translated)
            loop.quit();
    };
    ExposeWatch watch(check);
    window->installEventFilter(&watch);
    const QMetaObject::Connection changes =
        QObject::connect(&panel->model(), &TranslationResultModel::changed, &loop, check);
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    check();
    if (!mapped || !translated)
        loop.exec();
    const double stall = stalls.stop();
    QObject::disconnect(changes);
    window->removeEventFilter(&watch);
    controller.dismissAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!mapped || !translated) {
        complain(mapped ? QStringLiteral("no translation within two minutes")
                        : QStringLiteral("the card was never mapped"));
        return std::nullopt;
    }
    return Times{*mapped, *translated, stall, stalls.busiest()};
}

std::optional<double> peerRun(const QString& imageFile) {
    QElapsedTimer clock;
    clock.start();
    QProcess shell;
    shell.start(QStringLiteral("sh"),
                {QStringLiteral("-c"), QStringLiteral("tesseract \"$1\" - 2>/dev/null | apertium eng-spa"),
                 QStringLiteral("sh"), imageFile});
    if (!shell.waitForFinished(120000) || shell.exitCode() != 0 ||
        shell.readAllStandardOutput().trimmed().isEmpty())
        return std::nullopt;
    return double(clock.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Setup {
    PlatformServices& services;
    NotificationCenter notifications;
    TranslationSystem system;
    TranslationCardController controller;

    explicit Setup(PlatformServices& platform)
        : services(platform),
          system(
              TranslationSystem::Services{
                  platform.preferencesStore(), platform.systemLocale(), platform.onDeviceTranslation(),
                  notifications, platform.dictionaryDatabases(),
                  [&platform]() -> SpeechSynthesis& { return platform.speechSynthesis(); },
                  platform.translationPackInstaller(), LocalizationManager::shared(), platform.screens()},
              BuildTarget::current()),
          controller(TranslationCardController::Services{
              TranslationCardServices::live(system, platform.scheduler(), {}),
              platform.panelWindows(),
              platform.screens(),
              platform.globalPointerEvents(),
              nullptr,
              {}}) {}
};

Setup* setup = nullptr;

void measure(benchmark::State& state) {
    const QImage image = englishRegion();
    QTemporaryDir folder;
    const QString imageFile = folder.filePath(QStringLiteral("region.png"));
    if (!image.save(imageFile)) {
        state.SkipWithError("the image could not be written");
        return;
    }
    if (!peerRun(imageFile)) {
        state.SkipWithError("tesseract or the apertium eng-spa pair is missing");
        return;
    }
    // The first card loads the recogniser and starts the Apertium session.
    if (!presentOnce(setup->controller, image)) {
        state.SkipWithError("the first card did not translate");
        return;
    }
    Figures figures;
    const int runs = benchSize(8, 1);
    for (auto _ : state) {
        for (int run = 0; run < runs; ++run) {
            const std::optional<Times> times = presentOnce(setup->controller, image);
            const std::optional<double> peer = peerRun(imageFile);
            if (!times || !peer) {
                state.SkipWithError("a run failed");
                return;
            }
            figures.mapped.push_back(times->mapped);
            figures.translated.push_back(times->translated);
            figures.peers.push_back(*peer);
            figures.stalls.push_back(times->stall);
            figures.busiest.push_back(times->busiest);
        }
    }
    lines.push_back(QStringLiteral("bench translation-card-mapped: %1 ms (median of %2, warm)")
                        .arg(median(figures.mapped), 0, 'f', 1)
                        .arg(figures.mapped.size()));
    lines.push_back(QStringLiteral("bench translation-card-first-translation: %1 ms")
                        .arg(median(figures.translated), 0, 'f', 1));
    lines.push_back(QStringLiteral("bench translation-card-peer-tesseract-apertium: %1 ms")
                        .arg(median(figures.peers), 0, 'f', 1));
    printGuiStall("translation-card-open-ocr", figures.stalls, figures.busiest);
}
BENCHMARK(measure)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    const BenchXServer server;
    QTemporaryDir home;
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
        qputenv(name, home.path().toUtf8());
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    const std::shared_ptr<PlatformServices> services = PlatformLoader::load(PlatformLoader::linuxSet);
    const Platform::Installation installation(services);
    services->preferencesStore().setString(QStringLiteral("translation.targetLanguage"),
                                           QStringLiteral("es"));
    services->preferencesStore().setString(QStringLiteral("translation.secondaryLanguage"),
                                           QStringLiteral("en"));
    {
        Setup made(*services);
        setup = &made;
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        setup = nullptr;
    }
    for (const QString& line : lines)
        std::printf("%s\n", qPrintable(line));
    return failed ? 1 : 0;
}
