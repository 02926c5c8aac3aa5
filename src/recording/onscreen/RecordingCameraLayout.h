#pragma once
// Where the camera bubble sits in the recorded region: its size against the region, its
// frame for a relative position, the relative position of a dragged frame, and snapping to
// the edges and the middle. The region and frames are global screen coordinates (y up);
// the box is the content with a margin for the shadow on every side.
#include "shared/settings/FeatureChoices.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>

namespace RecordingCameraLayout {
inline constexpr double inset = 16;
inline constexpr double shadowPadding = 10;
inline constexpr double minimumSide = 72;
inline constexpr double maximumRegionFraction = 0.7;
inline constexpr double snapThreshold = 18;

// The largest content width that fits the region for the shape.
double maximumSide(RecordingCameraShape shape, const QSizeF& region);
// The content size for a wanted width; none when less than 72 points would show.
std::optional<QSizeF> contentSize(RecordingCameraShape shape, double preferred, const QSizeF& region);
// A resized width clamped to 72 up to the maximum, rounded; none when 72 does not fit.
std::optional<double> clampedSide(double side, RecordingCameraShape shape, const QSizeF& region);
QSizeF boxSize(const QSizeF& content);
QRectF frame(const QPointF& relative, const QSizeF& box, const QRectF& region);
QPointF relativeForBoxOrigin(const QPointF& origin, const QSizeF& box, const QRectF& region);
// Each axis within 18 points of 0, 0.5 or 1 (tried in that order) becomes that value.
QPointF snapped(const QPointF& relative, const QSizeF& box, const QRectF& region);
} // namespace RecordingCameraLayout
