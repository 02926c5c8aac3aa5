#pragma once
#include "platform/MediaTime.h"

// Cuts paused stretches out of a recording's clock: every video time passes through
// `adjusted`, and after each pause the whole pause is removed except one frame interval
// between the last frame before it and the first after it. Audio reads `currentOffset`
// but never moves the timeline. Used on the recording's sample queue only.
class PauseTimeline {
public:
    // A frame rate of 0 or less counts as 1 frame per second.
    explicit PauseTimeline(int fps);

    MediaTime currentOffset() const { return offset_; }
    MediaTime nominalGap() const { return nominalGap_; }
    // True from a resume until the next video time.
    bool isResumePending() const { return resumePending_; }

    void markResumeBoundary() { resumePending_ = true; }
    // The time at which a video sample stamped `pts` is written.
    MediaTime adjusted(const MediaTime& pts);

private:
    MediaTime offset_ = MediaTime::zero();
    MediaTime lastInputPTS_ = MediaTime::invalid();
    bool resumePending_ = false;
    MediaTime nominalGap_;
};
