#pragma once
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// One looked-up word: pronunciations, inflected forms, senses and phrases.
struct DictionaryEntry {
    struct Phonetic {
        QString label;
        QString value;
        bool operator==(const Phonetic&) const = default;
    };
    struct WordForm {
        QString label;
        QString value;
        bool operator==(const WordForm&) const = default;
    };
    struct Example {
        QString text;
        std::optional<QString> translation;
        bool operator==(const Example&) const = default;
    };
    struct Sense {
        QString partOfSpeech;
        QString definition;
        QList<Example> examples;
        std::optional<QString> translation;
        bool operator==(const Sense&) const = default;
    };
    struct Phrase {
        QString text;
        QString meaning;
        std::optional<QString> translation;
        bool operator==(const Phrase&) const = default;
    };

    QString headword;
    QList<Phonetic> phonetics;
    QList<WordForm> forms;
    QList<Sense> senses;
    QList<Phrase> phrases;

    bool operator==(const DictionaryEntry&) const = default;

    // No phonetics, forms, senses or phrases (the headword alone does not count).
    bool isEmpty() const;
    // A sense or a phrase carries a translation; example translations do not count.
    bool isBilingual() const;
    QList<Example> allExamples() const;

    QJsonObject toJson() const;
    // None when a required key is missing or of the wrong kind.
    static std::optional<DictionaryEntry> fromJson(const QJsonValue& json);
};
