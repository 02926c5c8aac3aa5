// Frame ingestion: places each frame against the previous one, learns the rows that
// never move, and adds the rows a frame shows beyond what was captured.
#include "scroll/ScrollCanvas.h"
#include "scroll/ScrollMatcher.h"
#include "scroll/ScrollStitcher.h"
#include "scroll/ScrollTranspose.h"

#include <QScopeGuard>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
int max0(int value) {
    return std::max(value, 0);
}
constexpr int kMaxVotes = 7;
} // namespace

ScrollStitcher::Result ScrollStitcher::ingest(const QImage& frame) {
    if (axis_ == ScrollAxis::vertical)
        return ingestOriented(frame);
    const QImage turned = ScrollTranspose::transposed(frame);
    if (turned.isNull())
        return lowConfidence();
    return ingestOriented(turned);
}

ScrollStitcher::Result ScrollStitcher::noChangeAfterIdentical(const QImage& frame, const ScrollPatch& patch) {
    lastFrame_ = frame;
    lastPatch_ = patch;
    lastCoarse_.reset();
    pendingFrame_ = QImage();
    return Result{Result::Kind::noChange(), totalHeight_, 0};
}

ScrollStitcher::Result ScrollStitcher::ingestOriented(const QImage& source) {
    // One pixel layout for every stored frame and strip; a no-op for screen grabs.
    const QImage frame = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    std::optional<ScrollPatch> made = patchOf(frame, std::move(spareLevels_.levels));
    if (!made || frame.isNull())
        return lowConfidence();
    const ScrollPatch& patch = *made;
    // Every path below has copied the patch where it keeps it by the time this runs.
    const auto keepMemory = qScopeGuard([this, &made] { spareLevels_.levels = std::move(made->pixels); });

    if (strips_.empty()) {
        frameWidth_ = frame.width();
        frameHeight_ = frame.height();
        strips_ = {frame};
        stripDocStarts_ = {0};
        totalHeight_ = frame.height();
        dynRows_.assign(std::size_t(patch.height), 0.0f);
        lastFrame_ = frame;
        lastPatch_ = patch;
        lastCoarse_.reset();
        return Result{Result::Kind::first(), totalHeight_, std::nullopt};
    }
    if (frame.width() != frameWidth_ || frame.height() != frameHeight_ || !lastPatch_ ||
        lastPatch_->width != patch.width || lastPatch_->height != patch.height)
        return lowConfidence();

    // Not written until the end of its use below.
    const ScrollPatch& prev = *lastPatch_;
    pendingFrame_ = frame;
    const ScrollMatcher::Runs identical = ScrollMatcher::identicalRuns(prev, patch, staticThreshold_);
    const int rows = patch.height;
    if (identical.top + identical.bottom >= rows)
        return noChangeAfterIdentical(frame, patch);

    // Matching region: between the rows unchanged in place (shrunk past flat rows) and
    // the sticky header and footer learnt so far.
    pairIdenticalBottom_ = identical.bottom;
    const std::vector<float> texture = prev.rowTexture();
    int t = identical.top;
    while (t >= 1 && texture[std::size_t(t - 1)] < 0.35f)
        --t;
    int b = identical.bottom;
    while (b >= 1 && texture[std::size_t(rows - b)] < 0.35f)
        --b;
    const int regionTop = std::max(t, max0(staticTop_));
    const int regionBottom = std::min(rows - b, rows - max0(footerMedian_));
    const int regionHeight = regionBottom - regionTop;
    const int strictHeight = std::min(rows - identical.bottom, rows - max0(footerMedian_)) -
                             std::max(max0(staticTop_), identical.top);
    const int minBand = rows < 128 ? 16 : rows / 8;
    if (strictHeight < minBand && identical.top + identical.bottom >= rows - 2 * minBand)
        return noChangeAfterIdentical(frame, patch);

    const int overlap = minOverlap_ > 0 ? minOverlap_ : (regionHeight < 16 ? 4 : regionHeight / 4);
    if (regionHeight <= std::max(overlap, 8)) {
        pendingFrame_ = QImage();
        return lowConfidence();
    }
    const int maxOffset = regionHeight - overlap;

    const ScrollPatch nextCoarse = patch.coarsened(coarseRowScale_, coarseColScale_);
    const ScrollPatch prevCoarse =
        lastCoarse_ ? *lastCoarse_ : prev.coarsened(coarseRowScale_, coarseColScale_);
    const std::optional<int> found =
        findDelta(prev, prevCoarse, patch, nextCoarse, regionTop, regionBottom, maxOffset);

    bool relocate = false;
    int accepted = 0;
    bool force = false;
    if (!found) {
        ++lostStreak_;
        if (!seeded_ || lostStreak_ % relocEvery_ != 0) {
            pendingFrame_ = QImage();
            return lowConfidence();
        }
        relocate = true;
    } else {
        const int d = *found;
        accepted = d;
        if (d != 0 && !seeded_) {
            force = true; // the first real scroll always votes and seeds
        } else if (d != 0) {
            const Verdict verdict = verifyPlacement(patch, viewDocTop_ + d, regionTop, regionBottom);
            if (verdict.value == Verdict::Case::confirmed) {
                accepted = verdict.docTop - viewDocTop_;
            } else if (verdict.value == Verdict::Case::rejected) {
                ++lostStreak_;
                if (lostStreak_ % relocEvery_ != 0) {
                    pendingFrame_ = QImage();
                    return lowConfidence();
                }
                relocate = true;
            }
        }
    }

    if (relocate) {
        const std::optional<int> docTop = relocalize(patch, regionTop, regionBottom);
        if (!docTop) {
            pendingFrame_ = QImage();
            return lowConfidence();
        }
        lostStreak_ = 0;
        const int jump = *docTop - viewDocTop_;
        viewDocTop_ = *docTop;
        lastFrame_ = frame;
        lastPatch_ = patch;
        lastCoarse_ = nextCoarse;
        Result result = appendNewRows(frame, patch);
        result.delta = jump;
        pendingFrame_ = QImage();
        return result;
    }

    const int d = *found;
    lostStreak_ = 0;
    updateSticky(prev, patch, d, force);
    updateDynamics(prev, patch, d);
    if (!seeded_ && d != 0)
        seed(prev);
    lastFrame_ = frame;
    lastPatch_ = patch;
    lastCoarse_ = nextCoarse;
    Result result{Result::Kind::noChange(), totalHeight_, d};
    if (seeded_) {
        viewDocTop_ += accepted;
        if (accepted != 0)
            lastDelta_ = accepted;
        if (std::optional<Result> prepended = prependNewRows(frame))
            result = *prepended;
        else
            result = appendNewRows(frame, patch);
        result.delta = accepted;
    }
    pendingFrame_ = QImage();
    return result;
}

