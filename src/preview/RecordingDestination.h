#pragma once
// Where recordings go, and how their lengths are written.
#include <QString>

struct RecordingDestination {
    // Minutes and two-digit seconds ("1:05"), the seconds rounded to the nearest whole
    // second and negatives taken as 0; minutes are never folded into hours ("60:00").
    static QString durationString(double seconds);
};
