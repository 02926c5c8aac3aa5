#pragma once
#include "core/translation/TextBlock.h"

// Consecutive blocks (in reading order) that form one visual column of text.
namespace TextBlockRuns {

struct Tolerances {
    double verticalGapRatio = 0.9;
    double columnOverlapRatio = 0.6;
    double lineHeightRatio = 1.35;
    double leftEdgeRatio = 0.75;
    bool operator==(const Tolerances&) const = default;
};

QList<QList<int>> group(const QList<TextBlock>& blocks, const Tolerances& tolerances = Tolerances());
// The union of the blocks' boxes; a null rectangle for an empty run.
QRectF box(const QList<int>& run, const QList<TextBlock>& blocks);

} // namespace TextBlockRuns
