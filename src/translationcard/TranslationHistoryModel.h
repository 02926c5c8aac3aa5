#pragma once
// What the translation history page shows: the stored entries of the retention window,
// newest first, the search text and whether the clear-all confirmation is up. Loading
// happens only when asked (the page asks when it comes on screen and when a translation
// preference changes); deleting and clearing change the list first, then the store.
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

    // `all` becomes the store's entries within the preferred retention.
    void load();
    // Drops the entries with this id from `all`, then from the store.
    void remove(const QString& id);
    // Empties `all`, then the store.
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
};
