#include "annotation/SegmentCurve.h"
#include "annotation/AnnotationStyle.h"
#include <cmath>

namespace SegmentCurve {
namespace {

constexpr double epsilon = 0.0001;

struct Chord {
    QPointF d;
    double length;
    QPointF mid;
    QPointF normal; // unit normal; only valid when length > 0
};

Chord chord(const QPointF& a, const QPointF& b) {
    Chord c;
    c.d = b - a;
    c.length = std::hypot(c.d.x(), c.d.y());
    c.mid = (a + b) / 2;
    if (c.length > 0)
        c.normal = QPointF(-c.d.y() / c.length, c.d.x() / c.length);
    return c;
}

QPointF lerp(const QPointF& p, const QPointF& q, double numerator, double denominator) {
    return p + (q - p) * (numerator / std::max(denominator, epsilon));
}

double distance(const QPointF& a, const QPointF& b) {
    return std::hypot(b.x() - a.x(), b.y() - a.y());
}

} // namespace

QPointF apex(const QPointF& from, const QPointF& to, double curvature) {
    const Chord c = chord(from, to);
    if (curvature == 0 || !(c.length > 0))
        return c.mid;
    return c.mid + c.normal * curvature;
}

QPointF control(const QPointF& from, const QPointF& to, double curvature) {
    const Chord c = chord(from, to);
    if (curvature == 0 || !(c.length > 0))
        return c.mid;
    return c.mid + c.normal * (2 * curvature);
}

double curvature(const QPointF& from, const QPointF& to, const QPointF& apex) {
    const Chord c = chord(from, to);
    if (!(c.length > 0))
        return 0;
    return (apex.y() - c.mid.y()) * c.d.x() / c.length - (apex.x() - c.mid.x()) * c.d.y() / c.length;
}

QList<QPointF> samples(const QPointF& from, const QPointF& control, const QPointF& to, int count) {
    const int n = std::max(count, 2);
    QList<QPointF> result;
    result.reserve(n + 1);
    for (int i = 0; i <= n; ++i) {
        const double t = double(i) / n;
        const double u = 1 - t;
        result.append(from * (u * u) + control * (2 * t * u) + to * (t * t));
    }
    return result;
}

QList<QPointF> splineSamples(const QList<QPointF>& points, int perSegment) {
    const qsizetype n = points.size();
    if (n < 3)
        return points;
    const int s = std::max(perSegment, 2);
    QList<QPointF> result;
    result.reserve(1 + (n - 1) * s);
    result.append(points[0]);
    for (qsizetype i = 0; i + 1 < n; ++i) {
        const QPointF p0 = points[std::max<qsizetype>(i - 1, 0)];
        const QPointF p1 = points[i];
        const QPointF p2 = points[i + 1];
        const QPointF p3 = points[std::min<qsizetype>(i + 2, n - 1)];
        const double t0 = 0;
        const double t1 = std::sqrt(std::max(distance(p0, p1), epsilon));
        const double t2 = t1 + std::sqrt(std::max(distance(p1, p2), epsilon));
        const double t3 = t2 + std::sqrt(std::max(distance(p2, p3), epsilon));
        for (int k = 1; k <= s; ++k) {
            const double t = t1 + (t2 - t1) * k / s;
            const QPointF a1 = lerp(p0, p1, t - t0, t1 - t0);
            const QPointF a2 = lerp(p1, p2, t - t1, t2 - t1);
            const QPointF a3 = lerp(p2, p3, t - t2, t3 - t2);
            const QPointF b1 = lerp(a1, a2, t - t0, t2 - t0);
            const QPointF b2 = lerp(a2, a3, t - t1, t3 - t1);
            result.append(lerp(b1, b2, t - t1, t2 - t1));
        }
    }
    return result;
}

QList<QPointF> spine(const QPointF& from, const QPointF& to, const AnnotationStyle& style, int perSegment) {
    if (style.midPoints && !style.midPoints->isEmpty()) {
        QList<QPointF> chain;
        chain.reserve(style.midPoints->size() + 2);
        chain.append(from);
        chain.append(*style.midPoints);
        chain.append(to);
        return splineSamples(chain, perSegment);
    }
    if (style.curvature == 0)
        return {from, to};
    return samples(from, control(from, to, style.curvature), to, 2 * perSegment);
}

std::optional<double> pathBendOffset(const QPointF& start, const QPointF& end, const QList<QPointF>& path,
                                     double minDeviation) {
    const Chord c = chord(start, end);
    if (!(c.length > 0))
        return std::nullopt;
    if (path.isEmpty())
        return minDeviation <= 0 ? std::optional<double>(0.0) : std::nullopt;
    double best = 0;
    double bestAbs = -1;
    for (const QPointF& p : path) {
        const double dev = (c.d.x() * (p.y() - start.y()) - c.d.y() * (p.x() - start.x())) / c.length;
        if (std::abs(dev) > bestAbs) {
            bestAbs = std::abs(dev);
            best = dev;
        }
    }
    if (bestAbs >= minDeviation)
        return best;
    return std::nullopt;
}

} // namespace SegmentCurve
