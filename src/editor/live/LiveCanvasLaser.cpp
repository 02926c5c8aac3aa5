// The laser: a glowing trail in the current colour that follows the pointer while the laser
// tool is pressed and leaves no ink; each point of it vanishes 0.55 seconds after it was
// passed. Samples are view points; they are flipped to widget points where they are drawn.
// Each tick repaints only what the trail painted and what it paints now.
#include "editor/live/LiveAnnotationCanvasView.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

constexpr double headHaloAlpha = 0.35;
constexpr double headCoreAlpha = 0.9;
// Antialiased edges reach a little past the outlines.
constexpr int antialiasMargin = 2;

QRectF pointsBox(const QList<QPointF>& points) {
    double left = points.first().x(), right = left, top = points.first().y(), bottom = top;
    for (const QPointF& p : points) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

} // namespace

double LiveAnnotationCanvasView::laserHalfWidth(double ageSeconds) {
    const double life = 1 - ageSeconds / laserLifeSeconds;
    if (life >= 1)
        return 4;
    return (std::max(life, 0.0) * 5 + 3) * 0.5;
}

LiveAnnotationCanvasView::LaserStroke LiveAnnotationCanvasView::laserSmoothed(const LaserStroke& samples,
                                                                              int subdivisions) {
    const qsizetype n = samples.size();
    if (n < 3 || subdivisions < 2)
        return samples;
    LaserStroke smoothed;
    smoothed.reserve((n - 1) * subdivisions + 1);
    for (qsizetype i = 0; i + 1 < n; ++i) {
        const QPointF p0 = samples.at(std::max<qsizetype>(i - 1, 0)).point;
        const LaserSample& s1 = samples.at(i);
        const LaserSample& s2 = samples.at(i + 1);
        const QPointF p3 = samples.at(std::min<qsizetype>(i + 2, n - 1)).point;
        const QPointF p1 = s1.point, p2 = s2.point;
        for (int k = 0; k < subdivisions; ++k) {
            const double t = double(k) / subdivisions, t2 = t * t, t3 = t2 * t;
            const QPointF point = 0.5 * (2 * p1 + (p2 - p0) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t2 +
                                         (3 * p1 - p0 - 3 * p2 + p3) * t3);
            smoothed.append({point, s1.at + (s2.at - s1.at) * t});
        }
    }
    smoothed.append(samples.last());
    return smoothed;
}

QPainterPath LiveAnnotationCanvasView::laserRibbon(const LaserStroke& samples, double now) {
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    const qsizetype n = samples.size();
    if (n == 0)
        return path;
    QList<QPointF> left, right;
    left.reserve(n);
    right.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        const QPointF d = samples.at(std::min<qsizetype>(i + 1, n - 1)).point -
                          samples.at(std::max<qsizetype>(i - 1, 0)).point;
        const double length = std::hypot(d.x(), d.y());
        const QPointF u = length < 0.001 ? QPointF(1, 0) : d / length;
        const double w = laserHalfWidth(now - samples.at(i).at);
        const QPointF offset(-u.y() * w, u.x() * w);
        left.append(samples.at(i).point + offset);
        right.append(samples.at(i).point - offset);
    }
    path.moveTo(left.first());
    for (qsizetype i = 1; i < n; ++i)
        path.lineTo(left.at(i));
    for (qsizetype i = n - 1; i >= 0; --i)
        path.lineTo(right.at(i));
    path.closeSubpath();
    return path;
}

QColor LiveAnnotationCanvasView::laserColor() const {
    QColor color = currentColor_.toQColor();
    if (!color.isValid() || !std::isfinite(currentColor_.red) || !std::isfinite(currentColor_.green) ||
        !std::isfinite(currentColor_.blue))
        color = RGBAColor::Palette::red.toQColor();
    return color;
}

// MARK: Samples and the timer

void LiveAnnotationCanvasView::startLaserStroke(const QPointF& viewPoint) {
    laserStrokes_.append(LaserStroke());
    appendLaserSample(viewPoint);
}

void LiveAnnotationCanvasView::appendLaserSample(const QPointF& viewPoint) {
    const double now = scheduler_.now();
    if (laserStrokes_.isEmpty())
        laserStrokes_.append(LaserStroke());
    LaserStroke& stroke = laserStrokes_.last();
    if (stroke.isEmpty()) {
        stroke.append({viewPoint, now});
    } else {
        const QPointF step = viewPoint - stroke.last().point;
        // Small movements only keep the last sample young.
        if (std::hypot(step.x(), step.y()) >= laserMinimumStep)
            stroke.append({viewPoint, now});
        else
            stroke.last().at = now;
    }
    ensureLaserTimer();
    refreshLaserRepaint();
}

void LiveAnnotationCanvasView::ensureLaserTimer() {
    if (laserTimer_.isValid() && !laserTimer_.isCancelled())
        return;
    laserTimer_ = scheduler_.repeat(laserTickSeconds, [canvas = QPointer<LiveAnnotationCanvasView>(this)] {
        if (canvas)
            canvas->tickLaser();
    });
}

