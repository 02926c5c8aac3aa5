#pragma once
// The scrolling list of the history page. Rows are made as they scroll into view (the
// history holds up to 2,000 entries), top down; the room of the rows not made yet is
// estimated from the rows made so far. A row whose entry stays listed across a new filter
// or a deletion is kept with its state (hover, copy mark).
#include "core/translation/TranslationHistoryEntry.h"

#include <QList>
#include <QScrollArea>
#include <functional>

class QVBoxLayout;
class TranslationHistoryRow;

class TranslationHistoryList : public QScrollArea {
    Q_OBJECT
public:
    using RowFactory = std::function<TranslationHistoryRow*(const TranslationHistoryEntry&, QWidget* parent)>;

    explicit TranslationHistoryList(RowFactory makeRow, QWidget* parent = nullptr);

    // Lists these entries in this order.
    void setEntries(const QList<TranslationHistoryEntry>& entries);
    const QList<TranslationHistoryEntry>& entries() const { return entries_; }
    // The rows made so far, in list order: the first rows of `entries`.
    const QList<TranslationHistoryRow*>& rows() const { return rows_; }
    TranslationHistoryRow* row(const QString& id) const;
    // Makes rows until the viewport and one more viewport height below it are covered.
    void buildRowsInView();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    int rowHeight(TranslationHistoryRow* row) const;
    void appendRow(TranslationHistoryRow* row);
    void updateDividersAndRoom();

    RowFactory makeRow_;
    QWidget* content_;
    QVBoxLayout* column_;
    QWidget* unbuilt_;
    QList<TranslationHistoryEntry> entries_;
    QList<TranslationHistoryRow*> rows_;
    int builtHeight_ = 0;
};
