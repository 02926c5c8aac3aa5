#include "scroll/ScrollAxisRouter.h"

#include "scroll/ScrollMatcher.h"
#include "scroll/ScrollPatch.h"

using Kind = ScrollStitcher::Result::Kind;

ScrollAxisRouter::ScrollAxisRouter(bool detectsAxis) : ScrollAxisRouter(detectsAxis, &defaultSidewaysProbe) {}

ScrollAxisRouter::ScrollAxisRouter(bool detectsAxis, SidewaysProbe sidewaysProbe)
    : stitcher_(makeStitcher(ScrollAxis::vertical)), detects_(detectsAxis),
      looksSideways_(std::move(sidewaysProbe)) {}

ScrollStitcher ScrollAxisRouter::makeStitcher(ScrollAxis axis) {
    return ScrollStitcher(384, 18.0, 3.0, 0, axis);
}

bool ScrollAxisRouter::defaultSidewaysProbe(const QImage& older, const QImage& newer) {
    const auto prev = ScrollPatch::fromImage(older, 384, 0);
    const auto next = ScrollPatch::fromImage(newer, 384, 0);
    if (!prev || !next)
        return false;
    return ScrollMatcher::showsHorizontalShift(*prev, *next, 8, 12);
}

bool ScrollAxisRouter::isStill(const ScrollStitcher::Result& result) {
    return result.kind.value == Kind::Case::first ||
           (result.kind.value == Kind::Case::noChange && result.delta.value_or(0) == 0);
}

std::optional<ScrollAxis> ScrollAxisRouter::decidedAxis() const {
    if (!detects_)
        return ScrollAxis::vertical;
    return detector_.decided();
}

void ScrollAxisRouter::lockVertical() {
    if (!detects_ || detector_.decided())
        return;
    detects_ = false;
    horizontal_.reset();
    buffered_.clear();
}

ScrollStitcher::Result ScrollAxisRouter::ingest(const QImage& frame) {
    const ScrollStitcher::Result r = stitcher_.ingest(frame);
    if (!detects_ || detector_.decided())
        return r;
    if (r.kind.addsRows()) {
        detector_.observe(r.kind, Kind::noChange());
        horizontal_.reset();
        buffered_.clear();
        return r;
    }
    bool probeAllowed = false;
    if (r.kind.value == Kind::Case::lowConfidence) {
        ++stall_;
        probeAllowed = stall_ > 1;
    } else {
        stall_ = 0;
    }

    if (horizontal_) {
        const ScrollStitcher::Result h = horizontal_->ingest(frame);
        if (detector_.observe(r.kind, h.kind) == ScrollAxis::horizontal) {
            stitcher_ = std::move(*horizontal_);
            horizontal_.reset();
            buffered_.clear();
            return h;
        }
        return r;
    }

    const bool still = isStill(r);
    if (!(still && r.kind.value == Kind::Case::noChange && previousStill_)) {
        if (int(buffered_.size()) >= kMaxBuffered)
            buffered_.erase(buffered_.begin());
        buffered_.push_back({frame, r.kind});
    }
    previousStill_ = still;
    if (!probeAllowed || buffered_.size() < 2 ||
        !looksSideways_(buffered_[buffered_.size() - 2].frame, frame))
        return r;

    ScrollStitcher sideways = makeStitcher(ScrollAxis::horizontal);
    horizontalStarted_ = true;
    std::optional<ScrollStitcher::Result> last;
    for (const Buffered& b : buffered_) {
        last = sideways.ingest(b.frame);
        if (!detector_.decided())
            detector_.observe(b.vertical, last->kind);
    }
    buffered_.clear();
    if (detector_.decided() == ScrollAxis::horizontal) {
        stitcher_ = std::move(sideways);
        return *last;
    }
    horizontal_ = std::move(sideways);
    return r;
}
