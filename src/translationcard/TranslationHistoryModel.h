#pragma once
// What the translation history page shows: the stored entries of the retention window,
// newest first, the search text and whether the clear-all confirmation is up. Loading
// happens only when asked (the page asks when it comes on screen and when a translation
// preference changes) and never waits on the GUI thread: the store's answer comes after
// its queued writes, as late as they take. Deleting and clearing change the list first,
// then the store.
#include "core/translation/TranslationHistoryEntry.h"

#include <QList>
#include <QObject>
#include <QString>
#include <optional>

class TranslationHistoryStore;
class TranslationPreferences;

class TranslationHistoryModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(bool confirmClear READ confirmClear WRITE setConfirmClear NOTIFY confirmClearChanged)
public:
    struct Services {
        TranslationHistoryStore& store;
        TranslationPreferences& preferences;
    };

    // Loads nothing.
    explicit TranslationHistoryModel(Services services, QObject* parent = nullptr);

    const QList<TranslationHistoryEntry>& all() const { return all_; }
    const QString& query() const { return query_; }
    void setQuery(const QString& query);
    bool confirmClear() const { return confirmClear_; }
    void setConfirmClear(bool confirm);

    // The entries the query lets through, in the order of `all`.
    QList<TranslationHistoryEntry> visible() const;
    // Whether recording is off, else the counts of `all` and the retention window.
    QString subtitle() const;
    bool historyEnabled() const;

    // Asks the store for its entries within the preferred retention and returns at once;
    // `all` becomes them when they come (allChanged). Only the answer to the latest ask counts.
    void load();
    // Whether `all` has been read from the store at least once.
    bool loaded() const { return loaded_; }
    // Whether an answer is still to come.
    bool loading() const { return loading_; }
    // Drops the entries with this id from `all`, then from the store. An answer still to
    // come was read before the store dropped them: it is asked for again.
    void remove(const QString& id);
    // Empties `all`, then the store; likewise asks again while an answer is to come.
    void removeAll();

    // Short date and short time in the interface locale.
    static QString timestamp(const QDateTime& date);
    // "<source> → <target> · <engine> · <timestamp>".
    static QString meta(const TranslationHistoryEntry& entry);

signals:
    void allChanged();
    void queryChanged();
    void confirmClearChanged();

private:
    Services services_;
    QList<TranslationHistoryEntry> all_;
    // `all` folded for the search; made again after `all` changed.
    mutable std::optional<TranslationHistorySearch> search_;
    QString query_;
    bool confirmClear_ = false;
    bool loaded_ = false;
    bool loading_ = false;
    // Counts the asks, so that an answer overtaken by a later ask is dropped.
    quint64 asked_ = 0;
};
