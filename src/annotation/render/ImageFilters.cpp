#include "annotation/render/ImageFilters.h"
#include "platform/ImageMemory.h"
#include "platform/ParallelRanges.h"
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace ImageFilters {
namespace {

// Half widths of three box filters whose sequence approximates a Gaussian of sigma.
std::array<int, 3> boxRadii(double sigma) {
    const double ideal = std::sqrt(12.0 * sigma * sigma / 3 + 1);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const double m =
        std::round((12.0 * sigma * sigma - 3.0 * lower * lower - 12.0 * lower - 9) / (-4.0 * lower - 4));
    std::array<int, 3> radii{};
    for (int i = 0; i < 3; ++i)
        radii[i] = ((i < m ? lower : upper) - 1) / 2;
    return radii;
}

// One box pass along a line of `n` samples `step` bytes apart, `C` channels each,
// from `src` into `dst`, edges clamped.
template <int C> void boxLine(const uint8_t* src, uint8_t* dst, int n, int step, int r) {
    const uint64_t mul = (uint64_t(1) << 32) / uint64_t(2 * r + 1);
    const auto at = [&](int i, int c) {
        return uint32_t(src[qsizetype(std::clamp(i, 0, n - 1)) * step + c]);
    };
    uint32_t sum[C];
    for (int c = 0; c < C; ++c) {
        sum[c] = uint32_t(r + 1) * at(0, c);
        for (int i = 1; i <= r; ++i)
            sum[c] += at(i, c);
    }
    const auto put = [&](int x) {
        for (int c = 0; c < C; ++c)
            dst[qsizetype(x) * step + c] = uint8_t((uint64_t(sum[c]) * mul + (uint64_t(1) << 31)) >> 32);
    };
    // Only the ends of the line read past it; between them the window slides without clamping.
    const int middle = std::min(r, n), end = std::max(middle, n - r - 1);
    int x = 0;
    for (; x < middle; ++x) {
        put(x);
        for (int c = 0; c < C; ++c)
            sum[c] += at(x + r + 1, c) - at(x - r, c);
    }
    for (; x < end; ++x) {
        put(x);
        const uint8_t* entering = src + qsizetype(x + r + 1) * step;
        const uint8_t* leaving = src + qsizetype(x - r) * step;
        for (int c = 0; c < C; ++c)
            sum[c] += uint32_t(entering[c]) - uint32_t(leaving[c]);
    }
    for (; x < n; ++x) {
        put(x);
        for (int c = 0; c < C; ++c)
            sum[c] += at(x + r + 1, c) - at(x - r, c);
    }
}

template <int C> void blurPlane(uint8_t* bits, int width, int height, qsizetype stride, double sigma) {
    if (width < 1 || height < 1 || !(sigma > 0))
        return;
    sigma = std::min(sigma, maximumSigma);
    const std::array<int, 3> radii = boxRadii(sigma);
    // Rows: each line is contiguous.
    parallelRanges(height, 16, [&](int begin, int end) {
        std::vector<uint8_t> line(size_t(width) * C);
        for (int y = begin; y < end; ++y) {
            uint8_t* row = bits + y * stride;
            for (int r : radii) {
                if (r <= 0)
                    continue;
                std::memcpy(line.data(), row, line.size());
                boxLine<C>(line.data(), row, width, C, r);
            }
        }
    });
    // Columns, a strip at a time: gathered into contiguous lines, filtered, put back.
    constexpr int strip = 32;
    const int strips = (width + strip - 1) / strip;
    parallelRanges(strips, 1, [&](int begin, int end) {
        std::vector<uint8_t> lines(size_t(strip) * height * C);
        std::vector<uint8_t> scratch(size_t(height) * C);
        for (int s = begin; s < end; ++s) {
            const int x0 = s * strip;
            const int count = std::min(strip, width - x0);
            for (int y = 0; y < height; ++y) {
                const uint8_t* row = bits + y * stride + qsizetype(x0) * C;
                for (int i = 0; i < count; ++i)
                    for (int c = 0; c < C; ++c)
                        lines[(size_t(i) * height + y) * C + c] = row[i * C + c];
            }
            for (int i = 0; i < count; ++i) {
                uint8_t* line = lines.data() + size_t(i) * height * C;
                for (int r : radii) {
                    if (r <= 0)
                        continue;
                    std::memcpy(scratch.data(), line, scratch.size());
                    boxLine<C>(scratch.data(), line, height, C, r);
                }
            }
            for (int y = 0; y < height; ++y) {
                uint8_t* row = bits + y * stride + qsizetype(x0) * C;
                for (int i = 0; i < count; ++i)
                    for (int c = 0; c < C; ++c)
                        row[i * C + c] = lines[(size_t(i) * height + y) * C + c];
            }
        }
    });
}

} // namespace

int gaussianBlurReach(double sigma) {
    if (!(sigma > 0))
        return 0;
    int reach = 0;
    for (int r : boxRadii(std::min(sigma, maximumSigma)))
        reach += std::max(r, 0);
    return reach;
}

void gaussianBlur(QImage& image, double sigma) {
    if (image.isNull())
        return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    blurPlane<4>(image.bits(), image.width(), image.height(), image.bytesPerLine(), sigma);
}

void gaussianBlurAlpha(QImage& alpha, double sigma) {
    if (alpha.isNull())
        return;
    if (alpha.format() != QImage::Format_Alpha8)
        alpha.convertTo(QImage::Format_Alpha8);
    blurPlane<1>(alpha.bits(), alpha.width(), alpha.height(), alpha.bytesPerLine(), sigma);
}

QImage copied(const QImage& source) {
    return copied(source, source.rect());
}

QImage copied(const QImage& source, const QRect& part) {
    const QRect cut = part.intersected(source.rect());
    if (cut.isEmpty())
        return {};
    QImage image = ImageMemory::uninitialized(cut.size(), source.format());
    if (image.isNull())
        return {};
    const int bitsPerPixel = source.depth();
    if (bitsPerPixel % 8 != 0)
        return source.copy(cut);
    const qsizetype bytes = qsizetype(cut.width()) * (bitsPerPixel / 8);
    const uchar* from =
        source.constBits() + cut.top() * source.bytesPerLine() + cut.left() * (bitsPerPixel / 8);
    uchar* to = image.bits();
    // Rows copied on all cores: for a 5K capture the first touch of the fresh pages costs more
    // than the copy itself, and it spreads well.
    parallelRanges(image.height(), 256, [&](int begin, int end) {
        for (int y = begin; y < end; ++y)
            std::memcpy(to + y * image.bytesPerLine(), from + y * source.bytesPerLine(), size_t(bytes));
    });
    return image;
}

QImage pixelated(const QImage& source, int blockSize) {
    return pixelated(source, blockSize, source.rect());
}

QImage pixelated(const QImage& source, int blockSize, const QRect& area) {
    if (source.isNull())
        return {};
    const QRect wanted = area.intersected(source.rect());
    if (wanted.isEmpty())
        return {};
    const QImage input = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int s = std::max(blockSize, 1);
    if (s == 1)
        return wanted == input.rect() ? copied(input) : input.copy(wanted);
    const int w = input.width();
    const int h = input.height();
    // Every output pixel is written below, by the bands in parallel: the fresh image's pages
    // are first touched on all cores rather than by a serial copy.
    QImage image = ImageMemory::uninitialized(wanted.size(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    // Edges of the first whole block at or left of/above the centre line.
    const int x0 = (w / 2) % s - (((w / 2) % s) > 0 ? s : 0);
    const int y0 = (h / 2) % s - (((h / 2) % s) > 0 ? s : 0);
    // The blocks the area touches, each averaged whole.
    const int firstRow = (wanted.top() - y0) / s, lastRow = (wanted.bottom() - y0) / s;
    const int firstBlock = (wanted.left() - x0) / s, lastBlock = (wanted.right() - x0) / s;
    const int readLeft = std::max(0, x0 + firstBlock * s);
    const int readRight = std::min(w, x0 + (lastBlock + 1) * s);
    const qsizetype stride = image.bytesPerLine();
    const qsizetype inputStride = input.bytesPerLine();
    const uchar* inputBits = input.constBits();
    uchar* bits = image.bits();
    parallelRanges(lastRow - firstRow + 1, 1, [&](int begin, int end) {
        std::vector<uint64_t> sums;
        const int blocks = lastBlock - firstBlock + 1;
        for (int by = firstRow + begin; by < firstRow + end; ++by) {
            const int top = std::max(0, y0 + by * s);
            const int bottom = std::min(h, y0 + (by + 1) * s);
            if (top >= bottom)
                continue;
            sums.assign(size_t(blocks) * 4, 0);
            for (int y = top; y < bottom; ++y) {
                const uchar* row = inputBits + y * inputStride;
                for (int x = readLeft; x < readRight; ++x) {
                    const size_t b = size_t((x - x0) / s - firstBlock) * 4;
                    for (int c = 0; c < 4; ++c)
                        sums[b + c] += row[x * 4 + c];
                }
            }
            const int fillTop = std::max(top, wanted.top()),
                      fillBottom = std::min(bottom, wanted.bottom() + 1);
            for (int b = 0; b < blocks; ++b) {
                const int left = std::max(0, x0 + (firstBlock + b) * s);
                const int right = std::min(w, x0 + (firstBlock + b + 1) * s);
                if (left >= right)
                    continue;
                const uint64_t n = uint64_t(right - left) * uint64_t(bottom - top);
                uchar pixel[4];
                for (int c = 0; c < 4; ++c)
                    pixel[c] = uchar((sums[size_t(b) * 4 + c] + n / 2) / n);
                const int fillLeft = std::max(left, wanted.left()),
                          fillRight = std::min(right, wanted.right() + 1);
                for (int y = fillTop; y < fillBottom; ++y) {
                    uchar* row = bits + (y - wanted.top()) * stride;
                    for (int x = fillLeft; x < fillRight; ++x)
                        std::memcpy(row + (x - wanted.left()) * 4, pixel, 4);
                }
            }
        }
    });
    return image;
}

} // namespace ImageFilters
