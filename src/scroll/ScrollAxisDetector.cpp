#include "scroll/ScrollAxisDetector.h"

std::optional<ScrollAxis> ScrollAxisDetector::observe(ScrollStitcherResult::Kind vertical,
                                                      ScrollStitcherResult::Kind horizontal) {
    if (decided_)
        return decided_;
    if (vertical.addsRows()) {
        decided_ = ScrollAxis::vertical;
        return decided_;
    }
    if (horizontal.addsRows()) {
        if (++horizontalStreak_ >= 2)
            decided_ = ScrollAxis::horizontal;
        return decided_;
    }
    horizontalStreak_ = 0;
    return std::nullopt;
}
