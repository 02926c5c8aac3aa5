#pragma once
#include <QHashFunctions>
#include <cstdint>
#include <optional>
#include <vector>

class QImage;

// A floating-point grey copy of a frame: every row, at most a few hundred sampled
// columns. All offset searches of scroll matching run on patches.
struct ScrollPatch {
    int width = 0;
    int height = 0;
    std::vector<float> pixels; // width x height grey levels 0...255, row-major

    // Every row of the image, at most maxColumns columns, leaving out trailingInset
    // right-hand columns when the image is wider than four times that inset.
    // `storage` lends the memory of an old patch's samples.
    static std::optional<ScrollPatch> fromImage(const QImage& image, int maxColumns, int trailingInset,
                                                std::vector<float> storage = {});

    // Grey bytes (77 R + 150 G + 29 B) / 256 of the left sourceWidth columns, squeezed
    // to width columns; nothing for pixel layouts it does not read directly.
    static std::optional<std::vector<std::uint8_t>> fastGray(const QImage& image, int sourceWidth, int width);

    // A smaller patch whose samples are the means of rowScale x colScale blocks.
    ScrollPatch coarsened(int rowScale, int colScale) const;

    double rowMAD(int row, const ScrollPatch& other, int otherRow) const;
    // As rowMAD, but only columns whose sample changed in place (this row against the
    // same row of other by more than inPlaceThreshold) add to the sum.
    double changedRowMAD(int row, const ScrollPatch& other, int otherRow, float inPlaceThreshold) const;
    double columnMAD(int column, const ScrollPatch& other, int otherColumn, int rowBegin, int rowEnd) const;
    double columnTexture(int column, int rowBegin, int rowEnd) const;
    // Per row, the mean absolute difference to the next row; the last row repeats.
    std::vector<float> rowTexture() const;

    const float* row(int y) const { return pixels.data() + std::size_t(y) * std::size_t(width); }
    float at(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }

    bool operator==(const ScrollPatch&) const = default;
};
