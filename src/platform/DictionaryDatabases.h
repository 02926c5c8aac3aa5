#pragma once
#include <QList>
#include <QString>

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
        bool operator==(const Definition&) const = default;
    };
    virtual ~DictionaryDatabases() = default;
    // Every definition of the word in the database, matched ignoring letter case, in the
    // database's order; none when the database is not installed or lacks the word.
    // Any thread may ask.
    virtual QList<Definition> definitions(Database database, const QString& word) const = 0;
};
