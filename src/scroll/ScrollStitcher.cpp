#include "scroll/ScrollStitcher.h"

#include "scroll/ScrollCanvas.h"
#include "scroll/ScrollFullGrayCache.h"

#include <algorithm>

ScrollStitcher::ScrollStitcher(int sampleColumns, double matchThreshold, double staticThreshold,
                               int minOverlap, ScrollAxis axis)
    : sampleColumns_(sampleColumns), matchThreshold_(matchThreshold), staticThreshold_(staticThreshold),
      minOverlap_(minOverlap), fullGrays_(std::make_shared<ScrollFullGrayCache>()), axis_(axis) {}

int ScrollStitcher::trailingInsetFor(int frameWidth) {
    // Scroll bars sit at the right edge and move on their own.
    if (frameWidth >= 800)
        return 32;
    if (frameWidth >= 240)
        return 12;
    return 0;
}

std::optional<ScrollPatch> ScrollStitcher::patchOf(const QImage& image, std::vector<float> storage) const {
    return ScrollPatch::fromImage(image, sampleColumns_, trailingInsetFor(image.width()), std::move(storage));
}

int ScrollStitcher::prependInsertRow() const {
    if (!seeded_ || strips_.empty())
        return 0;
    return std::min(std::max(strips_.front().height() - std::max(firstBottom_, 0), 0), firstTop_);
}

int ScrollStitcher::contentBottom() const {
    const int bottomInset = std::max({std::min(frameHeight_ / 3, pairIdenticalBottom_), staticBottom_, 0});
    return frameHeight_ - bottomInset;
}

std::vector<float> ScrollStitcher::maskDynamic(const std::vector<float>& texture) const {
    if (dynRows_.empty() || dynRows_.size() != texture.size())
        return texture;
    std::vector<float> masked = texture;
    for (std::size_t i = 0; i < masked.size(); ++i)
        if (dynRows_[i] > 0.3f)
            masked[i] = 0.0f;
    return masked;
}

std::optional<ScrollBand> ScrollStitcher::selectMidBand(const std::vector<float>& texture, int regionTop,
                                                        int regionBottom, int bandH) const {
    const int h = regionBottom - regionTop;
    const int lo = regionTop + std::max(h / 3, bandH + 4);
    const int last = regionBottom - bandH;
    if (lo >= last || bandH < 1 || lo < 0)
        return std::nullopt;
    // Single-precision prefix sums of texture less 60 x the dynamic score.
    std::vector<float> prefix(std::size_t(regionBottom) + 1, 0.0f);
    for (int i = 0; i < regionBottom; ++i) {
        float weight = std::size_t(i) < texture.size() ? texture[std::size_t(i)] : 0.0f;
        if (std::size_t(i) < dynRows_.size())
            weight -= 60.0f * dynRows_[std::size_t(i)];
        prefix[std::size_t(i) + 1] = prefix[std::size_t(i)] + weight;
    }
    std::optional<int> bestStart;
    float bestSum = 0.0f;
    for (int s = lo; s <= last; s += 4) {
        const float sum = prefix[std::size_t(s + bandH)] - prefix[std::size_t(s)];
        if (!bestStart || sum > bestSum) {
            bestStart = s;
            bestSum = sum;
        }
    }
    if (!bestStart || double(bestSum) / double(bandH) < 0.5)
        return std::nullopt;
    return ScrollBand{*bestStart, bandH};
}

int ScrollStitcher::median(std::vector<int> values) {
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
