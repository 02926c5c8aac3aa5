#include "scroll/ScrollCanvas.h"

#include "scroll/ScrollKernels.h"
#include "scroll/ScrollPatch.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

ScrollCanvas::ScrollCanvas(int width, int rowScale)
    : rowScale_(std::max(rowScale, 1)), width_(std::max(width, 1)), pending_(std::size_t(width_), 0.0f) {}

void ScrollCanvas::push(const ScrollPatch& patch, int rowBegin, int rowEnd) {
    if (patch.width < width_)
        return;
    const int bin = std::max(patch.width / width_, 1);
    for (int y = rowBegin; y < rowEnd; ++y) {
        if (y < 0 || y >= patch.height)
            continue;
        const float* src = patch.row(y);
        for (int c = 0; c < width_; ++c) {
            const int x0 = c * bin;
            const int x1 = std::min((c + 1) * bin, patch.width);
            float total = 0.0f;
            for (int x = x0; x < x1; ++x)
                total += src[x];
            pending_[std::size_t(c)] += total / float(std::max(x1 - x0, 1));
        }
        ++pendingCount_;
        ++docRows_;
        if (pendingCount_ >= rowScale_)
            flushPending();
    }
}

void ScrollCanvas::flushPending() {
    if (pendingCount_ < 1)
        return;
    for (int c = 0; c < width_; ++c)
        rows_.push_back(pending_[std::size_t(c)] / float(pendingCount_));
    std::fill(pending_.begin(), pending_.end(), 0.0f);
    pendingCount_ = 0;
}

std::optional<int> ScrollCanvas::locate(const ScrollBand& band, const ScrollPatch& patch, double madGate,
                                        double dominance) const {
    const int available = height();
    const int bandRows = band.height / rowScale_;
    if (available <= bandRows || (band.height < rowScale_ && available < 2) || patch.width < width_)
        return std::nullopt;
    ScrollCanvas probe(width_, rowScale_);
    probe.push(patch, band.start, band.end());
    const int m = probe.height();
    if (m < 1 || m > available)
        return std::nullopt;
    const std::ptrdiff_t n = std::ptrdiff_t(m) * width_;
    std::optional<int> bestPos;
    double best = std::numeric_limits<double>::max();
    double runnerUp = std::numeric_limits<double>::max();
    for (int i = 0; i + m <= available; ++i) {
        const double mad =
            ScrollKernels::sumAbsDiff(rows_.data() + std::ptrdiff_t(i) * width_, probe.rows_.data(), n) /
            double(n);
        if (mad < best) {
            if (bestPos && std::abs(*bestPos - i) > 2)
                runnerUp = best;
            bestPos = i;
            best = mad;
        } else if (mad < runnerUp && bestPos && std::abs(*bestPos - i) > 2) {
            runnerUp = mad;
        }
    }
    if (!bestPos || best > madGate || runnerUp - best < dominance)
        return std::nullopt;
    return *bestPos * rowScale_;
}
