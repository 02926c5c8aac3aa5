#pragma once
// What the clip history's search field asked for: free words and phrases plus filters.
#include <QHashFunctions>
#include <QList>
#include <QString>

struct SearchToken {
    enum class Case { type, app, today, snippet };

    Case which = Case::today;
    // The requested content type (lower-cased) or application (as typed); empty otherwise.
    QString text;

    static SearchToken type(QString value) { return {Case::type, std::move(value)}; }
    static SearchToken app(QString value) { return {Case::app, std::move(value)}; }
    static SearchToken today() { return {Case::today, {}}; }
    static SearchToken snippet() { return {Case::snippet, {}}; }

    bool operator==(const SearchToken&) const = default;
};

inline size_t qHash(const SearchToken& token, size_t seed = 0) noexcept {
    return qHashMulti(seed, static_cast<int>(token.which), token.text);
}

struct SearchQuery {
    QList<QString> terms;
    QList<SearchToken> tokens;

    static SearchQuery empty() { return {}; }
    bool isEmpty() const { return terms.isEmpty() && tokens.isEmpty(); }

    bool operator==(const SearchQuery&) const = default;
};

inline size_t qHash(const SearchQuery& query, size_t seed = 0) noexcept {
    return qHashMulti(seed, qHashRange(query.terms.begin(), query.terms.end()),
                      qHashRange(query.tokens.begin(), query.tokens.end()));
}
