#pragma once
// The scrolling list of the history page. The history holds up to 2,000 entries, so rows
// are made only while they are in view (with half a view to spare above and below) and
// placed at offsets measured from the entries' texts; a row that leaves the view goes. A
// row whose entry stays in view across a new filter or a deletion is kept with its state
// (hover, copy mark).
#include "core/translation/TranslationHistoryEntry.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QScrollArea>
#include <functional>

class TranslationHistoryRow;

class TranslationHistoryList : public QScrollArea {
    Q_OBJECT
public:
    using RowFactory = std::function<TranslationHistoryRow*(const TranslationHistoryEntry&, QWidget* parent)>;

    explicit TranslationHistoryList(RowFactory makeRow, QWidget* parent = nullptr);

    // Lists these entries in this order.
    void setEntries(const QList<TranslationHistoryEntry>& entries);
    const QList<TranslationHistoryEntry>& entries() const { return entries_; }
    // The rows made now, in list order.
    QList<TranslationHistoryRow*> rows() const { return made_.values(); }
    TranslationHistoryRow* row(const QString& id) const;
    // The height of the whole list at the current width.
    int listHeight() const { return offsets_.isEmpty() ? 0 : offsets_.last(); }
    // Makes the rows in view and lets go of the others.
    void buildRowsInView();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void measure(int width);
    // Whether the rows at that width end within that height (measures only as far as needed).
    bool fitsWithoutBar(int width, int height);

    RowFactory makeRow_;
    QWidget* content_;
    QList<TranslationHistoryEntry> entries_;
    // Top of each entry's row, then the list's bottom.
    QList<int> offsets_;
    int measuredWidth_ = -1;
    // The whole width the bar was last decided at.
    int decidedWidth_ = -1;
    // Row heights without divider at the measured width, by entry id.
    QHash<QString, int> heights_;
    int heightsWidth_ = -1;
    QMap<qsizetype, TranslationHistoryRow*> made_;
    // Rows of the previous entries, by id, until the next build takes or drops them.
    QHash<QString, TranslationHistoryRow*> spare_;
};
