// Opening the settings window with this product's pages: from `show` to its first frame
// painted and sent to the X server, for a new window and for a window hidden and shown
// again; and a section switch from the navigator's open to the new page's frame, a second after the
// window shows (as a person would click), in a process whose launch warm-up has run.
// Runs under the X server in DISPLAY, or starts a private Xvfb when there is none; the
// settings live in a temporary folder.
#include "BenchSmoke.h"
#include "BenchWindowTiming.h"
#include "BenchXServer.h"
#include "app/delegate/FeatureControllers.h"
#include "app/delegate/LaunchFeatures.h"
#include "app/settings/BrenzaSettingsRoot.h"
#include "app/settings/BrenzaSettingsWindowPresenter.h"
#include "app/settings/SettingsPages.h"
#include "platform/NotificationCenter.h"
#include "platform/Platform.h"
#include "platform/PlatformServices.h"
#include "platform/loader/PlatformLoader.h"
#include "screen/CaptureChromeRegistry.h"
#include "shared/presentation/PresentationControlling.h"
#include "shared/settings/SettingsStore.h"
#include "shared/settingsui/SettingsNavigator.h"
#include "shared/settingsui/SettingsStyle.h"
#include "shared/settingsui/SettingsWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
        ::setenv(name, (home.path() + QLatin1Char('/') + QLatin1String(name)).toLocal8Bit().constData(), 1);
    BenchXServer server;
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    PlatformLoader::Options options;
    options.logChoices = false;
    const Platform::Installation platform(PlatformLoader::load(PlatformLoader::requestedSet(), options));
    SettingsStore store(Platform::preferencesStore());
    CaptureChromeRegistry chrome;
    NotificationCenter notifications;
    const std::unique_ptr<PresentationControlling> presentation =
        FeatureControllers::standardPresentation(Platform::services(), chrome, notifications);

    // Wall-clock milliseconds and the main thread's processor milliseconds of each kind.
    struct Samples {
        std::vector<double> wall, cpu;
        void add(double w, double c) {
            wall.push_back(w);
            cpu.push_back(c);
        }
    };
    // The application loads the window's faces and icons a second after launch; a person
    // opens the settings later than that.
    SettingsStyle::warmUp();
    const int rounds = benchSize(7, 1);
    Samples first, again, switches;
    double coldWall = 0, coldCpu = 0;
    for (int round = 0; round < rounds + 1; ++round) {
        BrenzaSettingsWindowPresenter presenter([] {}, brenzaSettingsPages(*presentation));
        SettingsRootContext context;
        context.store = &store;
        context.onClose = [&presenter] { presenter.hide(); };

        QElapsedTimer clock;
        {
            // The window does not exist before the first show: any paint is its paint.
            PaintWatch watch;
            clock.start();
            const double cpu = threadCpuMs();
            presenter.show(context);
            const double t = untilPainted(clock, watch, "bench_settings_open");
            // The first round also loads what every later window shares (the font
            // database, the icon theme's index): reported apart.
            if (round == 0) {
                coldWall = t;
                coldCpu = threadCpuMs() - cpu;
            } else {
                first.add(t, threadCpuMs() - cpu);
            }
        }
        for (int shown = 0; shown < 3; ++shown) {
            presenter.hide();
            QCoreApplication::processEvents();
            PaintWatch watch(presenter.window());
            clock.restart();
            const double cpu = threadCpuMs();
            presenter.show(context);
            const double t = untilPainted(clock, watch, "bench_settings_open");
            if (round > 0)
                again.add(t, threadCpuMs() - cpu);
        }
        // Every section once from a new window (each page made on its first visit), then
        // a second lap over the made pages.
        SettingsNavigator* navigator = presenter.root()->navigator();
        // A person reads the first page before choosing another; the window uses that time.
        QElapsedTimer reading;
        reading.start();
        while (reading.elapsed() < 1000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        for (int lap = 0; lap < 2; ++lap)
            for (SettingsSection section : BrenzaSettingsRoot::sidebarSections()) {
                if (section == navigator->selection())
                    continue;
                PaintWatch watch(presenter.window());
                clock.restart();
                const double cpu = threadCpuMs();
                navigator->open({section, {}, {}, {}, {}});
                const double t = untilPainted(clock, watch, "bench_settings_open");
                if (round > 0)
                    switches.add(t, threadCpuMs() - cpu);
            }
        presenter.hide();
        QCoreApplication::processEvents();
    }
    std::printf("bench settings-open-first-paint: %.1f ms (median of %zu new windows, main thread %.1f ms; "
                "the first in the process %.1f ms, main thread %.1f ms; goal at most 150 ms)\n",
                percentile(first.wall, 0.5), first.wall.size(), percentile(first.cpu, 0.5), coldWall,
                coldCpu);
    std::printf("bench settings-open-again: %.1f ms (median of %zu shows after hiding, main thread %.1f ms; "
                "goal at most 20 ms)\n",
                percentile(again.wall, 0.5), again.wall.size(), percentile(again.cpu, 0.5));
    std::printf(
        "bench settings-section-switch-p95: %.1f ms (%zu switches, median %.1f ms; main thread p95 %.1f "
        "ms; goal at most 16 ms)\n",
        percentile(switches.wall, 0.95), switches.wall.size(), percentile(switches.wall, 0.5),
        percentile(switches.cpu, 0.95));
    return 0;
}
