#pragma once
#include "core/dictionary/DictionaryEntry.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Turns the definitions of dictd's WordNet and GCIDE databases into the English-style
// plain text the dictionary-text parser reads: the headword, "| pronunciation |", and each
// sense led by a circled number and its part of speech, as "definition: example |
// example". Characters of the databases' own text that the parser would read as structure
// (a lone number between spaces, ":", "|", "•", "。", section headings) are written as
// look-alikes and turned back once the entry is parsed.
namespace DictdDefinitionLayout {

struct Sense {
    QString partOfSpeech;
    QString definition;
    QStringList examples;
    bool operator==(const Sense&) const = default;
};

// The circled numbers run out after this many senses.
inline constexpr int maximumSenses = 20;

// "n 1: definition; "example"; "example" [syn: ...]" and its continuation lines.
QList<Sense> wordNetSenses(const QString& text);
// The numbered paragraphs of one GCIDE entry, else its first paragraph, with the part of
// speech of its headword line; "; as, …" gives the examples.
QList<Sense> gcideSenses(const QString& text);
// The pronunciation of a GCIDE headword line ("Lamp \Lamp\ (l[a^]mp), n."), its letter
// codes mapped to letters; none when there is none or a code is unknown.
std::optional<QString> gcidePronunciation(const QString& text);
// What gcidePronunciation gives for the whole definition, told from its start; undecided
// when the start ends before the headword line's pronunciation could be told.
struct StartPronunciation {
    bool decided = true;
    std::optional<QString> pronunciation;
    bool operator==(const StartPronunciation&) const = default;
};
StartPronunciation gcidePronunciationOfStart(const QString& start);

QString englishLayout(const QString& headword, const std::optional<QString>& pronunciation,
                      const QList<Sense>& senses);

// Database text with what the parser would read as structure replaced by look-alikes.
QString guarded(const QString& text);
// The look-alikes back to the original characters.
QString unguarded(const QString& text);
DictionaryEntry unguarded(const DictionaryEntry& entry);

} // namespace DictdDefinitionLayout
