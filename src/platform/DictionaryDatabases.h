#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

// The installed dictionaries that the word lookup reads: WordNet and the Collaborative
// International Dictionary of English, as dictd databases.
class DictionaryDatabases {
public:
    enum class Database { wordNet, gcide };
    struct Definition {
        Database database = Database::wordNet;
        // The headword as the database spells it.
        QString headword;
        // The definition as the database stores it, headword line included.
        QString text;
        // False when `text` is only the definition's start.
        bool isWhole = true;
        bool operator==(const Definition&) const = default;
    };
    virtual ~DictionaryDatabases() = default;
    // Every definition of the word in the database, matched ignoring letter case, in the
    // database's order; none when the database is not installed or lacks the word.
    // Any thread may ask.
    virtual QList<Definition> definitions(Database database, const QString& word) const = 0;
    // The same definitions, in order to `visit` until it returns false, each cut to its
    // first `bytes` bytes of UTF-8 (less where that would split a character) when longer:
    // what stands at a definition's start, read without the cost of the rest of a long one,
    // nor of the definitions after the one that tells.
    virtual void visitDefinitionStarts(Database database, const QString& word, qsizetype bytes,
                                       const std::function<bool(const Definition&)>& visit) const = 0;
    // Every definition's start.
    QList<Definition> definitionStarts(Database database, const QString& word, qsizetype bytes) const {
        QList<Definition> starts;
        visitDefinitionStarts(database, word, bytes, [&](const Definition& start) {
            starts.append(start);
            return true;
        });
        return starts;
    }

    // UTF-8 text cut after its last whole character: without the start of a character
    // that a cut at a byte count split.
    static QByteArray withoutSplitCharacter(QByteArray text) {
        qsizetype lead = text.size();
        while (lead > 0 && text.size() - lead < 3 &&
               (static_cast<unsigned char>(text[lead - 1]) & 0xC0) == 0x80)
            --lead;
        if (lead == 0)
            return text;
        const auto first = static_cast<unsigned char>(text[lead - 1]);
        const qsizetype following = first >= 0xF0 ? 3 : first >= 0xE0 ? 2 : first >= 0xC0 ? 1 : 0;
        if (text.size() - lead < following)
            text.truncate(lead - 1);
        return text;
    }
};
