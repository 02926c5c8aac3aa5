// The overlay's hint refresh when nothing changed: the desired state from the overlay's
// inputs, the obstacles, and the panel's refresh (equal state, corner still free). The
// overlay schedules one after every draw and layout pass, so it must stay cheap. A
// refresh that switches between two states is timed beside it for scale.
#include "capture/screenshot/ScreenshotHintPanelView.h"
#include "platform/Platform.h"
#include "platform/PlatformServices.h"
#include "platform/loader/PlatformLoader.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

struct Overlay {
    QWidget view;
    ScreenshotHintPanelView* panel = nullptr;
    HintPanelInputs inputs;
    HintPanelPlacement::ObstacleInputs obstacles;

    Overlay() {
        view.resize(1440, 900);
        view.show();
        inputs.annotating = true;
        HintEditorFacts editor;
        editor.hasSelection = true;
        editor.selectedKind = AnnotationKind::Case::text;
        inputs.editor = editor;
        obstacles.annotating = true;
        obstacles.committedSelection = QRectF(300, 200, 640, 400);
        obstacles.toolbarFrame = QRectF(400, 140, 420, 40);
    }
    void refresh() {
        panel = ScreenshotHintPanelView::refresh(&view, panel, HintPanelState::desired(inputs),
                                                 HintPanelPlacement::obstacles(obstacles));
    }
};

Overlay* overlay = nullptr;

void unchangedRefresh(benchmark::State& state) {
    overlay->refresh();
    for (auto _ : state)
        overlay->refresh();
}
BENCHMARK(unchangedRefresh)->Unit(benchmark::kMicrosecond);

void changingRefresh(benchmark::State& state) {
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        overlay->inputs.editor->selectedKind =
            flip ? AnnotationKind::Case::magnifier : AnnotationKind::Case::text;
        overlay->refresh();
    }
    overlay->inputs.editor->selectedKind = AnnotationKind::Case::text;
}
BENCHMARK(changingRefresh)->Unit(benchmark::kMicrosecond);

class Summary : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const double us = run.GetAdjustedRealTime(); // in the benchmark's unit
            if (run.benchmark_name() == "unchangedRefresh")
                unchanged = us;
            else if (run.benchmark_name() == "changingRefresh")
                changing = us;
        }
    }
    double unchanged = 0, changing = 0;
};

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const Platform::Installation platform(
        PlatformLoader::load(PlatformLoader::fakeSet, {.logChoices = false}));
    Overlay shared;
    overlay = &shared;
    shared.refresh();
    if (!shared.panel || !shared.panel->corner()) {
        std::fprintf(stderr, "bench_hint_refresh: the panel found no corner\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    Summary summary;
    benchmark::RunSpecifiedBenchmarks(&summary);
    benchmark::Shutdown();
    std::printf("bench hint-refresh: %.2f us per unchanged refresh (state change %.2f us)\n",
                summary.unchanged, summary.changing);
    return 0;
}
