#pragma once
// The numbers of a translation card: where a new card goes, how a frame stays on its
// screen, and the rules of its text size. Coordinates are screen points with y upwards.
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>

namespace TranslationCardGeometry {
inline constexpr double edgeInset = 8;
inline constexpr double gap = 12;
inline constexpr double cascade = 26;

// The origin of a new card: the top-right corner of the bounds inset by 8, moved down
// (then into a new column to the left) while an open card's origin lies within 12 points.
QPointF topRight(const QSizeF& size, const QRectF& bounds, const QList<QRectF>& occupied);
// The rectangle shrunk to the bounds where larger, then moved inside them.
QRectF constrained(const QRectF& rect, const QRectF& bounds);
// The frame after dragging its bottom-right corner by `delta` (y up) from the press; the
// top-left corner stays, the minimum wins over the limit.
QRectF resized(const QRectF& initial, const QSizeF& delta, const QSizeF& minimum, const QSizeF& limit);
// The height of a card that follows its content, up to the user's height and the limit.
double stackedHeight(double content, double chrome, double minimum, double limit,
                     std::optional<double> userHeight);
QRectF keepingTop(const QRectF& frame, double height);
// Whether the content needs scrolling, with one point of tolerance.
bool scrolls(double contentHeight, double chrome, double cardHeight);
} // namespace TranslationCardGeometry

namespace TranslationCardTextSize {
inline constexpr double defaultSize = 13;
inline constexpr double minimum = 9;
inline constexpr double maximum = 30;
inline constexpr double keyStep = 1;
inline constexpr double scrollStep = 6;

struct ScrollSteps {
    int steps = 0;
    double remainder = 0;
    bool operator==(const ScrollSteps&) const = default;
};

// Nearest whole number (halves away from zero), limited to 9 through 30.
double clamped(double size);
double stepped(double size, int steps);
double magnified(double size, double magnification);
// Whole 6-point steps of the accumulated scroll; a non-finite total gives no step.
ScrollSteps scrollSteps(double accumulated, double delta);
} // namespace TranslationCardTextSize
