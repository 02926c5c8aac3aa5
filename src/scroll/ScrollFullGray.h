#pragma once
#include <cstdint>
#include <optional>
#include <vector>

class QImage;

// An 8-bit grey copy of a frame at full resolution, used to confirm close contests
// between offsets.
struct ScrollFullGray {
    int width = 0;  // image width less the trailing inset
    int height = 0; // image height
    std::vector<std::uint8_t> bytes;

    static std::optional<ScrollFullGray> fromImage(const QImage& image, int trailingInset);

    // Per column block, the share of horizontally adjacent pixel pairs whose grey
    // levels differ by more than tol, over rows y0, y0 + rowStep, ... below y1.
    std::vector<double> edgeRates(int y0, int y1, int blocks, int tol, int rowStep) const;
    // Called on the older frame: per column block, the share of pixels of next whose
    // grey level differs by more than tol from the pixel delta rows further down here.
    std::vector<double> mismatchRates(const ScrollFullGray& next, int delta, int y0, int y1, int blocks,
                                      int tol, int rowStep) const;

    bool operator==(const ScrollFullGray&) const = default;
};
