#include "scroll/ScrollPatch.h"

#include "scroll/ScrollGray.h"
#include "scroll/ScrollKernels.h"

#include <QImage>
#include <algorithm>
#include <cmath>

std::optional<std::vector<std::uint8_t>> ScrollPatch::fastGray(const QImage& image, int sourceWidth,
                                                               int width) {
    return ScrollGray::convert(image, sourceWidth, width);
}

std::optional<ScrollPatch> ScrollPatch::fromImage(const QImage& image, int maxColumns, int trailingInset,
                                                  std::vector<float> storage) {
    if (image.isNull())
        return std::nullopt;
    const int inset = (trailingInset >= 1 && image.width() > 4 * trailingInset) ? trailingInset : 0;
    const int sourceWidth = image.width() - inset;
    const int patchWidth = std::min(maxColumns, sourceWidth);
    const int patchHeight = image.height();
    if (patchWidth < 1 || patchHeight < 1)
        return std::nullopt;

    if (!ScrollGray::convertToLevels(image, sourceWidth, patchWidth, storage)) {
        // Layouts the fast path does not read are converted to one it does first.
        const QImage converted = image.convertToFormat(QImage::Format_RGB32);
        if (converted.isNull() || !ScrollGray::convertToLevels(converted, sourceWidth, patchWidth, storage))
            return std::nullopt;
    }
    ScrollPatch patch;
    patch.width = patchWidth;
    patch.height = patchHeight;
    patch.pixels = std::move(storage);
    return patch;
}

ScrollPatch ScrollPatch::coarsened(int rowScale, int colScale) const {
    if (rowScale < 2 && colScale < 2)
        return *this;
    const int rf = rowScale >= 2 ? rowScale : 1;
    const int cf = colScale >= 2 ? colScale : 1;
    const int outH = std::max(height / rf, 1);
    const int outW = std::max(width / cf, 1);
    ScrollPatch out;
    out.width = outW;
    out.height = outH;
    out.pixels.assign(std::size_t(outW) * std::size_t(outH), 0.0f);
    std::vector<float> acc(static_cast<std::size_t>(width));
    for (int r = 0; r < outH; ++r) {
        const int first = r * rf;
        const int n = std::min(rf, height - first);
        std::fill(acc.begin(), acc.end(), 0.0f);
        for (int i = 0; i < n; ++i) {
            const float* src = row(first + i);
            for (int x = 0; x < width; ++x)
                acc[std::size_t(x)] += src[x];
        }
        const float scale = 1.0f / float(cf * std::max(n, 1));
        float* dst = out.pixels.data() + std::size_t(r) * std::size_t(outW);
        for (int k = 0; k < outW; ++k) {
            float s = 0.0f;
            for (int j = 0; j < cf; ++j) {
                const int x = k * cf + j;
                if (x < width)
                    s += acc[std::size_t(x)];
            }
            dst[k] = s * scale;
        }
    }
    return out;
}

double ScrollPatch::rowMAD(int a, const ScrollPatch& other, int b) const {
    if (width < 1)
        return 0.0;
    return ScrollKernels::sumAbsDiff(row(a), other.row(b), width) / double(width);
}

double ScrollPatch::changedRowMAD(int a, const ScrollPatch& other, int b, float inPlaceThreshold) const {
    if (width < 1)
        return 0.0;
    const float* mine = row(a);
    const float* inPlace = other.row(a);
    const float* moved = other.row(b);
    float total = 0.0f;
    for (int x = 0; x < width; ++x) {
        const float changed = std::fabs(mine[x] - inPlace[x]) > inPlaceThreshold ? 1.0f : 0.0f;
        total += changed * std::fabs(mine[x] - moved[x]);
    }
    return double(total) / double(width);
}

double ScrollPatch::columnMAD(int x, const ScrollPatch& other, int ox, int rowBegin, int rowEnd) const {
    if (rowEnd <= rowBegin)
        return 0.0;
    float total = 0.0f;
    for (int y = rowBegin; y < rowEnd; ++y)
        total += std::fabs(at(x, y) - other.at(ox, y));
    return double(total) / double(rowEnd - rowBegin);
}

double ScrollPatch::columnTexture(int x, int rowBegin, int rowEnd) const {
    const int n = rowEnd - rowBegin - 1;
    if (n < 1)
        return 0.0;
    float total = 0.0f;
    for (int y = rowBegin; y < rowBegin + n; ++y)
        total += std::fabs(at(x, y) - at(x, y + 1));
    return double(total) / double(n);
}

std::vector<float> ScrollPatch::rowTexture() const {
    if (height < 1)
        return {};
    if (height == 1)
        return {0.0f};
    std::vector<float> texture(static_cast<std::size_t>(height));
    for (int r = 0; r + 1 < height; ++r)
        texture[std::size_t(r)] = float(ScrollKernels::sumAbsDiff(row(r), row(r + 1), width)) / float(width);
    texture[std::size_t(height - 1)] = texture[std::size_t(height - 2)];
    return texture;
}
