#include "translation/SystemDictionary.h"

#include "core/dictionary/DictdDefinitionLayout.h"
#include "core/dictionary/SystemDictionaryParser.h"
#include "platform/DictionaryDatabases.h"

namespace Layout = DictdDefinitionLayout;
using Database = DictionaryDatabases::Database;

namespace {

// Enough for any headword line with its pronunciation; a start that ends sooner reads
// the whole definitions instead.
constexpr qsizetype headwordLineBytes = 1024;

} // namespace

std::optional<QString> SystemDictionary::pronunciation(const QString& word) const {
    // Only the headword lines count: the rest of a long entry, which can span many
    // compressed chunks, is not inflated for them.
    std::optional<QString> pronunciation;
    bool undecided = false;
    databases_.visitDefinitionStarts(Database::gcide, word, headwordLineBytes, [&](const auto& start) {
        const auto found = start.isWhole
                               ? Layout::StartPronunciation{true, Layout::gcidePronunciation(start.text)}
                               : Layout::gcidePronunciationOfStart(start.text);
        undecided = !found.decided;
        pronunciation = found.pronunciation;
        return found.decided && !found.pronunciation;
    });
    if (pronunciation)
        return pronunciation;
    if (!undecided)
        return std::nullopt;
    for (const auto& definition : databases_.definitions(Database::gcide, word))
        if (auto found = Layout::gcidePronunciation(definition.text))
            return found;
    return std::nullopt;
}

std::optional<QString> SystemDictionary::rawDefinition(const QString& word) const {
    if (word.isEmpty())
        return std::nullopt;
    QList<Layout::Sense> senses;
    QString headword = word;
    for (const auto& definition : databases_.definitions(Database::wordNet, word)) {
        senses += Layout::wordNetSenses(definition.text);
        headword = definition.headword;
    }
    std::optional<QString> pronunciation;
    if (senses.isEmpty()) {
        // GCIDE's senses need its whole definitions, which give the pronunciation too.
        const auto gcide = databases_.definitions(Database::gcide, word);
        for (const auto& definition : gcide)
            if ((pronunciation = Layout::gcidePronunciation(definition.text)))
                break;
        for (const auto& definition : gcide)
            senses += Layout::gcideSenses(definition.text);
        if (senses.isEmpty())
            return std::nullopt;
    } else {
        pronunciation = this->pronunciation(word);
    }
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
