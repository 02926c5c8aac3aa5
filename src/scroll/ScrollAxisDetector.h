#pragma once
#include "scroll/ScrollAxis.h"
#include "scroll/ScrollStitcherResult.h"

#include <optional>

// Decides from the first frames whether a capture scrolls vertically or horizontally,
// from what a vertical and a horizontal stitcher made of the same frames.
class ScrollAxisDetector {
public:
    std::optional<ScrollAxis> decided() const { return decided_; }
    int horizontalStreak() const { return horizontalStreak_; }

    // The axis once decided; nothing while undecided. A vertical placement wins at
    // once; horizontal needs two consecutive frames that only it could place.
    std::optional<ScrollAxis> observe(ScrollStitcherResult::Kind vertical,
                                      ScrollStitcherResult::Kind horizontal);

    bool operator==(const ScrollAxisDetector&) const = default;

private:
    std::optional<ScrollAxis> decided_;
    int horizontalStreak_ = 0;
};
