#pragma once
// Exact, top-left-origin rectangle and point arithmetic for annotation values.
// QRectF and QPointF compare fuzzily and treat zero-size rectangles as "null" in
// unions; annotation values need exact floating-point comparison and unions that
// grow to include zero-size rectangles, so the model uses these helpers instead.
#include <QHash>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <cmath>

namespace AnnotationMath {

// A rectangle with non-negative size: a negative width or height moves the origin
// to the other side.
QRectF standardized(const QRectF& rect);

inline double minX(const QRectF& r) {
    return std::min(r.x(), r.x() + r.width());
}
inline double maxX(const QRectF& r) {
    return std::max(r.x(), r.x() + r.width());
}
inline double minY(const QRectF& r) {
    return std::min(r.y(), r.y() + r.height());
}
inline double maxY(const QRectF& r) {
    return std::max(r.y(), r.y() + r.height());
}
inline double midX(const QRectF& r) {
    return (minX(r) + maxX(r)) / 2;
}
inline double midY(const QRectF& r) {
    return (minY(r) + maxY(r)) / 2;
}
inline QPointF mid(const QRectF& r) {
    return {midX(r), midY(r)};
}

// Half-open containment: the minimum edges belong to the rectangle, the maximum
// edges do not, so a zero-size rectangle contains nothing.
bool containsPoint(const QRectF& rect, const QPointF& point);

// The standardized rectangle grown by `amount` on every side.
QRectF grownBy(const QRectF& rect, double amount);

// The smallest rectangle holding `rect` and `point` (a zero-size rectangle at the
// point takes part in the union like any other).
QRectF unitedWithPoint(const QRectF& rect, const QPointF& point);

// Exact comparisons: 0 equals -0, a NaN component is unequal to everything.
inline bool samePoint(const QPointF& a, const QPointF& b) {
    return a.x() == b.x() && a.y() == b.y();
}
inline bool sameSize(const QSizeF& a, const QSizeF& b) {
    return a.width() == b.width() && a.height() == b.height();
}
// Rectangles compare by their standardized forms.
bool sameRect(const QRectF& a, const QRectF& b);
bool samePoints(const QList<QPointF>& a, const QList<QPointF>& b);

inline double length(const QPointF& v) {
    return std::hypot(v.x(), v.y());
}
inline double distance(const QPointF& a, const QPointF& b) {
    return std::hypot(b.x() - a.x(), b.y() - a.y());
}
constexpr double degreesToRadians(double degrees) {
    return degrees * M_PI / 180.0;
}
constexpr double radiansToDegrees(double radians) {
    return radians * 180.0 / M_PI;
}
// Halves round away from zero.
inline double rounded(double value) {
    return std::round(value);
}

// Hash helpers that agree with the exact comparisons above (-0 hashes like 0).
inline size_t hashNumber(double value, size_t seed = 0) {
    return qHash(value == 0.0 ? 0.0 : value, seed);
}
inline size_t hashPoint(const QPointF& p, size_t seed = 0) {
    return hashNumber(p.y(), hashNumber(p.x(), seed));
}
inline size_t hashSize(const QSizeF& s, size_t seed = 0) {
    return hashNumber(s.height(), hashNumber(s.width(), seed));
}
// Hashes the standardized rectangle, in agreement with sameRect.
size_t hashRect(const QRectF& rect, size_t seed = 0);
size_t hashPoints(const QList<QPointF>& points, size_t seed = 0);

} // namespace AnnotationMath
