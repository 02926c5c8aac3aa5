// The follow tick of presentation mode's effects over two 4K displays side by side, with
// the spotlight (radius 400) and the cursor halo on: the pointer moves across both, the
// coordinator moves halo and hole on the display under it and hides them on the other, and
// the panels repaint what the views asked for (the old and new halo and hole). Against the
// same tick with both panels repainted whole.
#include "BenchSmoke.h"
#include "platform/NotificationCenter.h"
#include "platform/Platform.h"
#include "platform/PlatformServices.h"
#include "platform/fake/FakeClipboard.h"
#include "platform/fake/FakeGlobalKeyboardEvents.h"
#include "platform/fake/FakeGlobalPointerEvents.h"
#include "platform/fake/FakePanelWindows.h"
#include "platform/fake/FakeScreens.h"
#include "platform/fake/FakeSecureInputFocus.h"
#include "platform/fake/FakeWindowFocusGrab.h"
#include "platform/fake/InMemoryPreferencesStore.h"
#include "platform/fake/ManualScheduler.h"
#include "presentation/PresentationController.h"
#include "presentation/PresentationEffectsCoordinator.h"
#include "presentation/PresentationSurface.h"
#include "screen/CaptureChromeRegistry.h"
#include "shared/presentation/PresentationPreferences.h"
#include "shared/ui/FocusableOverlayPanel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

namespace Prefs = PresentationPreferences;

double medianOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

struct Presentation {
    explicit Presentation(double width, double height)
        : ownedScreens(std::make_shared<FakeScreens>(
              QList<ScreenDescription>{FakeScreens::display(1, QRectF(0, 0, width, height)),
                                       FakeScreens::display(2, QRectF(width, 0, width, height))})),
          size(width, height) {
        windows.compositing = true;
        Prefs::setScope(PresentationScope::allScreens, defaults);
        Prefs::setSpotlightRadius(400, defaults);
        Prefs::setEffect(PresentationEffect::cursor, true, defaults);
        Prefs::setEffect(PresentationEffect::spotlight, true, defaults);
        screens.setPointer(QPointF(width * 0.8, height / 2));
        controller.start(false);
        QCoreApplication::processEvents();
        controller.effects().tickPointer();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    }

    // Median milliseconds of one tick, the repaint included.
    double tickMs(bool fullRepaint) {
        std::vector<double> times;
        const int ticks = benchSize(240, 8);
        // From the first display into the second, as a presenter's sweep goes.
        const double start = size.width() - 720;
        for (int i = 0; i < ticks; ++i) {
            // The pointer sits on whole points, as the X server reports it.
            screens.setPointer(QPointF(std::round(start + i * 6.0),
                                       std::round(size.height() * 0.5 + 200 * std::sin(i * 0.05))));
            QElapsedTimer timer;
            timer.start();
            controller.effects().tickPointer();
            if (fullRepaint)
                for (PresentationSurface* surface : controller.orderedSurfaces())
                    surface->panel()->update();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
            times.push_back(timer.nsecsElapsed() / 1e6);
        }
        return medianOf(times);
    }

    // The frame indicators and the toolbar's plate read the process-wide store and screens, as
    // the program's would.
    std::shared_ptr<InMemoryPreferencesStore> store = std::make_shared<InMemoryPreferencesStore>();
    std::shared_ptr<FakeScreens> ownedScreens;
    Platform::Installation installation{
        PlatformServices::Builder().use<PreferencesStore>(store).use<Screens>(ownedScreens).build()};
    InMemoryPreferencesStore& defaults = *store;
    FakeScreens& screens = *ownedScreens;
    QSizeF size;
    FakePanelWindows windows;
    FakeWindowFocusGrab focus;
    ManualScheduler clock;
    NotificationCenter notifications;
    FakeGlobalKeyboardEvents keys;
    FakeGlobalPointerEvents pointers;
    FakeClipboard clipboard;
    FakeSecureInputFocus secureInput;
    CaptureChromeRegistry chrome;
    PresentationController controller{{defaults, screens, windows, focus, clock, notifications, keys,
                                       pointers, clipboard, secureInput, chrome}};
};

void follow(benchmark::State& state) {
    for (auto _ : state) {
        Presentation presentation(benchSize(3840.0, 480.0), benchSize(2160.0, 270.0));
        const double ours = presentation.tickMs(false);
        const double full = presentation.tickMs(true);
        std::printf("bench presentation-follow: ours %.3f ms, full repaint %.3f ms, speed-up %.1fx\n", ours,
                    full, full / ours);
        std::fflush(stdout);
    }
}

} // namespace

BENCHMARK(follow)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
