#include "shared/ui/SpringCurve.h"

#include <cmath>
#include <numbers>

namespace {
constexpr double damping = 0.85;
// Settled when the envelope has fallen to 1/1000: exp(-damping * omega * T) = 0.001.
constexpr double settleFactor = 6.907755278982137 / (damping * 2 * std::numbers::pi);

qreal spring(qreal progress) {
    if (progress >= 1)
        return 1;
    // Over the settling time, omega * t runs from 0 to 2 pi * settleFactor.
    const double omegaT = 2 * std::numbers::pi * settleFactor * progress;
    const double dampedRatio = std::sqrt(1 - damping * damping);
    return 1 - std::exp(-damping * omegaT) *
                   (std::cos(dampedRatio * omegaT) + damping / dampedRatio * std::sin(dampedRatio * omegaT));
}
} // namespace

QEasingCurve SpringCurve::curve() {
    QEasingCurve curve;
    curve.setCustomType(&spring);
    return curve;
}

double SpringCurve::settleSeconds(double responseSeconds) {
    return responseSeconds * settleFactor;
}
