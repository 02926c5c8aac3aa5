#pragma once
#include "core/translation/TextBlock.h"

#include <QSizeF>
#include <utility>

// Groups recognised lines into paragraphs in reading order.
namespace TextBlockGrouping {

struct Tolerances {
    double verticalGapRatio = 0.6;
    double verticalOverlapRatio = 0.35;
    double lineHeightRatioMin = 0.7;
    double lineHeightRatioMax = 1.4;
    double leftEdgeCharWidths = 1.5;
    double horizontalOverlapRatio = 0.5;
    float minConfidence = 0.3f;
    int maxBlocks = 64;
    double lineFullRatio = 0.9;
    double raggedRightRatio = 0.5;
    bool listMarkersStartBlocks = true;

    bool operator==(const Tolerances&) const = default;
    static Tolerances defaultTolerances() { return {}; }
};

using PlacedLine = std::pair<RecognizedLine, QRectF>;

QList<TextBlock> group(const QList<RecognizedLine>& lines, const QSizeF& imageSize,
                       const Tolerances& tolerances = Tolerances());
// From normalized lower-left-origin coordinates to image pixels with a top-left origin.
QRectF pixelBox(const QRectF& normalizedBox, const QSizeF& imageSize);
QString join(const QStringList& texts);
QList<QList<PlacedLine>> hardBreakRuns(const QList<PlacedLine>& lines, double blockWidth,
                                       const Tolerances& t);
bool isCJK(const QString& character);
bool isPredominantlyCJK(const QString& text);
QList<TextBlock> withIndentLevels(QList<TextBlock> blocks);
// The middle value of the sorted values; the mean of the two middle ones for an even count; 0 for none.
double median(QList<double> values);

} // namespace TextBlockGrouping
