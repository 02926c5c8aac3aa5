#include "recording/engine/PauseTimeline.h"

#include <algorithm>

PauseTimeline::PauseTimeline(int fps) : nominalGap_{1, std::max(fps, 1)} {}

MediaTime PauseTimeline::adjusted(const MediaTime& pts) {
    if (resumePending_ && lastInputPTS_.isValid()) {
        const MediaTime gap = pts - lastInputPTS_;
        // A gap of up to one frame interval is no pause worth removing.
        if (gap > nominalGap_)
            offset_ = offset_ + (gap - nominalGap_);
    }
    resumePending_ = false;
    lastInputPTS_ = pts;
    return pts - offset_;
}
