#pragma once
// A point or span of media time as an exact fraction of seconds (value / timescale), so
// that frame intervals such as 1/30 s add up without drift. A timescale of 0 marks an
// invalid time.
#include <QtGlobal>
#include <compare>

struct MediaTime {
    qint64 value = 0;
    qint64 timescale = 0;

    static constexpr qint64 nanosecondTimescale = 1000000000;

    static MediaTime invalid() { return {}; }
    static MediaTime zero() { return {0, 1}; }
    // Seconds on the nanosecond timescale; a non-finite value gives an invalid time.
    static MediaTime fromSeconds(double seconds);

    bool isValid() const { return timescale > 0; }
    double seconds() const { return isValid() ? double(value) / double(timescale) : 0.0; }
    // Rounded to the nearest unit of another timescale.
    qint64 rescaled(qint64 timescale) const;

    // Exact for valid times; an invalid operand gives an invalid result.
    friend MediaTime operator+(const MediaTime& a, const MediaTime& b);
    friend MediaTime operator-(const MediaTime& a, const MediaTime& b);
    // Compares the values they stand for (1/2 equals 2/4); invalid times order first.
    friend std::strong_ordering operator<=>(const MediaTime& a, const MediaTime& b);
    friend bool operator==(const MediaTime& a, const MediaTime& b) { return (a <=> b) == 0; }
};
