#include "core/cliphistory/TextExpansionConflict.h"

namespace TextExpansionConflict {

std::optional<TextExpansionTrigger> conflicting(const QString& abbreviation, qint64 clipID,
                                                const QList<TextExpansionTrigger>& triggers) {
    const QString proposal = abbreviation.trimmed().toLower();
    if (proposal.isEmpty())
        return std::nullopt;
    for (const TextExpansionTrigger& trigger : triggers) {
        if (trigger.clipID == clipID)
            continue;
        const QString existing = trigger.abbreviation.toLower();
        if (existing.isEmpty())
            continue;
        if (proposal.startsWith(existing) || existing.startsWith(proposal))
            return trigger;
    }
    return std::nullopt;
}

QString sanitized(const QString& text) {
    QString result;
    result.reserve(text.size());
    for (QChar c : text) {
        if (!c.isSpace())
            result.append(c);
    }
    return result;
}

} // namespace TextExpansionConflict
