// The toolbar over an editor whose line width changes 1000 times with the style row
// shown: the toolbar taking each change into its controls in place, against building
// the rows anew for each change, in the same run.
#include "BenchSmoke.h"
#include "editor/session/AnnotationEditorController.h"
#include "editor/session/AnnotationStyleStore.h"
#include "editor/session/EditorLanguageServices.h"
#include "editor/session/EditorTranslationPipeline.h"
#include "editor/toolbar/AnnotationToolbar.h"
#include "platform/Platform.h"
#include "platform/PlatformServices.h"
#include "platform/loader/PlatformLoader.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>

namespace {

const int changes = benchSize(1000, 20);

struct Editor {
    AnnotationEditorController controller;
    AnnotationToolbar toolbar;

    Editor()
        : controller(AnnotationDocument(QImage(1200, 800, QImage::Format_ARGB32_Premultiplied), 1.0),
                     EditorServices{Platform::scheduler(),
                                    AnnotationStyleStorage::preferences(Platform::preferencesStore()),
                                    EditorLanguageServices::unavailable(),
                                    EditorTranslationPipeline::unavailable()},
                     std::nullopt, false),
          toolbar(
              controller, [](AnnotationAction) {}, [] {}) {
        controller.setTool(AnnotationTool::arrow);
        // Away from the pointer, so that no hover tooltip comes and goes meanwhile.
        toolbar.move(600, 600);
        toolbar.show();
    }
};

// Milliseconds for the changes, each followed by `afterChange`.
double timeChanges(Editor& editor, const std::function<void()>& afterChange) {
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < changes; ++i) {
        editor.controller.styleAdjuster().setLineWidth(1 + (i % 49));
        afterChange();
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const Platform::Installation platform(
        PlatformLoader::load(PlatformLoader::fakeSet, {.logChoices = false}));

    Editor ours;
    Editor rebuilt;
    if (ours.toolbar.secondLine() != AnnotationToolbar::SecondLine::style) {
        std::fprintf(stderr, "bench_toolbar_refresh: the style row is not shown\n");
        return 1;
    }
    // Warm both paths once, then time them in turn.
    timeChanges(ours, [] {});
    timeChanges(rebuilt, [&] { rebuilt.toolbar.rebuildRows(); });
    const double oursMs = timeChanges(ours, [] {});
    const double rebuildMs = timeChanges(rebuilt, [&] { rebuilt.toolbar.rebuildRows(); });
    std::printf("bench toolbar-refresh: ours %.3f ms, rebuild %.3f ms, speed-up %.1fx\n", oursMs / changes,
                rebuildMs / changes, rebuildMs / oursMs);
    return 0;
}
