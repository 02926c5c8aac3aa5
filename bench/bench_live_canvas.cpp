// The live canvas over 200 elements (long strokes, texts, step badges), at 1080p and 4K:
// - live-canvas-laser: one laser tick while the pointer drags (a sample, a timer tick and the
//   repaint they ask for: the trail's old and new extent over the cached ink), against Qt's
//   default path, where every tick repaints the whole widget;
// - live-canvas-full-repaint: a whole-widget repaint over the cached ink, and one after all
//   the ink was drawn afresh;
// - live-canvas-stroke-step: a stroke being drawn gains a point, and the whole widget repaints
//   (the cache redraws the stroke's extent only);
// - live-canvas-fade: one fading tick over 200 lasting elements, and the repaints it asks for.
#include "BenchSmoke.h"
#include "editor/live/LiveAnnotationCanvasView.h"
#include "platform/fake/ManualScheduler.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

struct LiveCanvasTestAccess {
    using Canvas = LiveAnnotationCanvasView;
    // The session's elements, written in place as drawing would have left them.
    static QList<AnnotationElement>& elements(Canvas& c) {
        return const_cast<QList<AnnotationElement>&>(c.session_.document().elements);
    }
    static void startLaserStroke(Canvas& c, QPointF p) { c.startLaserStroke(p); }
    static void appendLaserSample(Canvas& c, QPointF p) { c.appendLaserSample(p); }
    static void clearLaser(Canvas& c) { c.clearLaser(); }
    static void stampBirthday(Canvas& c, const QUuid& id) { c.stampBirthday(id); }
    static void tickExpiry(Canvas& c) { c.tickExpiry(); }
    static void dropInkCache(Canvas& c) {
        c.inkCache_ = QImage();
        c.inkCacheKey_.reset();
    }
    static void watchRepaints(Canvas& c, std::function<void(const QRect&)> observer) {
        c.repaintObserver_ = std::move(observer);
    }
};

namespace {

using Access = LiveCanvasTestAccess;

AnnotationElement element(AnnotationKind kind, Geometry geometry, AnnotationStyle style) {
    return AnnotationElement{QUuid::createUuid(), std::move(kind), std::move(geometry), std::move(style)};
}

// 200 elements spread over the screen: every third a long wavy stroke of 160 points across
// a third of the width, the others texts of two lines and step badges.
QList<AnnotationElement> inkFor(QSize size) {
    QList<AnnotationElement> elements;
    const double w = size.width(), h = size.height();
    for (int i = 0; i < 200; ++i) {
        AnnotationStyle style = AnnotationStyle::defaultStyle();
        const double x = std::fmod(i * 97.0, w * 0.7), y = 40 + std::fmod(i * 53.0, h - 80);
        if (i % 3 == 0) {
            QList<QPointF> points;
            for (int k = 0; k < 160; ++k)
                points.append({x + k * w / 3 / 160, y + 30 * std::sin(k * 0.15 + i)});
            style.lineWidth = 6;
            elements.append(element(AnnotationKind::freehand(), Geometry::path(points), style));
        } else if (i % 3 == 1) {
            style.fontSize = 28;
            style.strokeColor = RGBAColor::Palette::blue;
            elements.append(element(AnnotationKind::text(QStringLiteral("Look here\nand here")),
                                    Geometry::point({x, y}), style));
        } else {
            style.fontSize = 24;
            elements.append(
                element(AnnotationKind::stepBadge(QString::number(i)), Geometry::point({x, y}), style));
        }
    }
    return elements;
}

double medianOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

struct Surface {
    explicit Surface(QSize size)
        : canvas(QRectF(QPointF(0, 0), size), clock), screen(size, QImage::Format_ARGB32_Premultiplied) {
        Access::elements(canvas) = inkFor(size);
        Access::watchRepaints(canvas, [this](const QRect& area) { asked += area; });
        screen.fill(Qt::transparent);
        canvas.render(&screen, QPoint(), QRegion(), QWidget::RenderFlags());
    }
    // Repaints what the canvas asked for, where it belongs.
    void repaintAsked() {
        if (!asked.isEmpty())
            canvas.render(&screen, asked.boundingRect().topLeft(), asked, QWidget::RenderFlags());
        asked = QRegion();
    }
    void repaintWhole() {
        canvas.render(&screen, QPoint(), QRegion(), QWidget::RenderFlags());
        asked = QRegion();
    }

