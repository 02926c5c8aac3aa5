#pragma once
// Spring motion as an easing curve: a damped spring with the given response (the period
// of the undamped spring, in seconds) and damping fraction 0.85, run until it has settled.
#include <QEasingCurve>

namespace SpringCurve {
// The easing curve of a spring with damping fraction 0.85.
QEasingCurve curve();
// How long the spring takes to settle for the response.
double settleSeconds(double responseSeconds);
} // namespace SpringCurve
