#pragma once
#include "annotation/AnnotationCoding.h"
#include <QList>
#include <QString>
#include <optional>

// One block of recognised text with its translation, shown in place of the source.
struct TranslatedBlock {
    QString source;
    QString target; // may begin with `marker`
    std::optional<QString> sourceLanguage;
    QString targetLanguage;
    bool showsSource = false;
    bool fontSizeLocked = false;
    std::optional<QString> marker; // list bullet or number split off the source
    bool isHidden = false;

    // The translation unless the source is asked for or the translation is empty.
    QString displayedText() const;
    // The translation without its list marker, spaces and tabs trimmed.
    QString translationBody() const;

    QJsonObject toJson() const;
    static TranslatedBlock fromJson(const QJsonValue& value, const AnnotationCoding::CodingPath& path = {});

    friend bool operator==(const TranslatedBlock&, const TranslatedBlock&) = default;
};

size_t qHash(const TranslatedBlock& block, size_t seed = 0);
