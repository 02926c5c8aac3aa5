#pragma once
#include "scroll/ScrollBand.h"

#include <optional>
#include <vector>

struct ScrollPatch;

// A tiny grey copy of the whole document stitched so far: rowScale pushed rows are
// averaged into one canvas row and columns are binned, so that a lost frame can be
// located anywhere in the document cheaply.
class ScrollCanvas final {
public:
    ScrollCanvas(int width, int rowScale);

    int rowScale() const { return rowScale_; }
    int width() const { return width_; }
    const std::vector<float>& rows() const { return rows_; }
    int docRows() const { return docRows_; }
    int height() const { return int(rows_.size()) / width_; }

    // Appends rows [rowBegin, rowEnd) of the patch to the document, in order.
    void push(const ScrollPatch& patch, int rowBegin, int rowEnd);
    // The document row (a multiple of rowScale) of the band's first row, when one
    // position matches within madGate and beats every other by dominance.
    std::optional<int> locate(const ScrollBand& band, const ScrollPatch& patch, double madGate,
                              double dominance) const;

private:
    void flushPending();

    int rowScale_;
    int width_;
    std::vector<float> rows_;
    std::vector<float> pending_;
    int pendingCount_ = 0;
    int docRows_ = 0;
};
