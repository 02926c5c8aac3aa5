#include "shared/services/BoxRowAverager.h"

#include <algorithm>

// In units of 1 / (source × target) of the image's side, source pixel x spans
// [x × target, (x + 1) × target) and target pixel c spans [c × source, (c + 1) × source):
// every overlap is a whole number, and each target pixel's weights add up to the source side.
BoxRowAverager::BoxRowAverager(QSize source, QSize target, int channels)
    : source_(source), target_(target), channels_(channels) {
    if (target.isEmpty() || source.width() < target.width() || source.height() < target.height() ||
        (channels != 3 && channels != 4))
        return;
    const std::uint64_t w = std::uint64_t(source.width()), tw = std::uint64_t(target.width());
    spans_.resize(std::size_t(tw));
    for (std::uint64_t c = 0; c < tw; ++c) {
        const std::uint64_t begin = c * w, end = (c + 1) * w;
        const std::uint64_t first = begin / tw, last = (end - 1) / tw;
        Span& span = spans_[std::size_t(c)];
        span.first = int(first);
        span.firstWeight = std::uint32_t(std::min((first + 1) * tw, end) - begin);
        if (last > first) {
            span.middle = int(last - first - 1);
            span.lastWeight = std::uint32_t(end - last * tw);
        }
    }
    columnSums_.assign(std::size_t(tw) * 4, 0);
    sums_.assign(std::size_t(tw) * 4, 0);
    nextSums_.assign(std::size_t(tw) * 4, 0);
    image_ = QImage(target, QImage::Format_ARGB32_Premultiplied);
}

template <int channels> void BoxRowAverager::sumColumns(const std::uint8_t* row) {
    const std::uint64_t full = std::uint64_t(target_.width());
    std::uint64_t* out = columnSums_.data();
    for (const Span& span : spans_) {
        // Colours weigh by their alpha: sums of premultiplied pixels, times 255.
        const auto add = [](const std::uint8_t* p, std::uint64_t(&into)[4]) {
            const std::uint32_t alpha = channels == 4 ? p[3] : 1;
            into[0] += p[0] * alpha;
            into[1] += p[1] * alpha;
            into[2] += p[2] * alpha;
            into[3] += alpha;
        };
        const std::uint8_t* p = row + std::size_t(span.first) * channels;
        std::uint64_t edge[4] = {}, middle[4] = {}, last[4] = {};
        add(p, edge);
        p += channels;
        for (const std::uint8_t* end = p + std::size_t(span.middle) * channels; p != end; p += channels)
            add(p, middle);
        if (span.lastWeight)
            add(p, last);
        for (int k = 0; k < 4; ++k)
            out[k] = edge[k] * span.firstWeight + middle[k] * full + last[k] * span.lastWeight;
        out += 4;
    }
}

void BoxRowAverager::addSums(std::vector<std::uint64_t>& into, std::uint64_t weight) {
    for (std::size_t i = 0; i < into.size(); ++i)
        into[i] += columnSums_[i] * weight;
}

void BoxRowAverager::addRow(const std::uint8_t* row) {
    if (!isValid() || rowsAdded_ >= source_.height())
        return;
    const std::uint64_t h = std::uint64_t(source_.height()), th = std::uint64_t(target_.height());
    const std::uint64_t begin = std::uint64_t(rowsAdded_) * th, end = begin + th;
    const int target = int(begin / h);
    if (target != targetRow_) {
        flushRow();
        sums_.swap(nextSums_);
        std::fill(nextSums_.begin(), nextSums_.end(), 0);
        targetRow_ = target;
    }
    if (channels_ == 3)
        sumColumns<3>(row);
    else
        sumColumns<4>(row);
    const std::uint64_t border = (std::uint64_t(target) + 1) * h;
    addSums(sums_, std::min(end, border) - begin);
    if (end > border)
        addSums(nextSums_, end - border);
    ++rowsAdded_;
    if (rowsAdded_ == source_.height())
        flushRow();
}

void BoxRowAverager::flushRow() {
    auto* out = reinterpret_cast<std::uint32_t*>(image_.scanLine(targetRow_));
    // Every target pixel's weights add up to the source's area.
    const std::uint64_t area = std::uint64_t(source_.width()) * std::uint64_t(source_.height());
    const std::uint64_t colourArea = channels_ == 4 ? area * 255 : area;
    const auto rounded = [](std::uint64_t sum, std::uint64_t by) {
        return std::uint32_t((sum + by / 2) / by);
    };
    for (int c = 0; c < target_.width(); ++c) {
        const std::uint64_t* s = &sums_[std::size_t(c) * 4];
        // Rounded to nearest, a colour never exceeds the alpha: each colour sum is at most
        // 255 times the alpha sum.
        const std::uint32_t alpha = channels_ == 4 ? rounded(s[3], area) : 0xff;
        out[c] = (alpha << 24) | (rounded(s[0], colourArea) << 16) | (rounded(s[1], colourArea) << 8) |
                 rounded(s[2], colourArea);
    }
}
