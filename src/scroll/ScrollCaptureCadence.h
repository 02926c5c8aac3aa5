#pragma once
// The adaptive interval of the scroll-capture tick: 1.25 times the slower of taking a
// frame out of the stream and stitching it, smoothed, between 30 and 8 ticks a second.
// It slows down at once and speeds up only after four consistent readings.
#include <optional>

struct ScrollCaptureCadence {
    static constexpr double fastestInterval = 1.0 / 30.0;
    static constexpr double slowestInterval = 0.125;
    // Weight of a new reading in the averages, and the headroom over the slower one.
    static constexpr double smoothing = 0.25;
    static constexpr double headroom = 1.25;
    static constexpr int fasterReadingsToSpeedUp = 4;

    double interval = 1.0 / 24.0;
    std::optional<double> convertAverage;
    std::optional<double> stitchAverage;
    int fasterStreak = 0;

    explicit ScrollCaptureCadence(double initialInterval = 1.0 / 24.0);

    // The spacing the grabber should keep between eager conversions.
    double conversionInterval() const;
    void recordConversion(double seconds);
    void recordStitch(double seconds);

    static double clamp(double seconds);
    bool operator==(const ScrollCaptureCadence&) const = default;

private:
    void retune();
};
