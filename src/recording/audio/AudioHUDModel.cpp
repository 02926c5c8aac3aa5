#include "recording/audio/AudioHUDModel.h"

#include <algorithm>

void AudioHUDModel::setElapsed(double seconds) {
    if (seconds == elapsed_)
        return;
    elapsed_ = seconds;
    emit changed();
}

void AudioHUDModel::setPaused(bool paused) {
    if (paused)
        setLevel(0);
    if (paused == isPaused_)
        return;
    isPaused_ = paused;
    emit changed();
}

void AudioHUDModel::setLevel(float level) {
    level = std::clamp(level, 0.0f, 1.0f);
    if (level == level_)
        return;
    level_ = level;
    emit changed();
}
