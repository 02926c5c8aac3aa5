#pragma once
#include <QImage>
#include <QSize>
#include <cstdint>
#include <vector>

// Shrinks an image that arrives one row at a time, top to bottom, so the full-size image
// never exists: each target pixel is the average of the source pixels under it, each
// weighted by the share of its area that the target pixel covers (exact integer weights,
// so a smooth scale's result within rounding). Rows are 8-bit RGB or RGBA with straight
// alpha; the result is premultiplied.
class BoxRowAverager {
public:
    // channels is 3 (RGB) or 4 (RGBA). The target must be no larger than the source.
    BoxRowAverager(QSize source, QSize target, int channels);

    bool isValid() const { return !image_.isNull(); }
    void addRow(const std::uint8_t* row);
    // Every row added: the picture; otherwise none.
    QImage result() const { return rowsAdded_ == source_.height() ? image_ : QImage(); }

private:
    // The source columns under one target column: the first and last with their weights,
    // those between with the full weight (the target width).
    struct Span {
        int first = 0;
        int middle = 0; // columns between first and last
        std::uint32_t firstWeight = 0;
        std::uint32_t lastWeight = 0; // 0: the span ends with the middle columns
    };
    template <int channels> void sumColumns(const std::uint8_t* row);
    void addSums(std::vector<std::uint64_t>& into, std::uint64_t weight);
    void flushRow();

    QSize source_;
    QSize target_;
    int channels_ = 0;
    int rowsAdded_ = 0;
    int targetRow_ = 0;
    std::vector<Span> spans_;
    // The current row's sums per target column: r, g, b (premultiplied by alpha for RGBA), a.
    std::vector<std::uint64_t> columnSums_;
    // Weighted sums of the target row being filled and of the next one, which a source row
    // across their border also feeds.
    std::vector<std::uint64_t> sums_;
    std::vector<std::uint64_t> nextSums_;
    QImage image_;
};
