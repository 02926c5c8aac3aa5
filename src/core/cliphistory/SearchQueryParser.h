#pragma once
// Turns the text typed in the search field into a query. Never fails: whatever is not a
// well-formed filter is searched for as typed.
#include "core/cliphistory/SearchQuery.h"

#include <QList>
#include <QString>

namespace SearchQueryParser {

struct Segment {
    QString text;
    bool quoted = false;
    bool operator==(const Segment&) const = default;
};

// Splits at blanks outside quotes and at every straight double quote.
QList<Segment> tokenize(const QString& text);
SearchQuery parse(const QString& text);

} // namespace SearchQueryParser