void ScrollStitcher::seed(const ScrollPatch& prev) {
    seeded_ = true;
    firstBottom_ = frameHeight_ - contentBottom();
    const int cb = frameHeight_ - firstBottom_;
    firstTop_ = contentDocTop_ = std::min(max0(staticTop_), cb);
    viewDocTop_ = 0;
    capturedDocBottom_ = cb;
    deepestFrame_ = strips_.front();
    deepestViewDocTop_ = 0;
    canvas_ = std::make_shared<ScrollCanvas>(std::min(std::max(prev.width, 1), 192), 4);
    canvas_->push(prev, 0, cb);
}

ScrollStitcher::Result ScrollStitcher::appendNewRows(const QImage& frame, const ScrollPatch& patch) {
    if (viewDocTop_ >= deepestViewDocTop_) {
        deepestFrame_ = frame;
        deepestViewDocTop_ = viewDocTop_;
    }
    const int bottom = contentBottom();
    const int newRows = viewDocTop_ + bottom - capturedDocBottom_;
    const int n = std::min(bottom - max0(staticTop_), newRows);
    if (n < 1)
        return Result{Result::Kind::noChange(), totalHeight_, std::nullopt};
    const int y = bottom - n;
    const QImage strip = frame.copy(0, y, frameWidth_, n); // a copy: the frame can be released
    if (strip.isNull())
        return Result{Result::Kind::noChange(), totalHeight_, std::nullopt};
    strips_.push_back(strip);
    stripDocStarts_.push_back(capturedDocBottom_);
    lastAppendedStrip_ = strip;
    capturedDocBottom_ += n;
    totalHeight_ += n;
    if (canvas_)
        canvas_->push(patch, y, bottom);
    return Result{Result::Kind::appended(n), totalHeight_, std::nullopt};
}

