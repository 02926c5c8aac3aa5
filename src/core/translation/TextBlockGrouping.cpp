#include "core/translation/TextBlockGrouping.h"

#include "core/text/Graphemes.h"
#include "core/translation/ListMarker.h"

#include <algorithm>
#include <cmath>

namespace {

struct Open {
    QList<TextBlockGrouping::PlacedLine> members;
    QRectF box;
};

QList<double> heights(const QList<TextBlockGrouping::PlacedLine>& placed) {
    QList<double> values;
    values.reserve(placed.size());
    for (const auto& p : placed)
        values.append(p.second.height());
    return values;
}

// Rows top to bottom, left to right within a row, with a tolerance of half a line.
bool readsBefore(const QRectF& a, double aHeight, const QRectF& b, double bHeight) {
    const double dy = std::abs(a.top() - b.top());
    const double tolerance = std::min(aHeight, bHeight) / 2;
    if (dy > tolerance)
        return a.top() < b.top();
    return a.left() < b.left();
}

void sortInReadingOrder(QList<TextBlock>& blocks) {
    std::stable_sort(blocks.begin(), blocks.end(), [](const TextBlock& a, const TextBlock& b) {
        return readsBefore(a.pixelBox, a.lineHeight, b.pixelBox, b.lineHeight);
    });
}

TextBlock makeBlock(const QList<TextBlockGrouping::PlacedLine>& run, const TextBlockGrouping::Tolerances& t) {
    TextBlock block;
    QStringList texts;
    float confidence = run.isEmpty() ? 0.0f : run.first().first.confidence;
    for (const auto& [line, box] : run) {
        block.lines.append(line);
        block.pixelBox = block.pixelBox.united(box);
        texts.append(line.text);
        confidence = std::min(confidence, line.confidence);
    }
    block.text = TextBlockGrouping::join(texts);
    block.lineHeight = TextBlockGrouping::median(heights(run));
    block.confidence = confidence;
    if (t.listMarkersStartBlocks)
        if (const auto split = ListMarker::split(block.text))
            block.marker = split->marker;
    return block;
}

} // namespace

double TextBlockGrouping::median(QList<double> values) {
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    if (n % 2 == 1)
        return values.at(n / 2);
    return (values.at(n / 2 - 1) + values.at(n / 2)) / 2;
}

QRectF TextBlockGrouping::pixelBox(const QRectF& normalizedBox, const QSizeF& imageSize) {
    const QRectF box = normalizedBox.normalized();
    return QRectF(box.left() * imageSize.width(), (1 - box.bottom()) * imageSize.height(),
                  box.width() * imageSize.width(), box.height() * imageSize.height())
        .normalized();
}

bool TextBlockGrouping::isCJK(const QString& character) {
    const char32_t s = Graphemes::firstScalar(character);
    if (s == 0)
        return false;
    return (s >= 0x3040 && s <= 0x30FF) || (s >= 0x3400 && s <= 0x4DBF) || (s >= 0x4E00 && s <= 0x9FFF) ||
           (s >= 0xAC00 && s <= 0xD7AF) || (s >= 0xF900 && s <= 0xFAFF) || (s >= 0xFF00 && s <= 0xFFEF) ||
           (s >= 0x3000 && s <= 0x303F) || (s >= 0x20000 && s <= 0x2FA1F);
}

bool TextBlockGrouping::isPredominantlyCJK(const QString& text) {
    qsizetype counted = 0;
    qsizetype cjk = 0;
    for (const QString& c : Graphemes::split(text)) {
        const bool isCjk = isCJK(c);
        if (isCjk || QChar::isLetter(Graphemes::firstScalar(c))) {
            ++counted;
            if (isCjk)
                ++cjk;
        }
    }
    return counted > 0 && counted <= 2 * cjk;
}

QString TextBlockGrouping::join(const QStringList& texts) {
    QString result;
    for (const QString& raw : texts) {
        const QString text = Graphemes::trimmingBlanks(raw);
        if (text.isEmpty())
            continue;
        if (result.isEmpty()) {
            result = text;
            continue;
        }
        const QStringList tail = Graphemes::split(result.right(8));
        const QString last = tail.isEmpty() ? QString() : tail.last();
        const QString first = Graphemes::split(text.left(8)).value(0);
        const char32_t firstScalar = Graphemes::firstScalar(first);
        if (last == QStringLiteral("-") && QChar::isLower(firstScalar) && !isCJK(first)) {
            result.chop(1);
            result += text;
        } else if (isCJK(last) || isCJK(first)) {
            result += text;
        } else {
            result += QLatin1Char(' ') + text;
        }
    }
    return result;
}

