#pragma once
class QImage;

// Mirrors images about their main diagonal, so that sideways scrolling can be stitched
// by the vertical machinery.
namespace ScrollTranspose {
// The pixel at column c, row r of the result is the source pixel at column r, row c.
// A null image when the source is empty or cannot be converted.
QImage transposed(const QImage& image);
} // namespace ScrollTranspose
