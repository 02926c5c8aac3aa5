#include "annotation/PathSimplify.h"
#include <cmath>
#include <utility>
#include <vector>

namespace PathSimplify {

QList<QPointF> simplify(const QList<QPointF>& points, double tolerance) {
    const qsizetype count = points.size();
    if (count < 3 || !(tolerance > 0))
        return points;

    std::vector<bool> kept(size_t(count), false);
    kept.front() = kept.back() = true;
    std::vector<std::pair<qsizetype, qsizetype>> stack{{0, count - 1}};
    while (!stack.empty()) {
        const auto [s, e] = stack.back();
        stack.pop_back();
        if (e - s < 2)
            continue;
        const QPointF a = points[s];
        const QPointF d = points[e] - a;
        const double lengthSquared = d.x() * d.x() + d.y() * d.y();
        double farthest = 0;
        qsizetype index = s;
        for (qsizetype i = s + 1; i < e; ++i) {
            const QPointF p = points[i];
            double distance;
            if (lengthSquared > 0) {
                const double t = std::clamp(QPointF::dotProduct(p - a, d) / lengthSquared, 0.0, 1.0);
                const QPointF nearest = a + d * t;
                distance = std::hypot(p.x() - nearest.x(), p.y() - nearest.y());
            } else {
                distance = std::hypot(p.x() - a.x(), p.y() - a.y());
            }
            if (distance > farthest) {
                farthest = distance;
                index = i;
            }
        }
        if (farthest > tolerance) {
            kept[size_t(index)] = true;
            stack.emplace_back(s, index);
            stack.emplace_back(index, e);
        }
    }

    QList<QPointF> result;
    for (qsizetype i = 0; i < count; ++i)
        if (kept[size_t(i)])
            result.append(points[i]);
    return result;
}

} // namespace PathSimplify
