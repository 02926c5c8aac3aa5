#include "core/cliphistory/SearchQueryParser.h"

#include "core/text/Graphemes.h"

#include <algorithm>

namespace SearchQueryParser {

namespace {

// A carriage return and line feed form one character; it separates like either alone.
bool isSeparator(const QString& character) {
    return std::all_of(character.begin(), character.end(),
                       [](QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; });
}

bool containsToken(const QList<SearchToken>& tokens, SearchToken::Case which) {
    return std::any_of(tokens.begin(), tokens.end(),
                       [which](const SearchToken& t) { return t.which == which; });
}

} // namespace

QList<Segment> tokenize(const QString& text) {
    QList<Segment> segments;
    QString piece;
    bool quoted = false;
    const auto flush = [&] {
        if (!piece.isEmpty())
            segments.append({piece, quoted});
        piece.clear();
    };
    for (const QString& character : Graphemes::split(text)) {
        if (character == u"\"") {
            flush();
            quoted = !quoted;
        } else if (!quoted && isSeparator(character)) {
            flush();
        } else {
            piece += character;
        }
    }
    flush();
    return segments;
}

SearchQuery parse(const QString& text) {
    SearchQuery query;
    for (const Segment& segment : tokenize(text)) {
        if (segment.text.isEmpty())
            continue;
        if (segment.quoted) {
            query.terms.append(segment.text);
            continue;
        }
        if (segment.text.toLower() == u"today") {
            if (!containsToken(query.tokens, SearchToken::Case::today))
                query.tokens.append(SearchToken::today());
            continue;
        }
        const qsizetype colon = segment.text.indexOf(u':');
        if (colon < 0) {
            query.terms.append(segment.text);
            continue;
        }
        const QString key = segment.text.left(colon).toLower();
        const QString value = segment.text.mid(colon + 1);
        if (value.isEmpty()) {
            query.terms.append(segment.text);
        } else if (key == u"type") {
            // Only the last type filter counts.
            query.tokens.removeIf([](const SearchToken& t) { return t.which == SearchToken::Case::type; });
            query.tokens.append(SearchToken::type(value.toLower()));
        } else if (key == u"app") {
            query.tokens.append(SearchToken::app(value));
        } else if (key == u"is" && value.toLower() == u"snippet") {
            if (!containsToken(query.tokens, SearchToken::Case::snippet))
                query.tokens.append(SearchToken::snippet());
        } else {
            query.terms.append(segment.text);
        }
    }
    return query;
}

} // namespace SearchQueryParser
