#pragma once
// The values of text expansion: the user's configuration, one abbreviation of a snippet
// clip, and what to do when the typed text ends with one.
#include <QHashFunctions>
#include <QString>

struct TextExpansionConfig {
    bool isEnabled = false;
    // The characters before every abbreviation; empty switches matching off.
    QString prefix;
    bool isCaseSensitive = false;

    bool operator==(const TextExpansionConfig&) const = default;
};

struct TextExpansionTrigger {
    qint64 clipID = 0;
    // Stored without the prefix; an empty abbreviation never matches.
    QString abbreviation;

    bool operator==(const TextExpansionTrigger&) const = default;
};

struct TextExpansionMatch {
    qint64 clipID = 0;
    // Characters before the cursor (prefix included) to remove before inserting the clip.
    qsizetype deleteCount = 0;

    bool operator==(const TextExpansionMatch&) const = default;
};

inline size_t qHash(const TextExpansionConfig& c, size_t seed = 0) noexcept {
    return qHashMulti(seed, c.isEnabled, c.prefix, c.isCaseSensitive);
}
inline size_t qHash(const TextExpansionTrigger& t, size_t seed = 0) noexcept {
    return qHashMulti(seed, t.clipID, t.abbreviation);
}
inline size_t qHash(const TextExpansionMatch& m, size_t seed = 0) noexcept {
    return qHashMulti(seed, m.clipID, m.deleteCount);
}
