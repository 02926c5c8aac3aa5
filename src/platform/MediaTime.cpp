#include "platform/MediaTime.h"

#include <cmath>
#include <limits>
#include <numeric>

namespace {

using Wide = __int128;

constexpr qint64 largest = std::numeric_limits<qint64>::max();

// Rounds value * to / from to the nearest integer, halves away from zero.
Wide rescale(Wide value, Wide from, Wide to) {
    const Wide product = value * to;
    const Wide half = from / 2;
    return product >= 0 ? (product + half) / from : -((-product + half) / from);
}

// a ± b on a shared timescale: the least common one when it fits, else the finer of the two
// (rounding the other operand to it).
MediaTime combine(const MediaTime& a, const MediaTime& b, int sign) {
    if (!a.isValid() || !b.isValid())
        return MediaTime::invalid();
    const Wide common = Wide(a.timescale) / std::gcd(a.timescale, b.timescale) * b.timescale;
    const Wide timescale = common <= largest ? common : std::max(a.timescale, b.timescale);
    const Wide sum =
        rescale(a.value, a.timescale, timescale) + sign * rescale(b.value, b.timescale, timescale);
    if (sum > largest || sum < -largest)
        return MediaTime::invalid();
    MediaTime result{qint64(sum), qint64(timescale)};
    // Keep timescales small: a sum over the least common timescale may reduce.
    const qint64 divisor = std::gcd(result.value, result.timescale);
    if (divisor > 1) {
        result.value /= divisor;
        result.timescale /= divisor;
    }
    return result;
}

} // namespace

MediaTime MediaTime::fromSeconds(double seconds) {
    const double scaled = std::round(seconds * double(nanosecondTimescale));
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 9.2e18)
        return invalid();
    return {qint64(scaled), nanosecondTimescale};
}

qint64 MediaTime::rescaled(qint64 target) const {
    if (!isValid() || target <= 0)
        return 0;
    const Wide result = rescale(value, timescale, target);
    return result > largest ? largest : result < -largest ? -largest : qint64(result);
}

MediaTime operator+(const MediaTime& a, const MediaTime& b) {
    return combine(a, b, 1);
}

MediaTime operator-(const MediaTime& a, const MediaTime& b) {
    return combine(a, b, -1);
}

std::strong_ordering operator<=>(const MediaTime& a, const MediaTime& b) {
    if (!a.isValid() || !b.isValid())
        return a.isValid() <=> b.isValid();
    return Wide(a.value) * b.timescale <=> Wide(b.value) * a.timescale;
}
