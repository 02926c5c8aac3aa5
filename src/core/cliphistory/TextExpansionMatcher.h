#pragma once
// Fed the typed characters one by one; reports when the text before the cursor ends with a
// prefix-plus-abbreviation token. Lengths count user-perceived characters.
#include "core/cliphistory/TextExpansionConfig.h"

#include <QList>
#include <QString>
#include <optional>

class TextExpansionMatcher {
public:
    TextExpansionMatcher(TextExpansionConfig config, QList<TextExpansionTrigger> triggers);

    std::optional<TextExpansionMatch> feed(const QString& character);
    void backspace();
    void reset();
    void update(TextExpansionConfig config, QList<TextExpansionTrigger> triggers);

    const TextExpansionConfig& config() const { return m_config; }
    const QList<TextExpansionTrigger>& triggers() const { return m_triggers; }
    const QString& buffer() const { return m_buffer; }
    qsizetype maxTriggerLength() const { return m_maxTriggerLength; }

private:
    void recomputeMaxLength();
    std::optional<TextExpansionMatch> match() const;

    TextExpansionConfig m_config;
    QList<TextExpansionTrigger> m_triggers;
    QString m_buffer;
    qsizetype m_maxTriggerLength = 0;
};
