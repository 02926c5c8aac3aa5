#include "translation/SystemDictionary.h"

#include "core/dictionary/DictdDefinitionLayout.h"
#include "core/dictionary/SystemDictionaryParser.h"
#include "platform/DictionaryDatabases.h"

namespace Layout = DictdDefinitionLayout;
using Database = DictionaryDatabases::Database;

std::optional<QString> SystemDictionary::rawDefinition(const QString& word) const {
    if (word.isEmpty())
        return std::nullopt;
    const auto wordNet = databases_.definitions(Database::wordNet, word);
    const auto gcide = databases_.definitions(Database::gcide, word);
    std::optional<QString> pronunciation;
    for (const auto& definition : gcide)
        if ((pronunciation = Layout::gcidePronunciation(definition.text)))
            break;
    QList<Layout::Sense> senses;
    QString headword = word;
    for (const auto& definition : wordNet) {
        senses += Layout::wordNetSenses(definition.text);
        headword = definition.headword;
    }
    if (senses.isEmpty())
        for (const auto& definition : gcide)
            senses += Layout::gcideSenses(definition.text);
    if (senses.isEmpty())
        return std::nullopt;
    const QString text = Layout::englishLayout(headword, pronunciation, senses).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

std::optional<DictionaryEntry> SystemDictionary::entry(const QString& word) const {
    const auto text = rawDefinition(word);
    if (!text)
        return std::nullopt;
    DictionaryEntry entry = Layout::unguarded(SystemDictionaryParser::parse(*text, word));
    if (entry.isEmpty())
        return std::nullopt;
    return entry;
}
