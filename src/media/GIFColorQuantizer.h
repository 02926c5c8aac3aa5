#pragma once
#include <QImage>
#include <cstdint>
#include <span>
#include <vector>

// Maps true-colour frames onto one fixed palette of at most 256 colours with
// Floyd-Steinberg error diffusion. Nothing changes after construction, so one
// instance may dither many frames on many threads at once.
//
// Pixel buffers hold 4 bytes a pixel in the order blue, green, red, alpha, rows
// top to bottom without gaps (row length width x 4).
class GIFColorQuantizer {
public:
    static constexpr int maximumPaletteSize = 256;
    static constexpr int tableSize = 32768;

    // Keeps the first 256 colours (packed 0x00RRGGBB).
    explicit GIFColorQuantizer(std::vector<uint32_t> palette);
    // Quantizer for the median-cut palette of the sampled colours.
    GIFColorQuantizer(const std::vector<uint32_t>& sampling, int maxColors);

    const std::vector<uint32_t>& palette() const { return m_palette; }
    const std::vector<float>& reds() const { return m_reds; }
    const std::vector<float>& greens() const { return m_greens; }
    const std::vector<float>& blues() const { return m_blues; }
    // For each 15-bit colour (r5 << 10 | g5 << 5 | b5), the index of the palette colour
    // nearest to the centre of that cell.
    const std::vector<uint8_t>& nearestTable() const { return m_nearestTable; }
    // The palette colour nearest to the colour itself (the lowest index on a tie). The cell
    // centre's answer can be up to a cell away: each cell keeps the few palette colours that
    // can be nearest to some colour inside it, and only those are searched.
    uint8_t nearestIndex(float red, float green, float blue) const;

    static int tableIndex(int red, int green, int blue) {
        return ((red >> 3) << 10) | ((green >> 3) << 5) | (blue >> 3);
    }

    // Evenly strided colours of the image, alpha ignored; fewer than 2 x maxSamples.
    static std::vector<uint32_t> samplePixels(const QImage& image, int maxSamples);

    // Replaces every pixel by a palette colour with error diffusion; alpha becomes 255.
    // Leaves the buffer untouched when it is shorter than width x height x 4 bytes,
    // when a side is below 1 or when the palette is empty.
    void ditherInPlace(std::span<uint8_t> bgra, int width, int height) const;
    // The same dithering, also giving the palette index of every pixel (empty when
    // nothing was done).
    std::vector<uint8_t> ditherToIndices(std::span<uint8_t> bgra, int width, int height) const;
    // Nearest palette index of every pixel through the table, without error diffusion.
    std::vector<uint8_t> nearestIndices(std::span<const uint8_t> bgra, int width, int height) const;

    // An image over a copy of the bytes; null when the buffer is shorter than the size needs.
    static QImage imageFromBGRA(std::span<const uint8_t> bgra, int width, int height);
    // The image drawn into a buffer, dithered and turned back into an image; null when the
    // palette is empty or the image cannot be drawn.
    QImage quantizedImage(const QImage& image) const;

private:
    static std::vector<uint8_t> bgraBuffer(const QImage& image);
    static bool fits(size_t length, int width, int height);
    void dither(std::span<uint8_t> bgra, int width, int height, uint8_t* indices) const;

    std::vector<uint32_t> m_palette;
    std::vector<float> m_reds;
    std::vector<float> m_greens;
    std::vector<float> m_blues;
    std::vector<uint8_t> m_nearestTable;
    // Palette indices that can be nearest inside each cell: m_cellCandidates from
    // m_cellStarts[cell] up to m_cellStarts[cell + 1], in palette order.
    std::vector<uint32_t> m_cellStarts;
    std::vector<uint8_t> m_cellCandidates;
};