void LiveAnnotationCanvasView::tickLaser() {
    const double oldest = scheduler_.now() - laserLifeSeconds;
    qsizetype before = 0, after = 0;
    for (LaserStroke& stroke : laserStrokes_) {
        before += stroke.size();
        // A sample of exactly the life's age stays.
        stroke.removeIf([&](const LaserSample& sample) { return sample.at < oldest; });
        after += stroke.size();
    }
    laserStrokes_.removeIf([](const LaserStroke& stroke) { return stroke.isEmpty(); });
    if (laserStrokes_.isEmpty()) {
        laserTimer_.cancel();
        laserTimer_ = ScheduledWork();
    }
    if (before != after || !laserStrokes_.isEmpty())
        refreshLaserRepaint();
}

void LiveAnnotationCanvasView::clearLaser() {
    laserTimer_.cancel();
    laserTimer_ = ScheduledWork();
    laserStrokes_.clear();
}

// MARK: Drawing

QList<LiveAnnotationCanvasView::LaserStroke> LiveAnnotationCanvasView::visibleLaserStrokes(double now) const {
    QList<LaserStroke> strokes;
    const double h = height();
    for (const LaserStroke& stroke : laserStrokes_) {
        LaserStroke visible;
        for (const LaserSample& sample : stroke)
            if (now - sample.at < laserLifeSeconds)
                visible.append({flipped(sample.point, h), sample.at});
        if (!visible.isEmpty())
            strokes.append(visible);
    }
    return strokes;
}

QRect LiveAnnotationCanvasView::laserPaintBounds(double now) const {
    QRectF bounds;
    for (const LaserStroke& stroke : visibleLaserStrokes(now)) {
        // The smoothed curve keeps inside the samples and the Bezier control points of its
        // segments; a trail that loses its oldest samples keeps inside them too.
        QList<QPointF> points;
        const qsizetype n = stroke.size();
        for (qsizetype i = 0; i < n; ++i) {
            points.append(stroke.at(i).point);
            if (i + 1 < n) {
                const QPointF p0 = stroke.at(std::max<qsizetype>(i - 1, 0)).point;
                const QPointF p1 = stroke.at(i).point, p2 = stroke.at(i + 1).point;
                const QPointF p3 = stroke.at(std::min<qsizetype>(i + 2, n - 1)).point;
                points.append(p1 + (p2 - p0) / 6);
                points.append(p2 - (p3 - p1) / 6);
            }
        }
        // Every stroke's end may carry the head once the strokes after it have gone.
        bounds |=
            pointsBox(points).adjusted(-laserHeadRadius, -laserHeadRadius, laserHeadRadius, laserHeadRadius);
    }
    if (bounds.isNull())
        return {};
    return bounds.toAlignedRect().adjusted(-antialiasMargin, -antialiasMargin, antialiasMargin,
                                           antialiasMargin);
}

void LiveAnnotationCanvasView::refreshLaserRepaint() {
    const QRect now = laserPaintBounds(scheduler_.now());
    requestRepaint(laserPainted_ | now);
    laserPainted_ = now;
}

void LiveAnnotationCanvasView::drawLaserTrail(QPainter& painter, const QRect& dirty) const {
    if (laserStrokes_.isEmpty())
        return;
    const double now = scheduler_.now();
    const QList<LaserStroke> strokes = visibleLaserStrokes(now);
    if (strokes.isEmpty())
        return;
    const QColor color = laserColor();

    // The whole trail goes through one layer composited at 0.72, so that crossing ribbons
    // and dots do not darken each other. The layer sits on whole device pixels, so that
    // what a partial repaint draws equals a full repaint's pixels.
    const qreal ratio = devicePixelRatioF();
    const QRect area = laserPaintBounds(now).intersected(dirty);
    if (!area.isEmpty()) {
        const QRect device =
            QRectF(area.x() * ratio, area.y() * ratio, area.width() * ratio, area.height() * ratio)
                .toAlignedRect();
        QImage layer(device.size(), QImage::Format_ARGB32_Premultiplied);
        if (!layer.isNull()) {
            layer.fill(Qt::transparent);
            {
                QPainter ink(&layer);
                ink.setRenderHint(QPainter::Antialiasing);
                ink.translate(-device.topLeft());
                ink.scale(ratio, ratio);
                ink.setPen(Qt::NoPen);
                ink.setBrush(color);
                for (const LaserStroke& stroke : strokes) {
                    if (stroke.size() >= 2)
                        ink.drawPath(laserRibbon(laserSmoothed(stroke, laserSubdivisions), now));
                    const double first = laserHalfWidth(now - stroke.first().at);
                    const double last = laserHalfWidth(now - stroke.last().at);
                    ink.drawEllipse(stroke.first().point, first, first);
                    ink.drawEllipse(stroke.last().point, last, last);
                }
            }
            layer.setDevicePixelRatio(ratio);
            painter.save();
            painter.setOpacity(laserLayerAlpha);
            painter.drawImage(QPointF(device.x() / ratio, device.y() / ratio), layer);
            painter.restore();
        }
    }

    // The head, at full alpha, on the newest point of the newest stroke.
    const QPointF head = strokes.last().last().point;
    painter.save();
    painter.setPen(Qt::NoPen);
    QColor halo = color;
    halo.setAlphaF(float(headHaloAlpha));
    painter.setBrush(halo);
    painter.drawEllipse(head, laserHeadRadius, laserHeadRadius);
    painter.setBrush(QColor::fromRgbF(1, 1, 1, float(headCoreAlpha)));
    painter.drawEllipse(head, laserHeadCoreRadius, laserHeadCoreRadius);
    painter.restore();
}
