#include "scroll/ScrollFullGray.h"

#include "scroll/ScrollGray.h"

#include <QImage>
#include <algorithm>
#include <cstdlib>

std::optional<ScrollFullGray> ScrollFullGray::fromImage(const QImage& image, int trailingInset) {
    if (image.isNull())
        return std::nullopt;
    const int inset = std::max(trailingInset, 0);
    const int width = image.width() - (image.width() > 4 * inset ? inset : 0);
    const int height = image.height();
    if (width < 1 || height < 1)
        return std::nullopt;
    auto bytes = ScrollGray::convert(image, width, width);
    if (!bytes) {
        const QImage converted = image.convertToFormat(QImage::Format_RGB32);
        if (converted.isNull())
            return std::nullopt;
        bytes = ScrollGray::convert(converted, width, width);
        if (!bytes)
            return std::nullopt;
    }
    return ScrollFullGray{width, height, std::move(*bytes)};
}

namespace {
struct BlockLayout {
    int blockWidth;
    int count;
    int step;
    int sampledRows;
};

BlockLayout layoutFor(int width, int y0, int y1, int blocks, int rowStep) {
    BlockLayout layout{};
    layout.blockWidth = std::max(width / std::max(blocks, 1), 1);
    layout.count = width / layout.blockWidth;
    layout.step = std::max(rowStep, 1);
    layout.sampledRows = std::max((y1 - y0 + layout.step - 1) / layout.step, 1);
    return layout;
}
} // namespace

std::vector<double> ScrollFullGray::edgeRates(int y0, int y1, int blocks, int tol, int rowStep) const {
    const BlockLayout layout = layoutFor(width, y0, y1, blocks, rowStep);
    std::vector<long long> counts(std::size_t(layout.count), 0);
    for (int y = y0; y < y1; y += layout.step) {
        if (y < 0 || y >= height)
            continue;
        const std::uint8_t* row = bytes.data() + std::size_t(y) * std::size_t(width);
        for (int j = 0; j < layout.count; ++j) {
            const int x1 = std::min((j + 1) * layout.blockWidth, width - 1);
            long long n = 0;
            for (int x = j * layout.blockWidth; x < x1; ++x)
                n += std::abs(int(row[x]) - int(row[x + 1])) > tol ? 1 : 0;
            counts[std::size_t(j)] += n;
        }
    }
    std::vector<double> rates(counts.size());
    const double denominator = double(layout.blockWidth) * double(layout.sampledRows);
    for (std::size_t j = 0; j < counts.size(); ++j)
        rates[j] = double(counts[j]) / denominator;
    return rates;
}

std::vector<double> ScrollFullGray::mismatchRates(const ScrollFullGray& next, int delta, int y0, int y1,
                                                  int blocks, int tol, int rowStep) const {
    const BlockLayout layout = layoutFor(width, y0, y1, blocks, rowStep);
    std::vector<long long> counts(std::size_t(layout.count), 0);
    const int columns = std::min(width, next.width);
    for (int y = y0; y < y1; y += layout.step) {
        // Rows the caller failed to clamp are not measured rather than read out of bounds.
        if (y < 0 || y >= next.height || y + delta < 0 || y + delta >= height)
            continue;
        const std::uint8_t* mine = bytes.data() + std::size_t(y + delta) * std::size_t(width);
        const std::uint8_t* theirs = next.bytes.data() + std::size_t(y) * std::size_t(next.width);
        for (int j = 0; j < layout.count; ++j) {
            const int x1 = std::min((j + 1) * layout.blockWidth, columns);
            long long n = 0;
            for (int x = j * layout.blockWidth; x < x1; ++x)
                n += std::abs(int(mine[x]) - int(theirs[x])) > tol ? 1 : 0;
            counts[std::size_t(j)] += n;
        }
    }
    std::vector<double> rates(counts.size());
    const double denominator = double(layout.blockWidth) * double(layout.sampledRows);
    for (std::size_t j = 0; j < counts.size(); ++j)
        rates[j] = double(counts[j]) / denominator;
    return rates;
}
