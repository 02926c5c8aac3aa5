#pragma once
#include <QList>
#include <QPointF>

// Thins a finished stroke: Ramer–Douglas–Peucker measured to the segment (not the
// infinite line), run with an explicit stack so long strokes cannot exhaust the
// call stack.
namespace PathSimplify {

inline constexpr double freehandTolerance = 3;

// A subsequence of the points, first and last always kept.
QList<QPointF> simplify(const QList<QPointF>& points, double tolerance);

} // namespace PathSimplify
