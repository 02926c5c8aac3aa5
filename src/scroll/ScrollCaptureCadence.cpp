#include "scroll/ScrollCaptureCadence.h"

#include <algorithm>
#include <cmath>

namespace {
void average(std::optional<double>& field, double reading) {
    field = field ? *field + (reading - *field) * ScrollCaptureCadence::smoothing : reading;
}
} // namespace

ScrollCaptureCadence::ScrollCaptureCadence(double initialInterval)
    : interval(clamp(initialInterval)), stitchAverage(clamp(initialInterval) / headroom) {}

double ScrollCaptureCadence::clamp(double seconds) {
    // Not a number reads as the fastest rate.
    if (!(seconds >= fastestInterval))
        return fastestInterval;
    return std::min(seconds, slowestInterval);
}

double ScrollCaptureCadence::conversionInterval() const {
    return convertAverage ? clamp(*convertAverage * headroom) : fastestInterval;
}

void ScrollCaptureCadence::recordConversion(double seconds) {
    if (!std::isfinite(seconds))
        return;
    average(convertAverage, seconds);
    retune();
}

void ScrollCaptureCadence::recordStitch(double seconds) {
    if (!std::isfinite(seconds))
        return;
    average(stitchAverage, seconds);
    retune();
}

void ScrollCaptureCadence::retune() {
    double slowest = 0;
    if (convertAverage)
        slowest = std::max(slowest, *convertAverage);
    if (stitchAverage)
        slowest = std::max(slowest, *stitchAverage);
    if (!(slowest > 0))
        return;
    const double target = clamp(slowest * headroom);
    if (target > interval) {
        interval = target;
        fasterStreak = 0;
    } else if (target < 0.9 * interval) {
        if (++fasterStreak >= fasterReadingsToSpeedUp) {
            interval = target;
            fasterStreak = 0;
        }
    } else {
        fasterStreak = 0;
    }
}
