// The key and modifier handlers of drawing over a recording run for every key press and
// modifier change of the whole desktop while a recording is prepared. With drawing off they
// stop after a few checks: one event costs what those checks cost.
#include "BenchSmoke.h"
#include "platform/fake/FakeClipboard.h"
#include "platform/fake/FakeGlobalKeyboardEvents.h"
#include "platform/fake/FakePanelWindows.h"
#include "platform/fake/FakeScreens.h"
#include "platform/fake/FakeWindowFocusGrab.h"
#include "platform/fake/ManualScheduler.h"
#include "recording/onscreen/RecordingAnnotationController.h"
#include "screen/CaptureChromeRegistry.h"

#include <QApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

void handler(benchmark::State& state) {
    for (auto _ : state) {
        FakeScreens screens{{FakeScreens::display(QRectF(0, 0, 1280, 800))}};
        FakePanelWindows windows;
        FakeWindowFocusGrab focus;
        ManualScheduler clock;
        FakeGlobalKeyboardEvents keys;
        FakeClipboard clipboard;
        CaptureChromeRegistry chrome;
        {
            RecordingAnnotationController controller(
                {screens, windows, focus, clock, keys, clipboard, chrome});
            controller.drawModifier = ModifierFlags::command();
            controller.prepare(QRectF(100, 100, 800, 500));
            const int events = benchSize(200000, 200);
            KeyboardEvent key;
            key.keyCode = 0;
            key.charactersIgnoringModifiers = QStringLiteral("a");
            KeyboardEvent flags;
            flags.type = KeyboardEvent::Type::flagsChanged;
            QElapsedTimer timer;
            timer.start();
            for (int i = 0; i < events; ++i) {
                key.timestamp = i;
                benchmark::DoNotOptimize(controller.handleKeyDown(key));
                // Shift pressed and released: never the draw modifier.
                flags.timestamp = i + 0.5;
                flags.modifierFlags = (i % 2) ? ModifierFlags::shift() : ModifierFlags{};
                controller.handleFlagsChanged(flags);
            }
            const double perEvent = timer.nsecsElapsed() / 1e3 / (2.0 * events);
            std::printf("bench overlay-key-handler: %.3f us per event, drawing off\n", perEvent);
            std::fflush(stdout);
            controller.close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace

BENCHMARK(handler)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
