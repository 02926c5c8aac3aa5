#include "media/MedianCut.h"

#include <algorithm>
#include <array>

namespace MedianCut {
namespace {

inline uint32_t component(uint32_t color, int channel) {
    return (color >> (16 - 8 * channel)) & 255u;
}

struct Box {
    size_t lower = 0;
    size_t upper = 0;
    uint32_t extent = 0;
    int channel = 0;

    Box(size_t from, size_t to, const std::vector<uint32_t>& samples) : lower(from), upper(to) {
        uint32_t minimum[3] = {255, 255, 255};
        uint32_t maximum[3] = {0, 0, 0};
        for (size_t i = lower; i < upper; ++i) {
            for (int c = 0; c < 3; ++c) {
                const uint32_t v = component(samples[i], c);
                minimum[c] = std::min(minimum[c], v);
                maximum[c] = std::max(maximum[c], v);
            }
        }
        const uint32_t spanR = maximum[0] - minimum[0];
        const uint32_t spanG = maximum[1] - minimum[1];
        const uint32_t spanB = maximum[2] - minimum[2];
        // Red wins every tie; green wins a tie with blue.
        if (spanR >= spanG && spanR >= spanB) {
            extent = spanR;
            channel = 0;
        } else if (spanG < spanB) {
            extent = spanB;
            channel = 2;
        } else {
            extent = spanG;
            channel = 1;
        }
    }

    size_t count() const { return upper - lower; }
};

// Stable counting sort of one range by one channel: linear, and equal components keep their order.
void sortRange(std::vector<uint32_t>& samples, std::vector<uint32_t>& scratch, const Box& box) {
    std::array<size_t, 257> starts{};
    for (size_t i = box.lower; i < box.upper; ++i)
        ++starts[component(samples[i], box.channel) + 1];
    for (size_t v = 1; v < starts.size(); ++v)
        starts[v] += starts[v - 1];
    scratch.resize(box.count());
    for (size_t i = box.lower; i < box.upper; ++i)
        scratch[starts[component(samples[i], box.channel)]++] = samples[i];
    std::copy(scratch.begin(), scratch.end(), samples.begin() + static_cast<std::ptrdiff_t>(box.lower));
}

} // namespace

std::vector<uint32_t> palette(const std::vector<uint32_t>& samples, int maxColors) {
    if (samples.empty() || maxColors <= 0)
        return {};

    std::vector<uint32_t> distinct = samples;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    if (distinct.size() <= static_cast<size_t>(maxColors))
        return distinct;

    // Duplicates stay: how often a colour was sampled weighs in the averages.
    std::vector<uint32_t> work = samples;
    std::vector<uint32_t> scratch;
    std::vector<Box> boxes;
    boxes.reserve(static_cast<size_t>(maxColors));
    boxes.emplace_back(0, work.size(), work);

    while (boxes.size() < static_cast<size_t>(maxColors)) {
        int chosen = -1;
        uint32_t bestExtent = 0;
        for (size_t b = 0; b < boxes.size(); ++b) {
            if (boxes[b].count() >= 2 && boxes[b].extent > bestExtent) {
                bestExtent = boxes[b].extent;
                chosen = static_cast<int>(b);
            }
        }
        if (chosen < 0)
            break;
        const Box box = boxes[static_cast<size_t>(chosen)];
        sortRange(work, scratch, box);
        const size_t mid = box.lower + box.count() / 2;
        boxes[static_cast<size_t>(chosen)] = Box(box.lower, mid, work);
        boxes.emplace_back(mid, box.upper, work);
    }

    std::vector<uint32_t> result;
    result.reserve(boxes.size());
    for (const Box& box : boxes) {
        uint64_t sums[3] = {0, 0, 0};
        for (size_t i = box.lower; i < box.upper; ++i)
            for (int c = 0; c < 3; ++c)
                sums[c] += component(work[i], c);
        const uint64_t n = box.count();
        result.push_back(static_cast<uint32_t>((sums[0] / n) << 16 | (sums[1] / n) << 8 | (sums[2] / n)));
    }
    std::sort(result.begin(), result.end());
    return result;
}

} // namespace MedianCut
