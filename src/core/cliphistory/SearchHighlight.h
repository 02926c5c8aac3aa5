#pragma once
// Where a search matched, for a result row to highlight.
#include <QList>
#include <QString>
#include <optional>

namespace SearchHighlight {

// Positions in UTF-16 code units of the text; `end` is exclusive.
struct Range {
    qsizetype start = 0;
    qsizetype end = 0;
    bool operator==(const Range&) const = default;
};

// Case-insensitive, non-overlapping occurrences of `needle`, in ascending order.
QList<Range> ranges(const QString& needle, const QString& text);

// The title, unless only the fallback matches: then the fallback folded onto one line.
QString displaySource(const QString& title, const std::optional<QString>& fallback, const QString& needle);

} // namespace SearchHighlight
