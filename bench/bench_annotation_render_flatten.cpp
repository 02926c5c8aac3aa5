// Flattening a 4K document of 20 elements (shadows, a blur region, a spotlight):
// the one-off render, and the redraw a canvas makes while an element is dragged
// (long-lived mosaic engine, so the blur is filtered once; only the damaged area repainted).
#include "BenchSmoke.h"
#include "GuiBenchmarkMain.h"
#include "RenderBenchImages.h"
#include "annotation/render/AnnotationRenderer.h"
#include "annotation/render/ElementDrawing.h"
#include "annotation/render/MosaicEngine.h"

#include <QElapsedTimer>
#include <QUuid>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

AnnotationElement element(AnnotationKind kind, Geometry geometry, AnnotationStyle style = {}) {
    return AnnotationElement{QUuid::createUuid(), std::move(kind), std::move(geometry), std::move(style)};
}

AnnotationDocument document() {
    QList<AnnotationElement> elements;
    AnnotationStyle blur;
    blur.shadow = true;
    elements.append(element(AnnotationKind::blur(), Geometry::rect({200, 200, 900, 500}), blur));
    AnnotationStyle spot;
    elements.append(element(AnnotationKind::spotlight(), Geometry::rect({1500, 300, 800, 600}), spot));
    for (int i = 0; i < 18; ++i) {
        AnnotationStyle style;
        style.shadow = true;
        style.lineWidth = 6;
        const double x = 150 + (i % 6) * 600, y = 900 + (i / 6) * 400;
        switch (i % 6) {
        case 0:
            elements.append(
                element(AnnotationKind::arrow(), Geometry::segment({x, y}, {x + 400, y + 200}), style));
            break;
        case 1:
            style.fillColor = RGBAColor::Palette::yellow;
            elements.append(element(AnnotationKind::rectangle(), Geometry::rect({x, y, 400, 250}), style));
            break;
        case 2:
            elements.append(element(AnnotationKind::ellipse(), Geometry::rect({x, y, 400, 250}), style));
            break;
        case 3:
            style.fontSize = 48;
            elements.append(element(AnnotationKind::text(QStringLiteral("Look here\nand here")),
                                    Geometry::point({x, y}), style));
            break;
        case 4:
            style.fontSize = 30;
            elements.append(element(AnnotationKind::stepBadge(QString::number(i)),
                                    Geometry::point({x + 60, y + 60}), style));
            break;
        default:
            elements.append(element(
                AnnotationKind::freehand(),
                Geometry::path({{x, y}, {x + 100, y + 150}, {x + 250, y + 60}, {x + 400, y + 220}}), style));
        }
    }
    return AnnotationDocument(desktopLikeImage(3840, 2160), 2, std::nullopt, elements);
}

void flatten(benchmark::State& state) {
    const AnnotationDocument doc = document();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const QImage image = AnnotationRenderer::render(doc);
        benchmark::DoNotOptimize(image);
        const double renderMs = timer.nsecsElapsed() / 1e6;

        // A canvas redraw: the same engine each frame, one element moving.
        MosaicEngine engine(doc.base);
        QImage canvas(doc.base.size(), QImage::Format_ARGB32_Premultiplied);
        AnnotationDocument moving = doc;
        {
            QPainter warm(&canvas);
            AnnotationRenderer::draw(moving, warm, engine, false, std::nullopt);
        }
        const int frames = benchSize(20, 2);
        timer.restart();
        // Like a canvas, repaint only where the dragged element was and is, shadow included.
        const auto damaged = [&](const AnnotationElement& e) {
            const double reach = 4 * std::max(e.style.shadowRadius.value_or(8), 8.0);
            return ElementDrawing::paintBounds(e, doc.pixelSize()).adjusted(-reach, -reach, reach, reach);
        };
        for (int f = 0; f < frames; ++f) {
            const QRectF before = damaged(moving.elements[5]);
            moving.elements[5].geometry = moving.elements[5].geometry.translated({4, 2});
            QPainter painter(&canvas);
            painter.setClipRect(before.united(damaged(moving.elements[5])));
            AnnotationRenderer::draw(moving, painter, engine, false, std::nullopt);
        }
        const double frameMs = timer.nsecsElapsed() / 1e6 / frames;
        std::printf("bench flatten-4k-20-elements: %.1f ms\n", renderMs);
        std::printf("bench redraw-4k-20-elements: %.1f ms per frame, %.0f frames/s\n", frameMs,
                    1000 / frameMs);
        std::fflush(stdout);
    }
}

} // namespace

BENCHMARK(flatten)->Iterations(1)->Unit(benchmark::kMillisecond);
BRENZA_GUI_BENCHMARK_MAIN()
