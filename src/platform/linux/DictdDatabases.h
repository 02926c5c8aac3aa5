#pragma once
#include "platform/DictionaryDatabases.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <memory>
#include <optional>

// One dictd database: "<name>.index" (headword TAB offset TAB length, numbers in dictd's
// base 64, sorted as the database's "00-database-allchars" entry says) and its text,
// "<name>.dict.dz" (dictzip: gzip whose "RA" field lists independently inflatable chunks)
// or "<name>.dict". The index is mapped and searched in place; only the chunks a
// definition spans are inflated. Reads are safe from any thread.
class DictdDatabase {
public:
    // None when the files are missing or unreadable.
    static std::unique_ptr<DictdDatabase> open(const QString& folder, const QString& name);
    ~DictdDatabase();

    struct Match {
        QString headword;
        quint64 offset = 0;
        quint64 length = 0;
    };
    // Every index line whose headword equals the word ignoring letter case, in file order.
    QList<Match> find(const QString& word) const;
    // The last chunk a read inflated, with its inflation held open: the next read from
    // the same chunk (a neighbouring definition) goes on from where that one stopped.
    class InflatedChunk {
    public:
        InflatedChunk();
        ~InflatedChunk();
        InflatedChunk(const InflatedChunk&) = delete;
        InflatedChunk& operator=(const InflatedChunk&) = delete;

    private:
        friend class DictdDatabase;
        struct Stream;
        void reset();
        quint64 number_ = ~quint64(0);
        QByteArray bytes_;
        std::unique_ptr<Stream> stream_;
    };
    // The text at an index entry's place; none when it cannot be read. Inflates only as far
    // into the last chunk as the text reaches.
    std::optional<QByteArray> read(quint64 offset, quint64 length, InflatedChunk* last = nullptr) const;

    // dictd's base 64 number; none for a character outside the alphabet.
    static std::optional<quint64> decodeNumber(QByteArrayView text);
    // The key the index is sorted by: letter case folded, and without allchars only
    // letters, digits, blanks and non-ASCII bytes kept.
    static QByteArray sortKey(QByteArrayView headword, bool allChars);

private:
    DictdDatabase() = default;
    bool openIndex(const QString& path);
    bool openText(const QString& path);

    QFile indexFile_;
    const uchar* index_ = nullptr;
    qint64 indexSize_ = 0;
    bool allChars_ = false;

    int textFd_ = -1;
    bool dictzip_ = false;
    quint64 chunkLength_ = 0;
    // Offsets of each compressed chunk in the file, and one past the last.
    QList<quint64> chunkOffsets_;
};

// WordNet ("wn") and GCIDE ("gcide") from Debian's dict-wn and dict-gcide packages.
class DictdDatabases final : public DictionaryDatabases {
public:
    explicit DictdDatabases(QString folder = QStringLiteral("/usr/share/dictd"));
    ~DictdDatabases() override;
    QList<Definition> definitions(Database database, const QString& word) const override;
    void visitDefinitionStarts(Database database, const QString& word, qsizetype bytes,
                               const std::function<bool(const Definition&)>& visit) const override;
    QString backendDescription() const;

private:
    // Each definition, or its first `bytes`, to `visit` until it returns false.
    void read(Database database, const QString& word, std::optional<qsizetype> bytes,
              const std::function<bool(const Definition&)>& visit) const;

    std::unique_ptr<DictdDatabase> wordNet_;
    std::unique_ptr<DictdDatabase> gcide_;
};
