#include "core/translation/TextBlockLayoutText.h"

#include "core/translation/ListMarker.h"

#include <algorithm>

namespace {

QString renderReplacing(const QList<TextBlock>& blocks, const QStringList* replacements) {
    QStringList out;
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        const TextBlock& block = blocks.at(i);
        if (i > 0) {
            const TextBlock& previous = blocks.at(i - 1);
            const double gap = block.pixelBox.top() - previous.pixelBox.bottom();
            const double h = std::min(block.lineHeight, previous.lineHeight);
            const bool apart = h <= 1.0 ? gap > TextBlockLayoutText::paragraphGapRatio
                                        : gap > TextBlockLayoutText::paragraphGapRatio * h;
            if (apart)
                out.append(QString());
        }
        const QString body =
            (replacements && i < replacements->size()) ? replacements->at(i) : block.translatableText();
        const QString indent = TextBlockLayoutText::indentUnit.repeated(block.indentLevel);
        out.append(indent + (block.marker ? ListMarker::prefix(*block.marker, body) : body));
    }
    return out.join(QLatin1Char('\n'));
}

} // namespace

QString TextBlockLayoutText::render(const QList<TextBlock>& blocks) {
    return renderReplacing(blocks, nullptr);
}

QString TextBlockLayoutText::render(const QList<TextBlock>& blocks, const QStringList& translations) {
    return renderReplacing(blocks, &translations);
}
