#include "scroll/StitchRowSource.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace {
// ARGB32 premultiplied words to RGBA bytes (premultiplied alpha last).
inline quint32 toRgbaBytes(quint32 argb) {
    if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN)
        return (argb & 0xff00ff00u) | ((argb & 0x00ff0000u) >> 16) | ((argb & 0x000000ffu) << 16);
    else
        return (argb << 8) | (argb >> 24);
}
} // namespace

StitchRowSource::StitchRowSource(std::vector<ScrollImagePiece> pieces, int width, int rowsPerBand,
                                 bool transposed)
    : stitchWidth_(std::max(width, 0)), transposed_(transposed) {
    int top = 0;
    for (ScrollImagePiece& piece : pieces) {
        // Rows are read as 32-bit premultiplied words; stored strips already are.
        if (piece.image.format() != QImage::Format_ARGB32_Premultiplied)
            piece.image = piece.image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const int h = piece.height();
        pieces_.push_back({std::move(piece), top});
        top += h;
    }
    stitchHeight_ = top;
    if (!transposed_) {
        width_ = stitchWidth_;
        height_ = stitchHeight_;
        rowsPerBand_ = std::max(rowsPerBand, 1);
    } else {
        width_ = stitchHeight_;
        height_ = stitchWidth_;
        const qint64 perRow = 4 * qint64(std::max(stitchHeight_, 1));
        rowsPerBand_ = int(std::max<qint64>(std::min<qint64>(kTransposedBandBytes / perRow, rowsPerBand), 1));
        if (stitchHeight_ > 4194304)
            rowsPerBand_ = 1;
    }
    rowBytes_ = 4 * qsizetype(width_);
}

const uchar* StitchRowSource::row(int y) {
    if (y < 0 || y >= height_)
        return nullptr;
    if (bandTop_ < 0 || y < bandTop_ || y >= bandTop_ + bandRows_)
        renderBand(y);
    return band_.data() + qsizetype(y - bandTop_) * rowBytes_;
}

qint64 StitchRowSource::read(char* into, qint64 count) {
    if (count < 1 || rowBytes_ < 1)
        return 0;
    const qint64 total = qint64(rowBytes_) * height_;
    qint64 copied = 0;
    while (offset_ < total && copied < count) {
        const int y = int(offset_ / rowBytes_);
        const uchar* start = row(y);
        const qint64 bandEnd = qint64(bandTop_ + bandRows_) * rowBytes_;
        const qint64 n = std::min(bandEnd - offset_, count - copied);
        std::memcpy(into + copied, start + (offset_ - qint64(y) * rowBytes_), size_t(n));
        offset_ += n;
        copied += n;
    }
    return copied;
}

qint64 StitchRowSource::skip(qint64 count) {
    const qint64 total = qint64(rowBytes_) * height_;
    const qint64 n = std::max<qint64>(std::min(count, total - offset_), 0);
    offset_ += n;
    return n;
}

void StitchRowSource::renderBand(int startRow) {
    const int rows = std::min(height_ - startRow, rowsPerBand_);
    const size_t bytes = size_t(rowsPerBand_) * size_t(rowBytes_);
    if (band_.size() != bytes)
        band_.assign(bytes, 0);
    bandTop_ = startRow;
    bandRows_ = rows;
    if (transposed_) {
        renderTransposedBand(startRow, rows);
        return;
    }
    std::fill(band_.begin(), band_.end(), 0);
    // Pieces are stacked without overlap, so drawing one onto the cleared band is a copy.
    for (const Piece& p : pieces_) {
        const int first = std::max(startRow, p.top);
        const int last = std::min(startRow + rows, p.top + p.piece.height());
        for (int y = first; y < last; ++y) {
            const auto* src = reinterpret_cast<const quint32*>(
                p.piece.image.constScanLine(p.piece.rect.top() + (y - p.top)));
            auto* dst = reinterpret_cast<quint32*>(band_.data() + qsizetype(y - startRow) * rowBytes_);
            const int n = std::min(width_, p.piece.rect.width());
            for (int x = 0; x < n; ++x)
                dst[x] = toRgbaBytes(src[p.piece.rect.left() + x]);
        }
    }
}

void StitchRowSource::renderTransposedBand(int column, int count) {
    std::fill(band_.begin(), band_.end(), 0);
    // Output row i is stitched column (column + i); its pixel y is stitched row y.
    const int columnEnd = std::min(column + count, stitchWidth_);
    for (const Piece& p : pieces_) {
        const int n = std::min(columnEnd, p.piece.rect.width());
        for (int r = 0; r < p.piece.height(); ++r) {
            const auto* src =
                reinterpret_cast<const quint32*>(p.piece.image.constScanLine(p.piece.rect.top() + r)) +
                p.piece.rect.left();
            const int y = p.top + r;
            for (int c = column; c < n; ++c)
                reinterpret_cast<quint32*>(band_.data() + qsizetype(c - column) * rowBytes_)[y] =
                    toRgbaBytes(src[c]);
        }
    }
}
