// One drag step of a selected arrow on a 1440x900 canvas over a 3840x2160 capture with
// 50 annotations: the pointer event, the controller's move and the repaint the step
// asks for (the region the arrow leaves and enters), against the same step followed by
// a repaint of the whole canvas. Both sides paint through the widget's own backing
// store on the offscreen platform.
#include "BenchSmoke.h"
#include "RenderBenchImages.h"
#include "editor/canvas/AnnotationCanvasView.h"
#include "editor/session/AnnotationEditorController.h"
#include "editor/session/AnnotationStyleStore.h"
#include "editor/session/EditorLanguageServices.h"
#include "editor/session/EditorTranslationPipeline.h"
#include "platform/Platform.h"
#include "platform/loader/PlatformLoader.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QRandomGenerator>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

namespace {

QList<AnnotationElement> fiftyElements(const QSizeF& size, QUuid& arrowID) {
    QList<AnnotationElement> elements;
    QRandomGenerator random(7);
    auto id = [] { return QUuid::createUuid(); };
    for (int i = 0; i < 49; ++i) {
        AnnotationStyle style;
        style.lineWidth = 4 + i % 5;
        style.shadow = i % 3 == 0;
        const QPointF p(random.bounded(int(size.width()) - 500), random.bounded(int(size.height()) - 300));
        switch (i % 7) {
        case 0:
            elements.append(
                {id(), AnnotationKind::arrow(), Geometry::segment(p, p + QPointF(260, 90)), style});
            break;
        case 1:
            elements.append(
                {id(), AnnotationKind::rectangle(), Geometry::rect({p, QSizeF(320, 140)}), style});
            break;
        case 2:
            elements.append({id(), AnnotationKind::ellipse(), Geometry::rect({p, QSizeF(220, 160)}), style});
            break;
        case 3:
            elements.append(
                {id(), AnnotationKind::text(QStringLiteral("Note %1").arg(i)), Geometry::point(p), style});
            break;
        case 4:
            elements.append({id(), AnnotationKind::stepBadge(QString::number(i)), Geometry::point(p), style});
            break;
        case 5: {
            QList<QPointF> path;
            for (int k = 0; k < 120; ++k)
                path.append(p + QPointF(k * 3, (k % 9) * 4));
            elements.append({id(), AnnotationKind::freehand(), Geometry::path(path), style});
            break;
        }
        default:
            elements.append({id(), AnnotationKind::blur(), Geometry::rect({p, QSizeF(260, 100)}), style});
            break;
        }
    }
    AnnotationStyle style;
    style.lineWidth = 8;
    arrowID = id();
    elements.append({arrowID, AnnotationKind::arrow(), Geometry::segment({1700, 1000}, {2200, 1250}), style});
    return elements;
}

void send(QWidget& widget, QEvent::Type type, const QPointF& at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, widget.mapToGlobal(at),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}

// Paints whatever the widget has marked for repainting, now.
void flushRepaint() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Counts the painted area, to check that each side paints what it should.
class PaintArea : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            for (const QRect& r : static_cast<QPaintEvent*>(event)->region())
                pixels += double(r.width()) * r.height();
            ++paints;
        }
        return false;
    }
    double pixels = 0;
    int paints = 0;
};

void compare(benchmark::State& state) {
    const QSize imageSize(3840, 2160);
    QUuid arrowID;
    const QList<AnnotationElement> elements = fiftyElements(QSizeF(imageSize), arrowID);
    AnnotationEditorController controller(
        AnnotationDocument(desktopLikeImage(imageSize.width(), imageSize.height()), 2.0, std::nullopt,
                           elements),
        EditorServices{Platform::scheduler(),
                       AnnotationStyleStorage::preferences(Platform::preferencesStore()),
                       EditorLanguageServices::unavailable(), EditorTranslationPipeline::unavailable()},
        std::nullopt, false);
    controller.setTool(AnnotationTool::select);
    AnnotationCanvasView canvas(controller, Platform::services(), nullptr);
    controller.onChange = [&canvas] { canvas.controllerDidChange(); };
    canvas.resize(1440, 900);
    canvas.show();
    QCoreApplication::processEvents();
    PaintArea area;
    canvas.installEventFilter(&area);

    // Grab the arrow by its middle.
    const QPointF grip = canvas.viewPoint(QPointF(1950, 1125));
    send(canvas, QEvent::MouseButtonPress, grip, Qt::LeftButton);
    if (controller.selectedID() != arrowID) {
        std::fprintf(stderr, "bench_canvas_drag_step: the press did not take the arrow\n");
        return;
    }
    flushRepaint();

    int step = 0;
    auto dragStep = [&](bool fullRepaint) {
        // Back and forth, so the arrow stays where it was.
        const QPointF at = grip + QPointF(step % 2 == 0 ? 6 : 0, step % 2 == 0 ? 3 : 0);
        ++step;
        QElapsedTimer timer;
        timer.start();
        send(canvas, QEvent::MouseMove, at, Qt::LeftButton);
        if (fullRepaint)
            canvas.update();
        flushRepaint();
        return timer.nsecsElapsed() / 1e6;
    };

    for (auto _ : state) {
        // Warm the caches (blur regions, glyphs) on both paths first.
        for (int i = 0; i < benchSize(4, 1); ++i) {
            dragStep(false);
            dragStep(true);
        }
        std::vector<double> ours, full;
        double oursPixels = 0, fullPixels = 0;
        for (int i = 0; i < benchSize(40, 2); ++i) {
            double before = area.pixels;
            ours.push_back(dragStep(false));
            oursPixels += area.pixels - before;
            before = area.pixels;
            full.push_back(dragStep(true));
            fullPixels += area.pixels - before;
        }
        const double oursMs = median(ours), fullMs = median(full);
        std::printf("bench canvas-drag-step: ours %.2f ms, full-repaint %.2f ms, speed-up %.1fx\n", oursMs,
                    fullMs, fullMs / oursMs);
        std::fprintf(stderr, "bench_canvas_drag_step: ours paints %.0f%% of the canvas per step\n",
                     100 * oursPixels / std::max(fullPixels, 1.0));
        std::fflush(stdout);
    }
    send(canvas, QEvent::MouseButtonRelease, grip, Qt::NoButton);
}

} // namespace

BENCHMARK(compare)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    PlatformLoader::Options options;
    options.logChoices = false;
    const Platform::Installation platform(PlatformLoader::load(PlatformLoader::fakeSet, options));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
