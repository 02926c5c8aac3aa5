#include "annotation/TranslatedBlockText.h"

namespace TranslatedBlockText {

QString joined(const QList<TranslatedBlock>& blocks) {
    QStringList lines;
    for (const TranslatedBlock& block : blocks) {
        const QString line = block.target.trimmed();
        if (!line.isEmpty())
            lines.append(line);
    }
    return lines.join(u'\n');
}

} // namespace TranslatedBlockText
