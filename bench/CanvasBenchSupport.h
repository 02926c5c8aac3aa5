#pragma once
// The editor canvas as the capture editor builds it, for the canvas benchmarks: a widget
// application on the offscreen platform, the fake backend set (in-memory preferences, so
// the user's own settings are never read), a controller and its canvas at a window size.
#include "editor/canvas/AnnotationCanvasView.h"
#include "editor/session/AnnotationEditorController.h"
#include "editor/session/AnnotationStyleStore.h"
#include "editor/session/EditorLanguageServices.h"
#include "editor/session/EditorServices.h"
#include "editor/session/EditorTranslationPipeline.h"
#include "platform/Platform.h"
#include "platform/loader/PlatformLoader.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QUuid>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

// The canvas takes its zoom from wheel and pinch input only; the benchmarks set it
// directly through the canvas's test friend.
struct CanvasTestAccess {
    static void setZoom(AnnotationCanvasView& canvas, double zoom) { canvas.zoomScale_ = zoom; }
};

inline AnnotationElement benchElement(AnnotationKind kind, Geometry geometry, AnnotationStyle style = {}) {
    return AnnotationElement{QUuid::createUuid(), std::move(kind), std::move(geometry), std::move(style)};
}

class BenchCanvas {
public:
    BenchCanvas(AnnotationDocument document, QSize viewSize) {
        const EditorServices services{
            Platform::scheduler(), AnnotationStyleStorage::preferences(Platform::preferencesStore()),
            EditorLanguageServices::unavailable(), EditorTranslationPipeline::unavailable()};
        controller = std::make_unique<AnnotationEditorController>(std::move(document), services);
        canvas = std::make_unique<AnnotationCanvasView>(*controller, Platform::services(), nullptr);
        canvas->resize(viewSize);
    }
    ~BenchCanvas() {
        canvas.reset();
        controller.reset();
    }

    std::unique_ptr<AnnotationEditorController> controller;
    std::unique_ptr<AnnotationCanvasView> canvas;
};

inline double medianOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The canvas logs slow redraws of translated text to the Logs folder: the benchmarks
// keep that, and every other folder, in a temporary home.
inline void isolateFolders(const QString& home) {
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
        qputenv(name, (home + QLatin1Char('/') + QLatin1String(name)).toLocal8Bit());
}

#define BRENZA_CANVAS_BENCHMARK_MAIN()                                                                       \
    int main(int argc, char** argv) {                                                                        \
        qputenv("QT_QPA_PLATFORM", "offscreen");                                                             \
        const QTemporaryDir home;                                                                            \
        isolateFolders(home.path());                                                                         \
        QApplication app(argc, argv);                                                                        \
        PlatformLoader::Options options;                                                                     \
        options.logChoices = false;                                                                          \
        const Platform::Installation installation(PlatformLoader::load(PlatformLoader::fakeSet, options));   \
        benchmark::Initialize(&argc, argv);                                                                  \
        benchmark::RunSpecifiedBenchmarks();                                                                 \
        benchmark::Shutdown();                                                                               \
        return 0;                                                                                            \
    }
