#include "media/GIFColorQuantizer.h"

#include "media/MedianCut.h"

#include <QColorSpace>
#include <algorithm>
#include <cstring>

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
    for (int i = 0; i < tableSize; ++i) {
        const float r = static_cast<float>(((i >> 10) & 31) * 8 + 4);
        const float g = static_cast<float>(((i >> 5) & 31) * 8 + 4);
        const float b = static_cast<float>((i & 31) * 8 + 4);
        size_t best = 0;
        float bestDistance = 0;
        for (size_t j = 0; j < count; ++j) {
            const float dr = m_reds[j] - r;
            const float dg = m_greens[j] - g;
            const float db = m_blues[j] - b;
            const float distance = dr * dr + dg * dg + db * db;
            // Strictly smaller only: the earlier palette colour wins a tie.
            if (j == 0 || distance < bestDistance) {
                bestDistance = distance;
                best = j;
            }
        }
        m_nearestTable[static_cast<size_t>(i)] = static_cast<uint8_t>(best);
    }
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
    const uint8_t* table = m_nearestTable.data();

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
            const uint8_t p =
                table[tableIndex(static_cast<int>(r), static_cast<int>(g), static_cast<int>(b))];
            pixel[0] = static_cast<uint8_t>(blues[p]);
            pixel[1] = static_cast<uint8_t>(greens[p]);
            pixel[2] = static_cast<uint8_t>(reds[p]);
            pixel[3] = 255;
            if (rowIndices)
                rowIndices[x] = p;
            const float spread[3] = {b - blues[p], g - greens[p], r - reds[p]};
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
        indices[i] = m_nearestTable[static_cast<size_t>(tableIndex(pixel[2], pixel[1], pixel[0]))];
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
