#pragma once
#include "scroll/ScrollStitcher.h"

#include <QtGlobal>
#include <vector>

// Serves the long image as a sequence of rows (or bytes), rendering one band of rows
// at a time, so that the whole image never exists in memory. Rows are 8-bit RGBA with
// premultiplied alpha last; rows never drawn are transparent black. For a horizontal
// capture the output is the transposed stitched image and each band is capped at 16 MiB.
class StitchRowSource final {
public:
    static constexpr qint64 kTransposedBandBytes = 16777216;

    StitchRowSource(std::vector<ScrollImagePiece> pieces, int width, int rowsPerBand, bool transposed);

    int width() const { return width_; }
    int height() const { return height_; }
    int rowsPerBand() const { return rowsPerBand_; }
    qsizetype rowBytes() const { return rowBytes_; }
    bool isTransposed() const { return transposed_; }

    // The bytes of output row y (rowBytes long), valid until the next call.
    const uchar* row(int y);

    // Sequential reading of the rows' bytes.
    qint64 read(char* into, qint64 count);
    qint64 skip(qint64 count);
    void rewind() { offset_ = 0; }

private:
    struct Piece {
        ScrollImagePiece piece;
        int top;
    };
    void renderBand(int startRow);
    void renderTransposedBand(int column, int count);

    std::vector<Piece> pieces_;
    int width_ = 0;
    int height_ = 0;
    int stitchWidth_ = 0;
    int stitchHeight_ = 0;
    bool transposed_ = false;
    int rowsPerBand_ = 1;
    qsizetype rowBytes_ = 0;
    std::vector<uchar> band_;
    int bandTop_ = -1;
    int bandRows_ = 0;
    qint64 offset_ = 0;
};
