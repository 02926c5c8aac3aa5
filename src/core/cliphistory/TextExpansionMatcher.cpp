#include "core/cliphistory/TextExpansionMatcher.h"

#include "core/text/Graphemes.h"

#include <QTextBoundaryFinder>
#include <algorithm>

namespace {

// Canonically equivalent spellings compare equal, as the typed text may arrive decomposed.
QString comparable(const QString& text, bool caseSensitive) {
    const QString normalized = text.normalized(QString::NormalizationForm_C);
    return caseSensitive ? normalized : normalized.toLower();
}

bool endsWithWholeCharacters(const QString& haystack, const QString& token) {
    if (!haystack.endsWith(token))
        return false;
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, haystack);
    boundaries.setPosition(haystack.size() - token.size());
    return boundaries.isAtBoundary();
}

} // namespace

TextExpansionMatcher::TextExpansionMatcher(TextExpansionConfig config, QList<TextExpansionTrigger> triggers)
    : m_config(std::move(config)), m_triggers(std::move(triggers)) {
    recomputeMaxLength();
}

void TextExpansionMatcher::recomputeMaxLength() {
    const qsizetype prefixLength = Graphemes::count(m_config.prefix);
    m_maxTriggerLength = prefixLength;
    if (m_triggers.isEmpty())
        return;
    m_maxTriggerLength = 0;
    for (const TextExpansionTrigger& trigger : m_triggers)
        m_maxTriggerLength =
            std::max(m_maxTriggerLength, prefixLength + Graphemes::count(trigger.abbreviation));
}

std::optional<TextExpansionMatch> TextExpansionMatcher::feed(const QString& character) {
    if (!m_config.isEnabled || m_config.prefix.isEmpty()) {
        m_buffer.clear();
        return std::nullopt;
    }
    m_buffer += character;
    if (m_maxTriggerLength >= 1) {
        const QStringList characters = Graphemes::split(m_buffer);
        if (characters.size() > m_maxTriggerLength)
            m_buffer = characters.mid(characters.size() - m_maxTriggerLength).join(QString());
    }
    return match();
}

std::optional<TextExpansionMatch> TextExpansionMatcher::match() const {
    const bool caseSensitive = m_config.isCaseSensitive;
    const QString haystack = comparable(m_buffer, caseSensitive);

    struct Token {
        qint64 clipID;
        QString text;
    };
    QList<Token> tokens;
    for (const TextExpansionTrigger& trigger : m_triggers) {
        if (!trigger.abbreviation.isEmpty())
            tokens.append(
                {trigger.clipID, comparable(m_config.prefix + trigger.abbreviation, caseSensitive)});
    }

    std::optional<TextExpansionMatch> best;
    for (const Token& token : tokens) {
        if (!endsWithWholeCharacters(haystack, token.text))
            continue;
        // A token that another, longer token begins with waits for the longer one.
        const bool shadowed = std::any_of(tokens.begin(), tokens.end(), [&](const Token& other) {
            return other.text != token.text && other.text.startsWith(token.text);
        });
        if (shadowed)
            continue;
        const qsizetype length = Graphemes::count(token.text);
        if (!best || length > best->deleteCount)
            best = TextExpansionMatch{token.clipID, length};
    }
    return best;
}

void TextExpansionMatcher::backspace() {
    const QStringList characters = Graphemes::split(m_buffer);
    if (!characters.isEmpty())
        m_buffer = characters.mid(0, characters.size() - 1).join(QString());
}

void TextExpansionMatcher::reset() {
    m_buffer.clear();
}

void TextExpansionMatcher::update(TextExpansionConfig config, QList<TextExpansionTrigger> triggers) {
    m_config = std::move(config);
    m_triggers = std::move(triggers);
    recomputeMaxLength();
    m_buffer.clear();
}
