#pragma once
#include <QHash>
#include <QString>
#include <optional>

// One segment of text to translate; results are matched back to it by `id`.
struct TranslationRequest {
    QString id;
    QString text;

    bool operator==(const TranslationRequest&) const = default;
};

inline size_t qHash(const TranslationRequest& request, size_t seed = 0) {
    return qHashMulti(seed, request.id, request.text);
}

// The answer to one request.
struct TranslationResult {
    QString id;
    QString sourceText;
    QString targetText;
    std::optional<QString> sourceLanguage;
    QString targetLanguage;

    bool operator==(const TranslationResult&) const = default;
};

inline size_t qHash(const TranslationResult& result, size_t seed = 0) {
    return qHashMulti(seed, result.id, result.sourceText, result.targetText,
                      result.sourceLanguage.has_value(), result.sourceLanguage.value_or(QString()),
                      result.targetLanguage);
}