std::optional<ScrollStitcher::Result> ScrollStitcher::prependNewRows(const QImage& frame) {
    const int above = contentDocTop_ - viewDocTop_;
    const int st = max0(staticTop_);
    const int n = above - st;
    if (n < 1 || contentBottom() < above)
        return std::nullopt;
    const QImage strip = frame.copy(0, st, frameWidth_, n);
    if (strip.isNull())
        return std::nullopt;
    prepended_.insert(prepended_.begin(), strip);
    contentDocTop_ = viewDocTop_ + st;
    totalHeight_ += n;
    return Result{Result::Kind::prepended(n), totalHeight_, std::nullopt};
}

void ScrollStitcher::updateSticky(const ScrollPatch& prev, const ScrollPatch& next, int delta, bool force) {
    if (!(std::abs(delta) >= 8 || (force && delta != 0)))
        return;
    const ScrollMatcher::Runs runs = ScrollMatcher::stickyRuns(prev, next, delta, staticThreshold_);
    const int cap = next.height / 3;
    topVotes_.push_back(std::min(cap, runs.top));
    bottomVotes_.push_back(std::min(cap, runs.bottom));
    if (int(topVotes_.size()) > kMaxVotes)
        topVotes_.erase(topVotes_.begin());
    if (int(bottomVotes_.size()) > kMaxVotes)
        bottomVotes_.erase(bottomVotes_.begin());
    // The header is the median vote; the footer cut is the largest recent vote so that
    // a footer seen once never leaks into a strip.
    staticTop_ = median(topVotes_);
    staticBottom_ = bottomVotes_.empty() ? -1 : *std::max_element(bottomVotes_.begin(), bottomVotes_.end());
    footerMedian_ = median(bottomVotes_);
    ++confidentScrolls_;
    if (std::abs(delta) >= 8 && confidentScrolls_ % 12 == 1)
        detectSidebar(prev, next);
}

void ScrollStitcher::updateDynamics(const ScrollPatch& prev, const ScrollPatch& next, int delta) {
    if (int(dynRows_.size()) != next.height)
        dynRows_.assign(std::size_t(next.height), 0.0f);
    const float threshold = float(staticThreshold_);
    const double gate = 3.0 * staticThreshold_ + 6.0;
    for (int i = 0; i < next.height; ++i) {
        const float decayed = dynRows_[std::size_t(i)] * 0.6f;
        const int j = i + delta;
        if (j >= 0 && j < prev.height && i < prev.height) {
            // Only pixels that changed in place count, so a static overlay on a row
            // does not make the row dynamic.
            const double moved = next.changedRowMAD(i, prev, j, threshold);
            dynRows_[std::size_t(i)] = moved > gate ? 1.0f : decayed;
        } else {
            dynRows_[std::size_t(i)] = decayed;
        }
    }
}

void ScrollStitcher::detectSidebar(const ScrollPatch& prev, const ScrollPatch& next) {
    const int bottom = next.height - max0(staticBottom_);
    const int top = max0(staticTop_);
    const int rows = bottom - top;
    const int w = next.width;
    if (rows <= 32 || prev.width != w || w <= 16 || prev.height < bottom)
        return;
    std::vector<double> change(static_cast<std::size_t>(w));
    std::vector<bool> textured(static_cast<std::size_t>(w));
    for (int c = 0; c < w; ++c) {
        change[std::size_t(c)] = next.columnMAD(c, prev, c, top, bottom);
        textured[std::size_t(c)] = next.columnTexture(c, top, bottom) > 1.0;
    }
    int left = 0;
    while (left < w && change[std::size_t(left)] <= staticThreshold_)
        ++left;
    int right = 0;
    while (right < w - left && change[std::size_t(w - 1 - right)] <= staticThreshold_)
        ++right;
    const int minBar = w < 96 ? 12 : w / 8;
    auto qualifies = [&](int from, int count) {
        if (count < minBar)
            return false;
        const int texturedCount =
            int(std::count(textured.begin() + from, textured.begin() + from + count, true));
        return texturedCount >= (count < 16 ? 4 : count / 4);
    };
    if (qualifies(0, left) || qualifies(w - right, right))
        sidebarDetected_ = true;
}
