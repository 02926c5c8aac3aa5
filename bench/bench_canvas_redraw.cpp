// One full paint of the editor canvas (1440x900) over a 4K document of 50 elements, at
// zoom 1 and 6, against a canvas that keeps nothing between paints: it flattens the
// whole document at full size each time, then draws the result scaled into the same
// 1440x900 target with the same mapping.
#include "BenchSmoke.h"
#include "CanvasBenchSupport.h"
#include "RenderBenchImages.h"
#include "annotation/TranslatedBlock.h"
#include "annotation/render/AnnotationRenderer.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr QSize documentSize(3840, 2160);
constexpr QSize viewSize(1440, 900);

TranslatedBlock translatedBlock(const QString& source, const QString& target) {
    TranslatedBlock block;
    block.source = source;
    block.target = target;
    block.sourceLanguage = QStringLiteral("de");
    block.targetLanguage = QStringLiteral("en");
    return block;
}

// Effects that read the pixels under them (mosaics, blurs, a spotlight), shadowed shapes,
// text and two translated blocks, spread over the whole picture.
AnnotationDocument document() {
    QList<AnnotationElement> elements;
    AnnotationStyle effect;
    effect.shadow = true;
    for (int i = 0; i < 3; ++i) {
        effect.mosaicBlockSize = 12 + 4 * i;
        elements.append(benchElement(AnnotationKind::mosaic(),
                                     Geometry::rect({200.0 + 1100 * i, 150, 700, 380}), effect));
        effect.blurRadius = 10 + 6 * i;
        elements.append(
            benchElement(AnnotationKind::blur(), Geometry::rect({300.0 + 1100 * i, 1650, 650, 350}), effect));
    }
    elements.append(benchElement(AnnotationKind::spotlight(), Geometry::rect({1500, 700, 900, 600})));
    elements.append(benchElement(AnnotationKind::spotlight(), Geometry::rect({300, 650, 500, 400})));

    AnnotationStyle block;
    block.fontSize = 28;
    block.fillColor = RGBAColor::Palette::white;
    block.strokeColor = RGBAColor::Palette::black;
    block.shadow = true;
    elements.append(
        benchElement(AnnotationKind::translatedText(translatedBlock(
                         QStringLiteral("Die Einstellungen werden beim nächsten Start übernommen."),
                         QStringLiteral("The settings take effect the next time the program starts."))),
                     Geometry::rect({2500, 600, 900, 120}), block));
    elements.append(benchElement(
        AnnotationKind::translatedText(translatedBlock(
            QStringLiteral("Speichern Sie Ihre Arbeit, bevor Sie das Fenster schließen, damit nichts "
                           "verloren geht."),
            QStringLiteral("Save your work before you close the window so that nothing is lost."))),
        Geometry::rect({2500, 1300, 800, 200}), block));

    for (int i = 0; elements.size() < 50; ++i) {
        AnnotationStyle style;
        style.shadow = true;
        style.lineWidth = 6;
        const double x = 120 + (i % 8) * 460, y = 560 + (i / 8) * 260;
        switch (i % 6) {
        case 0:
            elements.append(
                benchElement(AnnotationKind::arrow(), Geometry::segment({x, y}, {x + 300, y + 150}), style));
            break;
        case 1:
            style.fillColor = RGBAColor::Palette::yellow;
            elements.append(
                benchElement(AnnotationKind::rectangle(), Geometry::rect({x, y, 320, 180}), style));
            break;
        case 2:
            elements.append(benchElement(AnnotationKind::ellipse(), Geometry::rect({x, y, 320, 180}), style));
            break;
        case 3:
            style.fontSize = 40;
            elements.append(benchElement(AnnotationKind::text(QStringLiteral("Look here\nand here")),
                                         Geometry::point({x, y}), style));
            break;
        case 4:
            style.fontSize = 30;
            elements.append(benchElement(AnnotationKind::stepBadge(QString::number(i)),
                                         Geometry::point({x + 60, y + 60}), style));
            break;
        default:
            elements.append(benchElement(
                AnnotationKind::freehand(),
                Geometry::path({{x, y}, {x + 80, y + 120}, {x + 200, y + 50}, {x + 320, y + 180}}), style));
        }
    }
    return AnnotationDocument(desktopLikeImage(documentSize.width(), documentSize.height()), 2, std::nullopt,
                              elements);
}

// The median of several paints; the first paint of each side is left out, so both are
// timed as they redraw while the user works.
template <typename Paint> double paintMs(Paint paint) {
    if (!benchSmoke())
        paint();
    std::vector<double> times;
    for (int run = 0; run < benchSize(9, 1); ++run) {
        QElapsedTimer timer;
        timer.start();
        paint();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    return medianOf(times);
}

void redraw(benchmark::State& state) {
    BenchCanvas bench(document(), viewSize);
    AnnotationCanvasView& canvas = *bench.canvas;
    QImage target(viewSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        for (const double zoom : {1.0, 6.0}) {
            CanvasTestAccess::setZoom(canvas, zoom);
            const double ours = paintMs([&] {
                canvas.render(&target);
                benchmark::DoNotOptimize(target.constBits());
            });
            const QRectF content = canvas.contentRect();
            const AnnotationDocument& doc = bench.controller->document();
            const double reference = paintMs([&] {
                const QImage flat = AnnotationRenderer::render(doc);
                QPainter painter(&target);
                painter.fillRect(target.rect(), Qt::white);
                painter.drawImage(content, flat);
            });
            std::printf(
                "bench canvas-redraw-zoom%d: ours %.1f ms, flatten-then-scale %.1f ms, speed-up %.1fx\n",
                int(zoom), ours, reference, reference / ours);
            std::fflush(stdout);
        }
    }
}

} // namespace

BENCHMARK(redraw)->Iterations(1)->Unit(benchmark::kMillisecond);
BRENZA_CANVAS_BENCHMARK_MAIN()
