#pragma once
// The sizes of a capture card and the pure rules of its stack and its gestures. All
// coordinates are global screen points with y upwards; horizontal offsets, travels and
// velocities are signed along x, positive to the right. "Outward" is towards the screen
// edge of the corner's side.
#include "shared/settings/FeatureChoices.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <optional>

namespace CaptureCardCorners {
// "card.corner." and the raw value.
QString titleKey(CaptureCardCorner corner);
bool isRight(CaptureCardCorner corner);
bool isBottom(CaptureCardCorner corner);
// +1 for the right corners, -1 for the left ones.
double outwardX(CaptureCardCorner corner);
// Where a card enters from, relative to its slot: 24 points further out.
double slideInDX(CaptureCardCorner corner);
// The resting origin (lower-left corner) of a box of the size in the frame.
QPointF origin(CaptureCardCorner corner, const QSizeF& size, const QRectF& frame, double inset);
} // namespace CaptureCardCorners

namespace CaptureCardMetrics {
inline const QSizeF size{196, 138};
constexpr double screenInset = 20;
constexpr double cornerRadius = 14;
constexpr double stackSpacing = 10;
constexpr double actionButtonSide = 24;
constexpr double actionRowSpacing = 5;
constexpr double actionRowBottomInset = 9;
constexpr int maximumActionCount = 6;
// The part of the card above the action row.
constexpr double grabAreaHeight = 138 - actionButtonSide - actionRowBottomInset;

double actionRowWidth(int count);
} // namespace CaptureCardMetrics

// A sideways swipe that moves the card along its rail, or a drag of the capture file.
enum class CaptureCardDragMode { dismiss, file };

namespace CaptureCardDrag {
constexpr double dismissDistance = 88;
constexpr double horizontalBias = 1.3;
constexpr double flingVelocity = 1000;
constexpr double flingMinimumTravel = 18;
constexpr double flingStaleness = 0.08;
constexpr double minimumDistance = 6;
constexpr double revertToFileMargin = 12;

// Decided once, from the translation at the start of a drag.
CaptureCardDragMode mode(const QSizeF& translation, CaptureCardCorner corner);
// Only the outward part of the travel moves the card.
double railOffset(double travel, CaptureCardCorner corner);
double opacity(double offset);
// Whether a released swipe dismisses the card.
bool commits(double offset, double velocity, CaptureCardCorner corner);
// Seconds of the fly-out after a committed swipe.
double escapeDuration(double velocity);
// A velocity older than the staleness counts as none.
double releaseVelocity(double smoothed, double secondsSinceMotion);
// Whether a swipe has gone back inward far enough to become a file drag.
bool revertsToFileDrag(double travel, CaptureCardCorner corner);
} // namespace CaptureCardDrag

// The frame the stack is laid out in: the first rectangle given.
std::optional<QRectF> captureStackFrame(std::optional<QRectF> stackScreen, std::optional<QRectF> survivor,
                                        std::optional<QRectF> fallback);
