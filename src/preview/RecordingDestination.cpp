#include "preview/RecordingDestination.h"

#include <cmath>

QString RecordingDestination::durationString(double seconds) {
    double whole = std::round(seconds);
    if (!(whole > 0))
        whole = 0;
    // Far beyond any recording; keeps the conversion defined.
    whole = std::min(whole, 9.0e15);
    const auto total = static_cast<long long>(whole);
    return QStringLiteral("%1:%2").arg(total / 60).arg(total % 60, 2, 10, QLatin1Char('0'));
}
