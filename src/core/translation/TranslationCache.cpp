#include "core/translation/TranslationCache.h"

std::optional<TranslationCache::Entry>
TranslationCache::lookup(const QString& engine, const TranslationLanguagePair& pair, const QString& text) {
    const Key k = key(engine, pair, text);
    const auto found = entries_.constFind(k);
    if (found == entries_.constEnd())
        return std::nullopt;
    const Entry entry = *found;
    touch(k);
    return entry;
}

void TranslationCache::store(const QString& engine, const TranslationLanguagePair& pair, const QString& text,
                             const QString& targetText, const std::optional<QString>& sourceLanguage) {
    const Key k = key(engine, pair, text);
    entries_.insert(k, Entry{targetText, sourceLanguage});
    touch(k);
    while (entries_.size() > capacity_) {
        if (order_.isEmpty())
            break;
        entries_.remove(order_.takeFirst());
    }
}

QStringList TranslationCache::textsInOrder() const {
    QStringList texts;
    for (const Key& k : order_)
        texts.append(k.text);
    return texts;
}

void TranslationCache::touch(const Key& k) {
    order_.removeOne(k);
    order_.append(k);
}