    ManualScheduler clock;
    LiveAnnotationCanvasView canvas;
    QImage screen;
    QRegion asked;
};

// Median milliseconds of one laser tick over a drag across the middle of the screen.
template <typename Repaint> double laserTickMs(Surface& s, Repaint repaint) {
    Access::clearLaser(s.canvas);
    const QSize size = s.canvas.size();
    const QPointF start(size.width() * 0.3, size.height() * 0.5);
    Access::startLaserStroke(s.canvas, start);
    repaint();
    std::vector<double> times;
    const int ticks = benchSize(240, 8);
    for (int i = 0; i < ticks; ++i) {
        QElapsedTimer timer;
        timer.start();
        s.clock.advance(1.0 / 60);
        Access::appendLaserSample(s.canvas, start + QPointF(i * 6.0, 120 * std::sin(i * 0.08)));
        repaint();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    return medianOf(times);
}

void laser(benchmark::State& state) {
    for (auto _ : state) {
        for (const auto& [name, size] :
             {std::pair{"1080p", QSize(1920, 1080)}, std::pair{"4k", QSize(3840, 2160)}}) {
            const QSize scaled = benchSmoke() ? size / 8 : size;
            Surface surface(scaled);
            const double ours = laserTickMs(surface, [&] { surface.repaintAsked(); });
            const double whole = laserTickMs(surface, [&] { surface.repaintWhole(); });
            std::printf(
                "bench live-canvas-laser-%s: ours %.3f ms, whole-widget update %.3f ms, speed-up %.1fx\n",
                name, ours, whole, whole / ours);

            const auto timed = [&](const std::function<void()>& before, int runs) {
                std::vector<double> times;
                for (int run = 0; run < runs; ++run) {
                    before();
                    QElapsedTimer timer;
                    timer.start();
                    surface.repaintWhole();
                    times.push_back(timer.nsecsElapsed() / 1e6);
                }
                return medianOf(times);
            };
            Access::clearLaser(surface.canvas);
            const double cached = timed([] {}, benchSize(30, 2));
            const double afresh = timed([&] { Access::dropInkCache(surface.canvas); }, benchSize(5, 1));
            std::printf(
                "bench live-canvas-full-repaint-%s: %.2f ms over cached ink, %.1f ms with all ink drawn "
                "afresh\n",
                name, cached, afresh);

            QList<AnnotationElement>& elements = Access::elements(surface.canvas);
            AnnotationStyle style = AnnotationStyle::defaultStyle();
            style.lineWidth = 6;
            QList<QPointF> points{{scaled.width() * 0.4, scaled.height() * 0.4}};
            elements.append(element(AnnotationKind::freehand(), Geometry::path(points), style));
            surface.repaintWhole();
            const double step = timed(
                [&] {
                    points.append(points.last() + QPointF(4, 3 * std::sin(points.size() * 0.2)));
                    elements.last().geometry = Geometry::path(points);
                },
                benchSize(60, 2));
            std::printf("bench live-canvas-stroke-step-%s: %.2f ms per point, whole widget repainted\n", name,
                        step);
            std::fflush(stdout);
        }
    }
}

void fade(benchmark::State& state) {
    for (auto _ : state) {
        Surface surface(benchSmoke() ? QSize(240, 135) : QSize(1920, 1080));
        LiveAnnotationCanvasView& canvas = surface.canvas;
        // Lasting for the whole run: stamped, never in their last 0.6 s.
        canvas.setElementLifetime(3600);
        for (const AnnotationElement& e : QList<AnnotationElement>(Access::elements(canvas)))
            Access::stampBirthday(canvas, e.id);
        int repaints = 0;
        Access::watchRepaints(canvas, [&](const QRect&) { ++repaints; });
        std::vector<double> times;
        for (int i = 0; i < benchSize(2000, 20); ++i) {
            QElapsedTimer timer;
            timer.start();
            Access::tickExpiry(canvas);
            times.push_back(timer.nsecsElapsed() / 1e6);
        }
        std::printf("bench live-canvas-fade-200: %.4f ms per tick, %d repaints\n", medianOf(times), repaints);
        std::fflush(stdout);
    }
}

} // namespace

BENCHMARK(laser)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(fade)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
