#include "scroll/ScrollGray.h"

#include "platform/ParallelRanges.h"

#include <QImage>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <type_traits>

namespace {

using Weights = std::array<std::uint32_t, 4>;

// Weights in the memory order of a pixel's four bytes.
std::optional<Weights> weightsFor(QImage::Format format) {
    switch (format) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        // 0xAARRGGBB words: B G R A in memory on little-endian machines.
        if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN)
            return Weights{29, 150, 77, 0};
        else
            return Weights{0, 77, 150, 29};
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBA8888_Premultiplied:
        return Weights{77, 150, 29, 0};
    default:
        return std::nullopt;
    }
}

template <std::uint32_t W0, std::uint32_t W1, std::uint32_t W2, std::uint32_t W3>
void greyRow(const std::uint8_t* src, std::uint8_t* dst, int n) {
    for (int x = 0; x < n; ++x) {
        const std::uint8_t* p = src + 4 * x;
        dst[x] = std::uint8_t((W0 * p[0] + W1 * p[1] + W2 * p[2] + W3 * p[3]) >> 8);
    }
}

void greyRowWith(const Weights& w, const std::uint8_t* src, std::uint8_t* dst, int n) {
    if (w == Weights{29, 150, 77, 0})
        greyRow<29, 150, 77, 0>(src, dst, n);
    else if (w == Weights{77, 150, 29, 0})
        greyRow<77, 150, 29, 0>(src, dst, n);
    else
        greyRow<0, 77, 150, 29>(src, dst, n);
}

// Rows [first, last) of the conversion into `out` (width levels a row).
template <typename Level>
void convertRows(const QImage& image, const Weights& weights, const std::vector<int>& bounds, int width,
                 int used, int first, int last, Level* out) {
    std::vector<std::uint8_t> grey(static_cast<std::size_t>(used));
    for (int y = first; y < last; ++y) {
        Level* dst = out + std::size_t(y) * std::size_t(width);
        if (bounds.empty()) {
            if constexpr (std::is_same_v<Level, std::uint8_t>) {
                greyRowWith(weights, image.constScanLine(y), dst, width);
            } else {
                greyRowWith(weights, image.constScanLine(y), grey.data(), width);
                for (int x = 0; x < width; ++x)
                    dst[x] = Level(grey[std::size_t(x)]);
            }
            continue;
        }
        greyRowWith(weights, image.constScanLine(y), grey.data(), used);
        for (int k = 0; k < width; ++k) {
            const int x0 = bounds[std::size_t(k)];
            const int x1 = std::min(bounds[std::size_t(k) + 1], used);
            std::uint32_t total = 0;
            for (int x = x0; x < x1; ++x)
                total += grey[std::size_t(x)];
            const int n = std::max(x1 - x0, 1);
            dst[k] = Level((total + std::uint32_t(n / 2)) / std::uint32_t(n));
        }
    }
}

// Rows a band of work gets at the least, by the source pixels they hold: below this, handing
// rows to other threads costs more than it saves.
constexpr int kPixelsPerBand = 128 * 1024;

template <typename Level>
bool convertTo(const QImage& image, int sourceWidth, int width, std::vector<Level>& out) {
    if (image.isNull() || image.depth() != 32 || sourceWidth < 1 || width < 1 || sourceWidth > image.width())
        return false;
    const auto weights = weightsFor(image.format());
    if (!weights)
        return false;
    const int height = image.height();
    // Every element is written below: memory of the right size is taken as it is.
    if (out.size() != std::size_t(width) * std::size_t(height))
        out.resize(std::size_t(width) * std::size_t(height));

    // Horizontal squeeze: output column k is the rounded mean of source columns
    // [k * sourceWidth / width, (k + 1) * sourceWidth / width).
    std::vector<int> bounds;
    int used = width;
    if (width != sourceWidth) {
        bounds.resize(std::size_t(width) + 1);
        for (int k = 0; k <= width; ++k)
            bounds[std::size_t(k)] = int((qint64(k) * sourceWidth) / width);
        for (int k = 0; k < width; ++k)
            bounds[std::size_t(k) + 1] = std::max(bounds[std::size_t(k) + 1], bounds[std::size_t(k)] + 1);
        used = std::min(bounds[std::size_t(width)], image.width());
    }

    // Rows are independent: a large frame is converted in bands on the thread pool (every
    // band writes only its own rows, so the result is the same as in one pass).
    Level* target = out.data();
    parallelRanges(height, std::max(kPixelsPerBand / std::max(used, 1), 1), [&](int first, int last) {
        convertRows(image, *weights, bounds, width, used, first, last, target);
    });
    return true;
}

} // namespace

std::optional<std::vector<std::uint8_t>> ScrollGray::convert(const QImage& image, int sourceWidth,
                                                             int width) {
    std::vector<std::uint8_t> out;
    if (!convertTo(image, sourceWidth, width, out))
        return std::nullopt;
    return out;
}

bool ScrollGray::convertToLevels(const QImage& image, int sourceWidth, int width,
                                 std::vector<float>& levels) {
    return convertTo(image, sourceWidth, width, levels);
}
