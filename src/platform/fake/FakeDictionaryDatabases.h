#pragma once
#include "platform/DictionaryDatabases.h"

#include <QMutex>
#include <algorithm>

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
    void visitDefinitionStarts(Database database, const QString& word, qsizetype bytes,
                               const std::function<bool(const Definition&)>& visit) const override {
        for (Definition definition : definitions(database, word)) {
            const QByteArray text = definition.text.toUtf8();
            if (text.size() > bytes) {
                definition.text =
                    QString::fromUtf8(withoutSplitCharacter(text.left(std::max<qsizetype>(bytes, 0))));
                definition.isWhole = false;
            }
            if (!visit(definition))
                return;
        }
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
