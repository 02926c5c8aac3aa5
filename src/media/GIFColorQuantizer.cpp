#include "media/GIFColorQuantizer.h"

#include "media/MedianCut.h"

#include <QColorSpace>
#include <algorithm>
#include <cstring>
#include <limits>

GIFColorQuantizer::GIFColorQuantizer(std::vector<uint32_t> palette)
    : m_palette(std::move(palette)), m_nearestTable(tableSize, 0) {
    if (m_palette.size() > maximumPaletteSize)
        m_palette.resize(maximumPaletteSize);
    for (uint32_t color : m_palette) {
        m_reds.push_back(static_cast<float>((color >> 16) & 255u));
        m_greens.push_back(static_cast<float>((color >> 8) & 255u));
        m_blues.push_back(static_cast<float>(color & 255u));
    }
    if (m_palette.empty())
        return;
    const size_t count = m_palette.size();
    m_cellStarts.reserve(tableSize + 1);
    std::vector<float> nearest(count);
    // A colour the palette already holds at a lower index never wins: the earlier one takes a tie.
    std::vector<bool> repeated(count, false);
    for (size_t j = 1; j < count; ++j)
        repeated[j] = std::find(m_palette.begin(), m_palette.begin() + static_cast<std::ptrdiff_t>(j),
                                m_palette[j]) != m_palette.begin() + static_cast<std::ptrdiff_t>(j);
    for (int i = 0; i < tableSize; ++i) {
        // A pixel looked up in this cell has components in [low, low + 8) each.
        const float low[3] = {static_cast<float>(((i >> 10) & 31) * 8),
                              static_cast<float>(((i >> 5) & 31) * 8), static_cast<float>((i & 31) * 8)};
        size_t best = 0;
        float bestDistance = 0;
        float bound = 0;
        for (size_t j = 0; j < count; ++j) {
            const float color[3] = {m_reds[j], m_greens[j], m_blues[j]};
            float centre = 0;
            float closest = 0;
            float farthest = 0;
            for (int c = 0; c < 3; ++c) {
                const float d = color[c] - (low[c] + 4.0f);
                centre += d * d;
                const float outside = std::max({low[c] - color[c], color[c] - (low[c] + 8.0f), 0.0f});
                closest += outside * outside;
                const float far = std::max(std::abs(color[c] - low[c]), std::abs(color[c] - (low[c] + 8.0f)));
                farthest += far * far;
            }
            // Strictly smaller only: the earlier palette colour wins a tie.
            if (j == 0 || centre < bestDistance) {
                bestDistance = centre;
                best = j;
            }
            if (j == 0 || farthest < bound)
                bound = farthest;
            nearest[j] = closest;
        }
        m_nearestTable[static_cast<size_t>(i)] = static_cast<uint8_t>(best);
        // No colour farther from the whole cell than the bound can be nearest to any point in it.
        m_cellStarts.push_back(static_cast<uint32_t>(m_cellCandidates.size()));
        for (size_t j = 0; j < count; ++j)
            if (!repeated[j] && nearest[j] <= bound)
                m_cellCandidates.push_back(static_cast<uint8_t>(j));
    }
    m_cellStarts.push_back(static_cast<uint32_t>(m_cellCandidates.size()));
}

uint8_t GIFColorQuantizer::nearestIndex(float red, float green, float blue) const {
    if (m_palette.empty())
        return 0;
    const size_t cell = static_cast<size_t>(
        tableIndex(static_cast<int>(red), static_cast<int>(green), static_cast<int>(blue)));
    const uint8_t* candidate = m_cellCandidates.data() + m_cellStarts[cell];
    const uint8_t* end = m_cellCandidates.data() + m_cellStarts[cell + 1];
    uint8_t best = *candidate;
    if (end - candidate == 1)
        return best;
    float bestDistance = std::numeric_limits<float>::max();
    for (; candidate != end; ++candidate) {
        const float dr = m_reds[*candidate] - red;
        const float dg = m_greens[*candidate] - green;
        const float db = m_blues[*candidate] - blue;
        const float distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = *candidate;
        }
    }
    return best;
}

GIFColorQuantizer::GIFColorQuantizer(const std::vector<uint32_t>& sampling, int maxColors)
    : GIFColorQuantizer(MedianCut::palette(sampling, maxColors)) {}

bool GIFColorQuantizer::fits(size_t length, int width, int height) {
    if (width < 1 || height < 1)
        return false;
    return length / 4 / static_cast<size_t>(width) >= static_cast<size_t>(height);
}

std::vector<uint8_t> GIFColorQuantizer::bgraBuffer(const QImage& image) {
    if (image.isNull())
        return {};
    // Drawing onto a zeroed premultiplied buffer is a conversion to premultiplied BGRA.
    const QImage converted = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (converted.isNull())
        return {};
    const size_t rowBytes = static_cast<size_t>(converted.width()) * 4;
    std::vector<uint8_t> bytes(rowBytes * static_cast<size_t>(converted.height()));
    for (int y = 0; y < converted.height(); ++y)
        std::memcpy(bytes.data() + rowBytes * static_cast<size_t>(y), converted.constScanLine(y), rowBytes);
    return bytes;
}

