// Laying translations into the image: one translated-text element per visual paragraph.
#include "annotation/AnnotationMath.h"
#include "core/translation/TextBlockGrouping.h"
#include "core/translation/TextBlockLayoutText.h"
#include "core/translation/TextBlockRuns.h"
#include "translation/BackdropSampler.h"
#include "translation/TranslationPipeline.h"

#include <QElapsedTimer>
#include <QUuid>
#include <algorithm>

namespace TranslationPipeline {

namespace {

// Kept clear between a box and a neighbour it makes way for.
constexpr double obstacleMargin = 2;
// How close an obstacle's edge may come to the box and still count as beside it.
constexpr double edgeSlack = 0.5;
// 1.6 - 1 in double precision: a box grows to at most 1.6 times its width.
constexpr double widthGrowth = 1.6 - 1;
constexpr double maxWidthGrowthLines = 6;
constexpr double maxHeightGrowthLines = 2.5;

double seconds(const QElapsedTimer& timer) {
    return timer.nsecsElapsed() / 1e9;
}

AnnotationElement element(const TranslatedBlock& block, const TranslatedTextLayout::Fit& fit,
                          const BackdropSampler::Colors& colors) {
    AnnotationStyle style;
    style.strokeColor = colors.foreground;
    style.fillColor = colors.backdrop;
    style.fontSize = fit.fontSize;
    style.textOutline = false;
    style.shadow = false;
    style.cornerRadius = 0;
    return {QUuid::createUuid(), AnnotationKind::translatedText(block), Geometry::rect(fit.box), style};
}

} // namespace

TranslatedTextLayout::Space space(qsizetype index, const QList<QRectF>& sourceBoxes, const QSizeF& imageSize,
                                  const QList<QRectF>& placed, double lineHeight) {
    const QRectF box = AnnotationMath::standardized(sourceBoxes.at(index));
    double top = 0, bottom = imageSize.height(), left = 0, right = imageSize.width();

    // Earlier runs have been laid out: their fitted boxes are in the way, their
    // source boxes (now covered) are not.
    QList<QRectF> obstacles = placed;
    for (qsizetype j = index + 1; j < sourceBoxes.size(); ++j)
        obstacles.append(AnnotationMath::standardized(sourceBoxes[j]));

    enum class Way { none, below, above, toRight, toLeft };
    for (const QRectF& o : obstacles) {
        const QRectF room(left, top, right - left, bottom - top);
        if (!room.intersects(o))
            continue;
        double best = -1;
        Way way = Way::none;
        auto consider = [&](Way candidate, double area) {
            if (area > best) {
                best = area;
                way = candidate;
            }
        };
        if (o.top() >= box.bottom() - edgeSlack)
            consider(Way::below, (right - left) * (std::min(bottom, o.top() - obstacleMargin) - top));
        if (o.bottom() <= box.top() + edgeSlack)
            consider(Way::above, (right - left) * (bottom - std::max(top, o.bottom() + obstacleMargin)));
        if (o.left() >= box.right() - edgeSlack)
            consider(Way::toRight, (bottom - top) * (std::min(right, o.left() - obstacleMargin) - left));
        if (o.right() <= box.left() + edgeSlack)
            consider(Way::toLeft, (right - std::max(left, o.right() + obstacleMargin)) * (bottom - top));
        switch (way) {
        case Way::below:
            bottom = std::min(bottom, o.top() - obstacleMargin);
            break;
        case Way::above:
            top = std::max(top, o.bottom() + obstacleMargin);
            break;
        case Way::toRight:
            right = std::min(right, o.left() - obstacleMargin);
            break;
        case Way::toLeft:
            left = std::max(left, o.right() + obstacleMargin);
            break;
        case Way::none:
            break; // overlaps the box itself: nothing sensible to give way to
        }
    }

    const double lh = lineHeight > 0 ? lineHeight : box.height();
    const double maxWidth = box.width() + std::min(box.width() * widthGrowth, maxWidthGrowthLines * lh);
    right = std::min(right, box.left() + maxWidth);
    left = std::max(left, right - maxWidth);
    const double maxHeight = box.height() + maxHeightGrowthLines * lh;
    bottom = std::min(bottom, box.top() + maxHeight);
    top = std::max(top, bottom - maxHeight);

    return {std::min(top, box.top()), std::max(bottom, box.bottom()), std::min(left, box.left()),
            std::max(right, box.right())};
}

Layout layout(const QList<TextBlock>& blocks, const QStringList& translations, const QImage& image,
              const TranslationLanguagePair& pair, const TranslationDiagnostics::RunPointer& diagnostics) {
    const QSizeF imageSize = image.size();
    const QList<QList<int>> runs = TextBlockRuns::group(blocks);
    QList<QRectF> boxes;
    for (const QList<int>& run : runs)
        boxes.append(TextBlockRuns::box(run, blocks));

    QElapsedTimer sampling;
    sampling.start();
    QList<BackdropSampler::Colors> colors;
    for (const QRectF& box : boxes)
        colors.append(BackdropSampler::colors(image, box));
    colors = BackdropSampler::unified(colors, BackdropSampler::sameBackgroundTolerance);
    TranslationDiagnostics::addTime(diagnostics, QStringLiteral("sample"), seconds(sampling));

    Layout result;
    QList<QRectF> placed;
    for (qsizetype r = 0; r < runs.size(); ++r) {
        QList<TextBlock> runBlocks;
        QStringList runTranslations;
        for (int i : runs[r]) {
            runBlocks.append(blocks[i]);
            // A missing translation (shorter list) leaves the block's own text.
            if (i < translations.size())
                runTranslations.append(translations[i]);
        }
        const QString target = TextBlockLayoutText::render(runBlocks, runTranslations);
        const QString source = TextBlockLayoutText::render(runBlocks);

        double lineHeight = 0;
        if (!runBlocks.isEmpty()) {
            lineHeight = runBlocks.first().lineHeight;
            for (const TextBlock& block : runBlocks)
                lineHeight = std::min(lineHeight, block.lineHeight);
        }
        const double startingFontSize =
            TranslatedTextLayout::startingFontSize(lineHeight, TextBlockGrouping::isPredominantlyCJK(target));

        QElapsedTimer fitting;
        fitting.start();
        const TranslatedTextLayout::Space room = space(r, boxes, imageSize, placed, lineHeight);
        const TranslatedTextLayout::Fit fit =
            TranslatedTextLayout::fit(target, boxes[r], startingFontSize, room);
        TranslationDiagnostics::addTime(diagnostics, QStringLiteral("fit"), seconds(fitting));

        if (fit.overflows)
            ++result.overflows;
        placed.append(fit.box);
        TranslatedBlock block;
        block.source = source;
        block.target = target;
        block.sourceLanguage = pair.source;
        block.targetLanguage = pair.target;
        result.elements.append(element(block, fit, colors[r]));
    }
    TranslationDiagnostics::stage(
        diagnostics, QStringLiteral("layout.runs"),
        QStringLiteral("%1 block(s) \u2192 %2 element(s)").arg(blocks.size()).arg(runs.size()));
    return result;
}

} // namespace TranslationPipeline
