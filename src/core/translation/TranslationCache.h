#pragma once
#include "core/translation/TranslationLanguagePair.h"

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

// Finished translations kept in memory, least recently used evicted first.
// Owned and touched on the main thread only.
class TranslationCache {
public:
    struct Entry {
        QString targetText;
        std::optional<QString> sourceLanguage;

        bool operator==(const Entry&) const = default;
    };

    explicit TranslationCache(int capacity) : capacity_(capacity) {}

    int capacity() const { return capacity_; }
    qsizetype count() const { return entries_.size(); }

    // A hit becomes the most recently used entry.
    std::optional<Entry> lookup(const QString& engine, const TranslationLanguagePair& pair,
                                const QString& text);
    void store(const QString& engine, const TranslationLanguagePair& pair, const QString& text,
               const QString& targetText, const std::optional<QString>& sourceLanguage);
    // The texts of the entries from least to most recently used.
    QStringList textsInOrder() const;

private:
    struct Key {
        QString engine;
        std::optional<QString> source;
        QString target;
        QString text;

        bool operator==(const Key&) const = default;
    };
    friend size_t qHash(const Key& key, size_t seed) {
        return qHashMulti(seed, key.engine, key.source.has_value(), key.source.value_or(QString()),
                          key.target, key.text);
    }

    static Key key(const QString& engine, const TranslationLanguagePair& pair, const QString& text) {
        return {engine, pair.source, pair.target, text};
    }
    void touch(const Key& key);

    int capacity_;
    QHash<Key, Entry> entries_;
    QList<Key> order_;
};
