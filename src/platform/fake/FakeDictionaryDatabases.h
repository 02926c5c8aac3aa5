#pragma once
#include "platform/DictionaryDatabases.h"

#include <QMutex>

// Definitions the test gives, matched ignoring letter case; counts the questions.
class FakeDictionaryDatabases final : public DictionaryDatabases {
public:
    void add(Database database, const QString& headword, const QString& text) {
        QMutexLocker lock(&mutex_);
        entries_.append({database, headword, text});
    }
    QList<Definition> definitions(Database database, const QString& word) const override {
        QMutexLocker lock(&mutex_);
        ++questions_;
        QList<Definition> result;
        for (const auto& entry : entries_)
            if (entry.database == database && entry.headword.compare(word, Qt::CaseInsensitive) == 0)
                result.append(entry);
        return result;
    }
    QList<Definition> definitionStarts(Database database, const QString& word,
                                       qsizetype bytes) const override {
        QList<Definition> result = definitions(database, word);
        for (auto& definition : result) {
            const QByteArray text = definition.text.toUtf8();
            if (text.size() <= bytes)
                continue;
            definition.text = QString::fromUtf8(withoutSplitCharacter(text.left(bytes)));
            definition.isWhole = false;
        }
        return result;
    }
    int questions() const {
        QMutexLocker lock(&mutex_);
        return questions_;
    }

private:
    mutable QMutex mutex_;
    QList<Definition> entries_;
    mutable int questions_ = 0;
};
