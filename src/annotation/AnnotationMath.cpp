#include "annotation/AnnotationMath.h"

namespace AnnotationMath {

QRectF standardized(const QRectF& rect) {
    return QRectF(minX(rect), minY(rect), std::abs(rect.width()), std::abs(rect.height()));
}

bool containsPoint(const QRectF& rect, const QPointF& point) {
    const QRectF r = standardized(rect);
    return point.x() >= r.x() && point.x() < r.x() + r.width() && point.y() >= r.y() &&
           point.y() < r.y() + r.height();
}

QRectF grownBy(const QRectF& rect, double amount) {
    const QRectF r = standardized(rect);
    return QRectF(r.x() - amount, r.y() - amount, r.width() + 2 * amount, r.height() + 2 * amount);
}

QRectF unitedWithPoint(const QRectF& rect, const QPointF& point) {
    const double x0 = std::min(minX(rect), point.x());
    const double y0 = std::min(minY(rect), point.y());
    const double x1 = std::max(maxX(rect), point.x());
    const double y1 = std::max(maxY(rect), point.y());
    return QRectF(x0, y0, x1 - x0, y1 - y0);
}

bool sameRect(const QRectF& a, const QRectF& b) {
    const QRectF sa = standardized(a);
    const QRectF sb = standardized(b);
    return sa.x() == sb.x() && sa.y() == sb.y() && sa.width() == sb.width() && sa.height() == sb.height();
}

bool samePoints(const QList<QPointF>& a, const QList<QPointF>& b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (!samePoint(a[i], b[i]))
            return false;
    return true;
}

size_t hashRect(const QRectF& rect, size_t seed) {
    const QRectF r = standardized(rect);
    seed = hashNumber(r.x(), seed);
    seed = hashNumber(r.y(), seed);
    seed = hashNumber(r.width(), seed);
    return hashNumber(r.height(), seed);
}

size_t hashPoints(const QList<QPointF>& points, size_t seed) {
    seed = qHash(points.size(), seed);
    for (const QPointF& p : points)
        seed = hashPoint(p, seed);
    return seed;
}

} // namespace AnnotationMath
