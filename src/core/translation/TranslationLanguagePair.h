#pragma once
#include <QHash>
#include <QString>
#include <optional>

// The source and target language of one translation. An absent source is left to
// detection (or was not determined).
struct TranslationLanguagePair {
    std::optional<QString> source;
    QString target;

    bool operator==(const TranslationLanguagePair&) const = default;
};

inline size_t qHash(const TranslationLanguagePair& pair, size_t seed = 0) {
    return qHashMulti(seed, pair.source.has_value(), pair.source.value_or(QString()), pair.target);
}
