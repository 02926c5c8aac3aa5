#pragma once

// Distances and timings the selection overlay's parts share, in points and seconds.
namespace OverlayMetrics {

// Distances of the region's handle hits and of redraws.
inline constexpr double handleTolerance = 10;
inline constexpr double handleLeg = 20;
inline constexpr double handleInnerTolerance = 4;
inline constexpr double redrawMargin = 56;
inline constexpr double loupeRedrawSide = 350;
inline constexpr double keyboardCandidateJitter = 12;
// Element detection and snapping.
inline constexpr int elementMaxDepth = 16;
inline constexpr double elementMinimumSide = 8;
inline constexpr double elementQueryDistance = 4;
inline constexpr double snapQueryDistance = 6;
inline constexpr double snapDistance = 8;
inline constexpr double coarseElementShare = 0.6;
inline constexpr int elementRedetectAttempts = 5;
inline constexpr double elementRedetectStepSeconds = 0.2;
// Drawing.
inline constexpr double dimAlpha = 0.45;
inline constexpr double offeredAlpha = 0.18;
inline constexpr double slowDrawSeconds = 0.1;

} // namespace OverlayMetrics