std::vector<uint32_t> GIFColorQuantizer::samplePixels(const QImage& image, int maxSamples) {
    const std::vector<uint8_t> bytes = bgraBuffer(image);
    if (bytes.empty() || maxSamples < 1)
        return {};
    const size_t total = bytes.size() / 4;
    const size_t step = std::max<size_t>(total / static_cast<size_t>(maxSamples), 1);
    std::vector<uint32_t> samples;
    samples.reserve(total / step + 1);
    for (size_t pixel = 0; pixel < total; pixel += step) {
        const uint8_t* p = bytes.data() + pixel * 4;
        samples.push_back(uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | uint32_t(p[0]));
    }
    return samples;
}

void GIFColorQuantizer::ditherInPlace(std::span<uint8_t> bgra, int width, int height) const {
    dither(bgra, width, height, nullptr);
}

std::vector<uint8_t> GIFColorQuantizer::ditherToIndices(std::span<uint8_t> bgra, int width,
                                                        int height) const {
    if (m_palette.empty() || !fits(bgra.size(), width, height))
        return {};
    std::vector<uint8_t> indices(static_cast<size_t>(width) * static_cast<size_t>(height));
    dither(bgra, width, height, indices.data());
    return indices;
}

namespace {

// Errors below this many levels are not seen and not spread, so flat areas keep the palette
// colour they are nearest to instead of turning into noise (which also compresses badly).
constexpr float unseenError = 3.0f;
// The error spread from one pixel is clamped to this many levels a channel: a sharp edge the
// palette cannot follow (anti-aliased text on white) then no longer speckles its
// surroundings, while gradients between close palette colours keep their full dithering.
constexpr float largestSpread = 8.0f;

} // namespace

void GIFColorQuantizer::dither(std::span<uint8_t> bgra, int width, int height, uint8_t* indices) const {
    if (m_palette.empty() || !fits(bgra.size(), width, height))
        return;
    const size_t w = static_cast<size_t>(width);
    // Two error rows with a spare pixel at each end, so shares beyond the edges need no checks.
    std::vector<float> rows((w + 2) * 3 * 2, 0.0f);
    float* current = rows.data();
    float* next = rows.data() + (w + 2) * 3;
    const float* reds = m_reds.data();
    const float* greens = m_greens.data();
    const float* blues = m_blues.data();

    for (int y = 0; y < height; ++y) {
        uint8_t* pixel = bgra.data() + w * 4 * static_cast<size_t>(y);
        uint8_t* rowIndices = indices ? indices + w * static_cast<size_t>(y) : nullptr;
        for (size_t x = 0; x < w; ++x, pixel += 4) {
            float* error = current + (x + 1) * 3;
            float b = pixel[0] + error[0];
            float g = pixel[1] + error[1];
            float r = pixel[2] + error[2];
            b = b > 255.0f ? 255.0f : (b <= 0.0f ? 0.0f : b);
            g = g > 255.0f ? 255.0f : (g <= 0.0f ? 0.0f : g);
            r = r > 255.0f ? 255.0f : (r <= 0.0f ? 0.0f : r);
            const uint8_t p = nearestIndex(r, g, b);
            pixel[0] = static_cast<uint8_t>(blues[p]);
            pixel[1] = static_cast<uint8_t>(greens[p]);
            pixel[2] = static_cast<uint8_t>(reds[p]);
            pixel[3] = 255;
            if (rowIndices)
                rowIndices[x] = p;
            float spread[3] = {b - blues[p], g - greens[p], r - reds[p]};
            for (float& share : spread)
                share =
                    std::abs(share) < unseenError ? 0.0f : std::clamp(share, -largestSpread, largestSpread);
            float* below = next + x * 3; // the pixel below-left
            for (int c = 0; c < 3; ++c) {
                error[3 + c] += spread[c] * 0.4375f;
                below[c] += spread[c] * 0.1875f;
                below[3 + c] += spread[c] * 0.3125f;
                below[6 + c] += spread[c] * 0.0625f;
            }
        }
        std::fill(current, current + (w + 2) * 3, 0.0f);
        std::swap(current, next);
    }
}

std::vector<uint8_t> GIFColorQuantizer::nearestIndices(std::span<const uint8_t> bgra, int width,
                                                       int height) const {
    if (m_palette.empty() || !fits(bgra.size(), width, height))
        return {};
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::vector<uint8_t> indices(count);
    const uint8_t* pixel = bgra.data();
    for (size_t i = 0; i < count; ++i, pixel += 4)
        indices[i] = nearestIndex(pixel[2], pixel[1], pixel[0]);
    return indices;
}

QImage GIFColorQuantizer::imageFromBGRA(std::span<const uint8_t> bgra, int width, int height) {
    // A short buffer gives no image rather than a read past its end.
    if (!fits(bgra.size(), width, height))
        return {};
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::memcpy(image.scanLine(y), bgra.data() + rowBytes * static_cast<size_t>(y), rowBytes);
    image.setColorSpace(QColorSpace::SRgb);
    return image;
}

QImage GIFColorQuantizer::quantizedImage(const QImage& image) const {
    if (m_palette.empty())
        return {};
    std::vector<uint8_t> bytes = bgraBuffer(image);
    if (bytes.empty())
        return {};
    ditherInPlace(bytes, image.width(), image.height());
    return imageFromBGRA(bytes, image.width(), image.height());
}
