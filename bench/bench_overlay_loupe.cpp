// One draw of the overlay's loupe over a 3840x2160 frozen display, at scale 1 and 2 and
// every zoom from 2 to 32, into the display's 3840x2160 backing. Ours crops the few
// source pixels it shows and composes the disc in device pixels (shadow, crosshair,
// ring, coordinate label and colour tag included). The reference is what plain Qt drawing
// does: the whole frozen image through a scaling transform, clipped to the circle, with
// the same crosshair, ring and label but no shadow and no tag.
#include "BenchSmoke.h"
#include "GuiBenchmarkMain.h"
#include "RenderBenchImages.h"
#include "capture/screenshot/LoupeGeometry.h"
#include "capture/screenshot/LoupePainter.h"
#include "screen/RegionSelectionChrome.h"

#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

namespace {

constexpr QSize displayPixels(3840, 2160);

QRectF toWidget(const QRectF& r, double height) {
    return {r.x(), height - r.y() - r.height(), r.width(), r.height()};
}

void referenceLoupe(QPainter& painter, const QImage& frozen, double scale, const QRectF& bounds,
                    const QPointF& point, double zoom) {
    const auto layout = LoupeGeometry::layout(point, scale, bounds, frozen.size(), zoom, std::nullopt);
    if (!layout)
        return;
    const double H = bounds.height(), u = layout->sample.pixelPoints;
    const QRectF loupe = toWidget(layout->loupe, H), drawn = toWidget(layout->drawn, H);
    const QRect crop = layout->sample.crop;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath circle;
    circle.addEllipse(loupe);
    painter.setClipPath(circle);
    painter.save();
    painter.translate(drawn.x() - crop.x() * u, drawn.y() - crop.y() * u);
    painter.scale(u, u);
    painter.drawImage(QPointF(0, 0), frozen);
    painter.restore();
    QColor accent = RegionSelectionChrome::accentColor();
    accent.setAlphaF(0.45f);
    painter.setPen(QPen(accent, u, Qt::SolidLine, Qt::FlatCap));
    for (const QLineF& segment : layout->crosshair)
        painter.drawLine(QLineF(segment.x1(), H - segment.y1(), segment.x2(), H - segment.y2()));
    painter.setClipping(false);
    painter.setPen(QPen(Qt::white, 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(loupe);
    const QString label = LoupeGeometry::coordinateLabel(point, scale, H, layout->sample.zoom);
    const QFont font = LoupePainter::labelFont();
    const QFontMetricsF metrics(font);
    const QSizeF text(metrics.horizontalAdvance(label), metrics.height());
    const QRectF box = toWidget(LoupeGeometry::labelBox(layout->loupe, text), H);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.75f));
    painter.drawRoundedRect(box, 3, 3);
    painter.setPen(Qt::white);
    painter.setFont(font);
    painter.drawText(
        QRectF(box.left() + 4, box.bottom() - 2 - text.height(), text.width() + 1, text.height()),
        Qt::AlignLeft | Qt::AlignTop, label);
    painter.restore();
}

// Milliseconds per draw: the best of several rounds of a pointer walking across the
// display, since the machine is shared and other work only ever adds time.
template <typename Draw> double perDrawMs(const QRectF& bounds, Draw draw) {
    std::vector<QPointF> points;
    for (int i = 0; i < 24; ++i)
        points.emplace_back(bounds.width() * (0.1 + 0.8 * ((i * 7) % 24) / 24.0),
                            bounds.height() * (0.1 + 0.8 * ((i * 5) % 24) / 24.0));
    for (const QPointF& p : points)
        draw(p);
    std::vector<double> rounds;
    for (int round = 0; round < benchSize(15, 1); ++round) {
        QElapsedTimer timer;
        timer.start();
        for (const QPointF& p : points)
            draw(p);
        rounds.push_back(timer.nsecsElapsed() / 1e6 / points.size());
    }
    return *std::min_element(rounds.begin(), rounds.end());
}

void loupe(benchmark::State& state) {
    const QImage frozen = desktopLikeImage(displayPixels.width(), displayPixels.height());
    QImage backing(displayPixels, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        for (const double scale : {1.0, 2.0}) {
            backing.setDevicePixelRatio(scale);
            backing.fill(Qt::black);
            const QRectF bounds(0, 0, displayPixels.width() / scale, displayPixels.height() / scale);
            for (const double zoom : {2.0, 4.0, 8.0, 16.0, 32.0}) {
                QPainter painter(&backing);
                const double ours = perDrawMs(bounds, [&](const QPointF& p) {
                    LoupePainter::drawLoupe(painter, frozen, scale, bounds, p, zoom, std::nullopt, true);
                });
                const double reference = perDrawMs(bounds, [&](const QPointF& p) {
                    referenceLoupe(painter, frozen, scale, bounds, p, zoom);
                });
                std::printf(
                    "bench overlay-loupe-scale%d-zoom%d: ours %.3f ms, qt-default %.3f ms, speed-up %.1fx\n",
                    int(scale), int(zoom), ours, reference, reference / ours);
                std::fflush(stdout);
            }
        }
    }
}

} // namespace

BENCHMARK(loupe)->Iterations(1)->Unit(benchmark::kMillisecond);
BRENZA_GUI_BENCHMARK_MAIN()
