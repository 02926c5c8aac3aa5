#include "core/cliphistory/SearchHighlight.h"

#include <QTextBoundaryFinder>

namespace SearchHighlight {

QList<Range> ranges(const QString& needle, const QString& text) {
    QList<Range> result;
    if (needle.isEmpty() || text.isEmpty())
        return result;
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, text);
    const auto atBoundary = [&](qsizetype position) {
        boundaries.setPosition(position);
        return boundaries.isAtBoundary();
    };
    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype start = text.indexOf(needle, from, Qt::CaseInsensitive);
        if (start < 0)
            break;
        const qsizetype end = start + needle.size();
        // A match must cover whole characters: "e" does not match inside "e" plus an accent.
        if (atBoundary(start) && atBoundary(end)) {
            result.append({start, end});
            from = end;
        } else {
            from = start + 1;
        }
    }
    return result;
}

QString displaySource(const QString& title, const std::optional<QString>& fallback, const QString& needle) {
    if (needle.isEmpty() || !ranges(needle, title).isEmpty() || !fallback ||
        ranges(needle, *fallback).isEmpty())
        return title;
    return fallback->simplified();
}

} // namespace SearchHighlight
