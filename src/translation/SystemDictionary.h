#pragma once
#include "core/dictionary/DictionaryEntry.h"

#include <QString>
#include <optional>

class DictionaryDatabases;

// The word lookup's only door to the installed dictionaries: WordNet's senses, else
// GCIDE's, with GCIDE's pronunciation, written as the English-style text the dictionary
// parser reads and parsed into an entry. Keeps no state; any thread may ask.
class SystemDictionary {
public:
    explicit SystemDictionary(const DictionaryDatabases& databases) : databases_(databases) {}

    // The definition text of the whole word, untrimmed as given; none for the empty word,
    // an unknown word, or a definition without senses.
    std::optional<QString> rawDefinition(const QString& word) const;
    // The parsed entry, with the given word as headword where the text names none; none
    // when the text is absent or parses into nothing.
    std::optional<DictionaryEntry> entry(const QString& word) const;

private:
    // GCIDE's pronunciation of the word: the first headword line that has one.
    std::optional<QString> pronunciation(const QString& word) const;

    const DictionaryDatabases& databases_;
};
