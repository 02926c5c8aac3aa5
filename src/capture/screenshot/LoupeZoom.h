#pragma once

#include <QString>
#include <array>

class PreferencesStore;

// The loupe's magnification: a power of two from 2 to 32, remembered across sessions
// under "screenshot.loupeZoom" (a double). The overlay keeps the zoom and the fraction
// of a step not yet applied in its own fields and hands them to adjust().
namespace LoupeZoom {

inline const QString settingsKey = QStringLiteral("screenshot.loupeZoom");
inline constexpr std::array<double, 5> levels{2, 4, 8, 16, 32};
inline constexpr double initialZoom = 8;

// The zoom a stored value stands for: below 2, not a number or missing gives 8; otherwise
// the nearest power of two by its logarithm, 2 to 32 (5 gives 4, 100 gives 32).
double fromStored(double stored);
// The zoom a new overlay starts with, from the store.
double load(PreferencesStore& defaults);

struct Step {
    double zoom = initialZoom;
    double accumulator = 0;
    bool operator==(const Step&) const = default;
};
// Moves by a number of levels, possibly fractional: whole levels are taken at once and
// the rest is kept for the next call, so four quarter steps make one level. A zoom that
// is not a level first counts as the level at or above it.
Step stepped(double zoom, double accumulator, double levelsBy);

// The overlay's adjustLoupeZoom(by:): applies stepped() to the overlay's fields and
// stores the zoom when it changed. True when the zoom changed (the view redraws then).
// The caller checks that the loupe is shown.
bool adjust(double& zoom, double& accumulator, double levelsBy, PreferencesStore& defaults);

} // namespace LoupeZoom
