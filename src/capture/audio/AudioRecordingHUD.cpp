#include "capture/audio/AudioRecordingHUD.h"

#include <algorithm>
#include <cmath>

QString AudioRecordingHUD::timeText(double seconds) {
    // NaN and negative durations read as 0.
    const qint64 whole = seconds > 0 ? static_cast<qint64>(std::floor(std::min(seconds, 1e15))) : 0;
    if (whole < 3600)
        return QString::asprintf("%lld:%02lld", whole / 60, whole % 60);
    return QString::asprintf("%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
}
