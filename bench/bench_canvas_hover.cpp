// The pointer moving over the editor canvas (1440x900) of a 4K document of 500
// elements, 60 of them freehand strokes of 2000 points: the time the canvas takes to
// handle one move (hover hit test, handle and rotate-zone tests of the selected element,
// cursor choice). The repaint a changed hover asks for is not part of it.
#include "BenchSmoke.h"
#include "CanvasBenchSupport.h"

#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>

namespace {

constexpr QSize documentSize(3840, 2160);
constexpr QSize viewSize(1440, 900);

// A wandering stroke of `count` points starting near `start`, as a hand draws it.
QList<QPointF> stroke(QPointF start, int count, QRandomGenerator& random) {
    QList<QPointF> points;
    points.reserve(count);
    double angle = random.bounded(6.28);
    QPointF at = start;
    for (int i = 0; i < count; ++i) {
        angle += (random.bounded(1.0) - 0.5) * 0.4;
        at += QPointF(std::cos(angle), std::sin(angle)) * 1.5;
        at.setX(std::clamp(at.x(), 0.0, double(documentSize.width())));
        at.setY(std::clamp(at.y(), 0.0, double(documentSize.height())));
        points.append(at);
    }
    return points;
}

AnnotationDocument document() {
    QRandomGenerator random(5);
    QList<AnnotationElement> elements;
    for (int i = 0; i < 500; ++i) {
        const QPointF at(random.bounded(documentSize.width() - 400),
                         random.bounded(documentSize.height() - 300));
        AnnotationStyle style;
        style.lineWidth = 4 + i % 5;
        style.shadow = i % 3 == 0;
        switch (i % 25 < 3 ? 5 : i % 5) {
        case 0:
            elements.append(
                benchElement(AnnotationKind::arrow(), Geometry::segment(at, at + QPointF(250, 120)), style));
            break;
        case 1:
            elements.append(
                benchElement(AnnotationKind::rectangle(), Geometry::rect({at.x(), at.y(), 300, 160}), style));
            break;
        case 2:
            elements.append(
                benchElement(AnnotationKind::ellipse(), Geometry::rect({at.x(), at.y(), 260, 200}), style));
            break;
        case 3:
            elements.append(benchElement(AnnotationKind::text(QStringLiteral("Note %1").arg(i)),
                                         Geometry::point(at), style));
            break;
        case 4:
            elements.append(
                benchElement(AnnotationKind::line(), Geometry::segment(at, at + QPointF(-180, 220)), style));
            break;
        default:
            elements.append(
                benchElement(AnnotationKind::freehand(), Geometry::path(stroke(at, 2000, random)), style));
        }
    }
    QImage base(documentSize, QImage::Format_ARGB32_Premultiplied);
    base.fill(QColor(236, 236, 236));
    return AnnotationDocument(base, 2, std::nullopt, elements);
}

void hover(benchmark::State& state) {
    BenchCanvas bench(document(), viewSize);
    AnnotationCanvasView& canvas = *bench.canvas;
    // An editor usually has a selection: its handles and rotate zones are tested on each move.
    bench.controller->setSelectedID(bench.controller->document().elements[250].id);
    // A zig-zag over the whole view: over strokes, shapes and empty picture alike.
    QList<QPointF> path;
    for (int i = 0; i < benchSize(600, 30); ++i)
        path.append(QPointF(std::fmod(i * 7.3, viewSize.width()), std::fmod(i * 11.9, viewSize.height())));
    const auto move = [&](const QPointF& at) {
        QMouseEvent event(QEvent::MouseMove, at, canvas.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(&canvas, &event);
    };
    for (int i = 0; i < 20; ++i)
        move(path[i]);
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        for (const QPointF& at : path)
            move(at);
        const double perMove = timer.nsecsElapsed() / 1e6 / path.size();
        std::printf("bench canvas-hover: %.3f ms per move\n", perMove);
        std::fflush(stdout);
    }
}

} // namespace

BENCHMARK(hover)->Iterations(1)->Unit(benchmark::kMillisecond);
BRENZA_CANVAS_BENCHMARK_MAIN()