QList<QList<TextBlockGrouping::PlacedLine>>
TextBlockGrouping::hardBreakRuns(const QList<PlacedLine>& lines, double blockWidth, const Tolerances& t) {
    if (lines.isEmpty())
        return {};
    if (lines.size() == 1 || !(blockWidth > 0))
        return {lines};
    double left = lines.first().second.left();
    double right = lines.first().second.right();
    for (const auto& line : lines) {
        left = std::min(left, line.second.left());
        right = std::max(right, line.second.right());
    }
    double span = right - left;
    if (span <= 1.0)
        span = 1.0;
    QList<double> fills;
    for (const auto& line : lines)
        fills.append((line.second.right() - left) / span);
    qsizetype shortLines = 0;
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        if (fills.at(i) < t.lineFullRatio)
            ++shortLines;
    const bool cutAtShortLines = double(shortLines) / double(lines.size() - 1) >= t.raggedRightRatio;

    QList<QList<PlacedLine>> runs;
    QList<PlacedLine> current;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!current.isEmpty() && t.listMarkersStartBlocks &&
            ListMarker::startsListItem(lines.at(i).first.text)) {
            runs.append(current);
            current.clear();
        }
        current.append(lines.at(i));
        const bool isLast = i + 1 == lines.size();
        if (!isLast && cutAtShortLines && fills.at(i) < t.lineFullRatio) {
            const bool nextOpensItem =
                t.listMarkersStartBlocks && ListMarker::startsListItem(lines.at(i + 1).first.text);
            if (!nextOpensItem) {
                runs.append(current);
                current.clear();
            }
        }
    }
    if (!current.isEmpty())
        runs.append(current);
    return runs;
}

QList<TextBlock> TextBlockGrouping::withIndentLevels(QList<TextBlock> blocks) {
    if (blocks.isEmpty())
        return blocks;
    double left = blocks.first().pixelBox.left();
    for (const TextBlock& block : blocks)
        left = std::min(left, block.pixelBox.left());
    for (TextBlock& block : blocks) {
        double unit = 0.6 * block.lineHeight;
        if (unit <= 1.0)
            unit = 1.0;
        const double level = std::round((block.pixelBox.left() - left) / unit);
        block.indentLevel = std::isfinite(level) ? static_cast<int>(std::clamp(level, 0.0, 6.0)) : 0;
    }
    return blocks;
}

QList<TextBlock> TextBlockGrouping::group(const QList<RecognizedLine>& lines, const QSizeF& imageSize,
                                          const Tolerances& t) {
    if (!(imageSize.width() > 0) || !(imageSize.height() > 0))
        return {};
    QList<PlacedLine> placed;
    for (const RecognizedLine& line : lines) {
        if (!(line.confidence >= t.minConfidence) || Graphemes::trimmingBlanks(line.text).isEmpty())
            continue;
        const QRectF box = pixelBox(line.normalizedBox, imageSize);
        // A box that is not a finite rectangle cannot be placed among the others.
        const bool finite = std::isfinite(box.left()) && std::isfinite(box.top()) &&
                            std::isfinite(box.right()) && std::isfinite(box.bottom());
        if (finite && box.width() > 0 && box.height() > 0)
            placed.append({line, box});
    }
    std::stable_sort(placed.begin(), placed.end(), [](const PlacedLine& a, const PlacedLine& b) {
        return readsBefore(a.second, a.second.height(), b.second, b.second.height());
    });

    QList<Open> paragraphs;
    for (const PlacedLine& p : placed) {
        const QRectF& box = p.second;
        qsizetype best = -1;
        double bestGap = 0;
        for (qsizetype i = 0; i < paragraphs.size(); ++i) {
            const Open& o = paragraphs.at(i);
            const double med = median(heights(o.members));
            const double gap = box.top() - o.box.bottom();
            if (!(gap < med * t.verticalGapRatio && gap > -(med * t.verticalOverlapRatio)))
                continue;
            const double ratio = box.height() / (med <= 0.001 ? 0.001 : med);
            if (ratio < t.lineHeightRatioMin || ratio > t.lineHeightRatioMax)
                continue;
            const double charWidth = 0.7 * med;
            if (std::abs(box.left() - o.box.left()) > charWidth * t.leftEdgeCharWidths) {
                const double narrower = std::min(box.width(), o.box.width());
                if (!(narrower > 0))
                    continue;
                const double overlap =
                    std::min(box.right(), o.box.right()) - std::max(box.left(), o.box.left());
                if (overlap / narrower < t.horizontalOverlapRatio)
                    continue;
            }
            if (best < 0 || gap < bestGap) {
                best = i;
                bestGap = gap;
            }
        }
        if (best >= 0) {
            paragraphs[best].members.append(p);
            paragraphs[best].box = paragraphs[best].box.united(box);
        } else {
            paragraphs.append(Open{{p}, box});
        }
    }

    QList<TextBlock> blocks;
    for (const Open& o : paragraphs)
        for (const auto& run : hardBreakRuns(o.members, o.box.width(), t))
            blocks.append(makeBlock(run, t));
    sortInReadingOrder(blocks);
    if (t.maxBlocks >= 0 && blocks.size() > t.maxBlocks) {
        std::stable_sort(blocks.begin(), blocks.end(), [](const TextBlock& a, const TextBlock& b) {
            return a.pixelBox.width() * a.pixelBox.height() > b.pixelBox.width() * b.pixelBox.height();
        });
        blocks.resize(t.maxBlocks);
        sortInReadingOrder(blocks);
    }
    return withIndentLevels(blocks);
}
