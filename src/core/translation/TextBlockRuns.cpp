#include "core/translation/TextBlockRuns.h"

#include <algorithm>
#include <cmath>

QList<QList<int>> TextBlockRuns::group(const QList<TextBlock>& blocks, const Tolerances& t) {
    QList<QList<int>> runs;
    if (blocks.isEmpty())
        return runs;
    runs.append(QList<int>{0});
    for (int i = 1; i < blocks.size(); ++i) {
        const QRectF a = blocks.at(i - 1).pixelBox.normalized();
        const QRectF b = blocks.at(i).pixelBox.normalized();
        const double smaller = std::min(blocks.at(i - 1).lineHeight, blocks.at(i).lineHeight);
        const double larger = std::max(blocks.at(i - 1).lineHeight, blocks.at(i).lineHeight);
        const double overlap = std::min(a.right(), b.right()) - std::max(a.left(), b.left());
        const double gap = b.top() - a.bottom();
        const bool joins = smaller > 0 && overlap >= t.columnOverlapRatio * std::min(a.width(), b.width()) &&
                           gap >= -0.5 * smaller && gap <= t.verticalGapRatio * smaller &&
                           larger / smaller <= t.lineHeightRatio &&
                           std::abs(b.left() - a.left()) <= t.leftEdgeRatio * smaller;
        if (joins)
            runs.last().append(i);
        else
            runs.append(QList<int>{i});
    }
    return runs;
}

QRectF TextBlockRuns::box(const QList<int>& run, const QList<TextBlock>& blocks) {
    QRectF result;
    for (int index : run)
        result = result.united(blocks.at(index).pixelBox.normalized());
    return result;
}
