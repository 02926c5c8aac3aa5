#pragma once
#include "core/dictionary/DictionaryEntry.h"

#include <QStringList>
#include <utility>

// Rebuilds a dictionary entry from the flat text definition of one word, in the
// English layout (bars, numbered senses, section headings) or the Chinese one
// (pinyin, circled numbers, ideographic full stops). Never fails: any text gives an
// entry, possibly empty.
namespace SystemDictionaryParser {

struct Chunk {
    QString text;
    QString inheritedPartOfSpeech;
    bool isNumbered = false;
    bool operator==(const Chunk&) const = default;
};

DictionaryEntry parse(const QString& text, const QString& headword);

std::pair<QList<DictionaryEntry::Phonetic>, QString> pronunciation(const QString& text,
                                                                   const QString& headword);
std::pair<QString, QString> leadingPartOfSpeech(const QString& text);
std::pair<QList<DictionaryEntry::WordForm>, QString> wordForms(const QString& text);
QList<DictionaryEntry::WordForm> formItems(const QString& text);
// The character index of the parenthesis that closes the first one; none when unbalanced.
std::optional<qsizetype> matchingParenthesis(const QString& text);
std::pair<QString, QString> split(const QString& text, const QStringList& markers);
QList<DictionaryEntry::Sense> senses(const QString& text);
QList<Chunk> numberedChunks(const QString& text);
std::pair<QString, QList<DictionaryEntry::Example>> definitionAndExamples(const QString& text,
                                                                          bool splitAtFirstStop);
QList<DictionaryEntry::Example> examples(const QString& text);
QList<DictionaryEntry::Phrase> phrases(const QString& text);
QList<DictionaryEntry::Phrase> phraseItems(const QString& text);

} // namespace SystemDictionaryParser
