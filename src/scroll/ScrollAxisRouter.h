#pragma once
#include "scroll/ScrollAxisDetector.h"
#include "scroll/ScrollStitcher.h"

#include <QImage>
#include <functional>
#include <optional>
#include <vector>

// Feeds every frame of a capture to a vertical stitcher and, when that keeps failing
// while the frames shift sideways, to a horizontal one too, until the axis detector
// decides. The session always reads the stitcher in use from here.
class ScrollAxisRouter {
public:
    // Whether the content moved sideways between an older and a newer frame.
    using SidewaysProbe = std::function<bool(const QImage& older, const QImage& newer)>;

    static constexpr int kMaxBuffered = 6;

    explicit ScrollAxisRouter(bool detectsAxis);
    ScrollAxisRouter(bool detectsAxis, SidewaysProbe sidewaysProbe);

    ScrollStitcher::Result ingest(const QImage& frame);
    // Turns detection off while nothing is decided (automatic scrolling is vertical).
    void lockVertical();

    std::optional<ScrollAxis> decidedAxis() const;
    bool horizontalStarted() const { return horizontalStarted_; }
    const ScrollStitcher& stitcher() const { return stitcher_; }
    bool hasHorizontalStitcher() const { return horizontal_.has_value(); }
    int bufferedCount() const { return int(buffered_.size()); }

    // The stitchers every capture uses.
    static ScrollStitcher makeStitcher(ScrollAxis axis);
    // Grey patches of both images, then a search for a sideways shift.
    static bool defaultSidewaysProbe(const QImage& older, const QImage& newer);

private:
    struct Buffered {
        QImage frame;
        ScrollStitcher::Result::Kind vertical;
    };
    static bool isStill(const ScrollStitcher::Result& result);

    ScrollStitcher stitcher_;
    bool horizontalStarted_ = false;
    bool detects_;
    std::optional<ScrollStitcher> horizontal_;
    ScrollAxisDetector detector_;
    std::vector<Buffered> buffered_;
    int stall_ = 0;
    bool previousStill_ = false;
    SidewaysProbe looksSideways_;
};
