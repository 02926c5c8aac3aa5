// A watermark at the smallest font size and spacing over a 5K capture: the grid
// holds many tiles that cannot touch the canvas, which the drawing skips.
#include "GuiBenchmarkMain.h"
#include "annotation/render/AnnotationRenderer.h"
#include "annotation/render/WatermarkLayout.h"

#include <QElapsedTimer>
#include <QUuid>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>

namespace {

void watermark(benchmark::State& state) {
    const QSizeF canvas(5120, 2880);
    AnnotationStyle style;
    style.fontSize = 8;
    style.watermarkSpacing = 0.1;
    style.textOutline = false;
    const QString text = QStringLiteral("CONFIDENTIAL");
    QImage base(5120, 2880, QImage::Format_ARGB32_Premultiplied);
    base.fill(Qt::white);
    const AnnotationDocument document(base, 1, std::nullopt,
                                      {AnnotationElement{QUuid::createUuid(), AnnotationKind::watermark(text),
                                                         Geometry::point({0, 0}), style}});
    for (auto _ : state) {
        const QList<QPointF> centers =
            WatermarkLayout::tileCenters(text, style.fontSize, style.watermarkAngle, style.watermarkSpacing,
                                         style.watermarkOffset, canvas);
        const QSizeF tile = WatermarkLayout::tileSize(text, style.fontSize);
        const double reach = std::hypot(tile.width(), tile.height()) / 2 + 2;
        qsizetype touching = 0;
        for (const QPointF& c : centers)
            touching += c.x() + reach >= 0 && c.x() - reach <= canvas.width() && c.y() + reach >= 0 &&
                        c.y() - reach <= canvas.height();
        QElapsedTimer timer;
        timer.start();
        const QImage image = AnnotationRenderer::render(document);
        benchmark::DoNotOptimize(image);
        std::printf("bench watermark-5120x2880-tiles: %lld tiles laid out, %lld drawn\n",
                    static_cast<long long>(centers.size()), static_cast<long long>(touching));
        std::printf("bench watermark-5120x2880: %.0f ms\n", timer.nsecsElapsed() / 1e6);
        std::fflush(stdout);
    }
}

} // namespace

BENCHMARK(watermark)->Iterations(1)->Unit(benchmark::kMillisecond);
BRENZA_GUI_BENCHMARK_MAIN()
