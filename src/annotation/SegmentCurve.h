#pragma once
#include <QList>
#include <QPointF>
#include <optional>

struct AnnotationStyle;

// The shapes of bent and routed segments: a bend (`curvature`) makes a quadratic
// curve whose apex lies that far from the chord's middle along its normal; mid
// points make a centripetal spline through them. Everything that draws, bounds,
// hit-tests or edits a segment takes its curve from here.
namespace SegmentCurve {

inline constexpr double bendDirectionThreshold = 300;
inline constexpr double maxBendRatio = 0.25;
inline constexpr double bendMinDeviation = 30;
inline constexpr double bendReEngageDeviation = 60;

QPointF apex(const QPointF& from, const QPointF& to, double curvature);
// The quadratic Bézier control point whose curve passes through the apex at t = 0.5.
QPointF control(const QPointF& from, const QPointF& to, double curvature);
// The bend that puts the apex at the projection of `apex` on the chord's normal.
double curvature(const QPointF& from, const QPointF& to, const QPointF& apex);
// max(count, 2) + 1 points of the quadratic Bézier curve, both ends included.
QList<QPointF> samples(const QPointF& from, const QPointF& control, const QPointF& to, int count);
// A smooth curve through every point; fewer than 3 points come back unchanged.
QList<QPointF> splineSamples(const QList<QPointF>& points, int perSegment);
// The sampled centre line of a styled segment.
QList<QPointF> spine(const QPointF& from, const QPointF& to, const AnnotationStyle& style, int perSegment);
// Signed deviation of the path point farthest from the chord, when at least
// `minDeviation`; the first farthest point wins a tie.
std::optional<double> pathBendOffset(const QPointF& start, const QPointF& end, const QList<QPointF>& path,
                                     double minDeviation);

} // namespace SegmentCurve
