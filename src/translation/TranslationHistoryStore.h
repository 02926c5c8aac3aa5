#pragma once
#include "core/translation/TranslationHistoryEntry.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QObject;
class SerialQueue;
struct BuildTarget;

// Past translations, newest first, kept in memory and in one JSON-Lines file, oldest line
// first. Only this store reads or writes the file. Every access to the list and the file
// runs on the serial queue "app.tovra.translation.history", in the order of the calls:
// the changes return at once and a later read sees them. The synchronous entries() waits
// for the queue, its file writes included (must not be called from it, nor from the GUI
// thread, which reads with the callback form). No call reports a failure: write failures
// go to the translation log and the list in memory keeps the change.
class TranslationHistoryStore {
public:
    // A file of none keeps the history in memory only. `now` is the clock of the
    // retention window.
    explicit TranslationHistoryStore(std::optional<QString> fileURL,
                                     std::function<QDateTime()> now = &QDateTime::currentDateTimeUtc);
    ~TranslationHistoryStore();
    TranslationHistoryStore(const TranslationHistoryStore&) = delete;
    TranslationHistoryStore& operator=(const TranslationHistoryStore&) = delete;

    static constexpr int cap = TranslationHistoryPruning::maximumEntries;
    // The file is trimmed back to `cap` entries when it would pass this many.
    static constexpr int rewriteThreshold = 2200;

    // "translation-history.jsonl" in the product's Application Support folder.
    static QString defaultURL(const BuildTarget& target);

    const std::optional<QString>& url() const { return url_; }

    // Entries within the retention (0 or less keeps all), newest first by date, at most `cap`.
    QList<TranslationHistoryEntry> entries(int days);
    // The same list, handed to `done` on the main thread once the calls made before this
    // one have run; returns at once. Nothing is handed once `receiver` is gone.
    void entries(int days, QObject* receiver, std::function<void(QList<TranslationHistoryEntry>)> done);
    // These return at once; a blank source or translation is never stored.
    void record(const TranslationHistoryEntry& entry);
    void remove(const QString& id);
    void removeAll();
    void prune(int days);

private:
    QList<TranslationHistoryEntry>& list();
    QList<TranslationHistoryEntry> loadFromDisk() const;
    void append(const TranslationHistoryEntry& entry);
    void rewrite(const QList<TranslationHistoryEntry>& entries);
    bool makeFolder() const;

    const std::optional<QString> url_;
    const std::function<QDateTime()> now_;
    std::optional<QList<TranslationHistoryEntry>> cache_;
    std::unique_ptr<SerialQueue> queue_;
};
