#include "capture/translate/TranslationHistoryList.h"

#include "capture/translate/TranslationHistoryRow.h"
#include "shared/settingsui/SettingsStyle.h"
#include "shared/ui/UiStyle.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QSet>
#include <QVBoxLayout>

namespace {

// The list's column: a faint rounded plate behind the rows (and the room kept for the
// rows not made yet), nothing below them.
class ListColumn final : public QWidget {
public:
    explicit ListColumn(QWidget* parent) : QWidget(parent) {}
    QWidget* lastListed = nullptr;

protected:
    void paintEvent(QPaintEvent*) override {
        if (!lastListed || lastListed->geometry().bottom() <= 0)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath plate;
        plate.addRoundedRect(QRectF(0, 0, width(), lastListed->geometry().bottom() + 1), 8, 8);
        painter.fillPath(plate, UiStyle::withOpacity(SettingsStyle::primary(this), 0.04));
    }
};

} // namespace

TranslationHistoryList::TranslationHistoryList(RowFactory makeRow, QWidget* parent)
    : QScrollArea(parent), makeRow_(std::move(makeRow)) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setAutoFillBackground(false);
    content_ = new ListColumn(this);
    content_->setAutoFillBackground(false);
    column_ = new QVBoxLayout(content_);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    unbuilt_ = new QWidget(content_);
    unbuilt_->setFixedHeight(0);
    column_->addWidget(unbuilt_);
    column_->addStretch(1);
    setWidget(content_);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { buildRowsInView(); });
}

TranslationHistoryRow* TranslationHistoryList::row(const QString& id) const {
    for (TranslationHistoryRow* row : rows_)
        if (row->entry().id == id)
            return row;
    return nullptr;
}

void TranslationHistoryList::setEntries(const QList<TranslationHistoryEntry>& entries) {
    QHash<QString, TranslationHistoryRow*> previous;
    for (TranslationHistoryRow* row : rows_) {
        column_->removeWidget(row);
        if (!previous.contains(row->entry().id))
            previous.insert(row->entry().id, row);
    }
    const QList<TranslationHistoryRow*> old = rows_;
    rows_.clear();
    builtHeight_ = 0;
    entries_ = entries;
    // The rows still listed at the top keep their state; the others go.
    QSet<TranslationHistoryRow*> kept;
    for (const TranslationHistoryEntry& entry : entries_) {
        TranslationHistoryRow* reused = previous.take(entry.id);
        if (!reused || !(reused->entry() == entry))
            break;
        appendRow(reused);
        kept.insert(reused);
    }
    for (TranslationHistoryRow* row : old) {
        if (kept.contains(row))
            continue;
        // A row may be the one whose button asked for this change: it goes once the click returns.
        row->hide();
        row->deleteLater();
    }
    buildRowsInView();
}

void TranslationHistoryList::buildRowsInView() {
    const int wanted = verticalScrollBar()->value() + 2 * std::max(viewport()->height(), 1);
    while (rows_.size() < entries_.size() && builtHeight_ < wanted)
        appendRow(makeRow_(entries_.at(rows_.size()), content_));
    updateDividersAndRoom();
}

int TranslationHistoryList::rowHeight(TranslationHistoryRow* row) const {
    const int width = std::max(viewport()->width(), 1);
    return row->hasHeightForWidth() ? row->heightForWidth(width) : row->sizeHint().height();
}

void TranslationHistoryList::appendRow(TranslationHistoryRow* row) {
    column_->insertWidget(static_cast<int>(rows_.size()), row);
    rows_.append(row);
    row->setShowsDivider(rows_.size() < entries_.size());
    row->show();
    builtHeight_ += rowHeight(row);
}

void TranslationHistoryList::updateDividersAndRoom() {
    for (qsizetype i = 0; i < rows_.size(); ++i)
        rows_.at(i)->setShowsDivider(i + 1 < entries_.size());
    const qsizetype missing = entries_.size() - rows_.size();
    const int average = rows_.isEmpty() ? 0 : builtHeight_ / static_cast<int>(rows_.size());
    unbuilt_->setFixedHeight(static_cast<int>(std::min<qsizetype>(missing * average, 1 << 22)));
    auto* column = static_cast<ListColumn*>(content_);
    column->lastListed = missing > 0 ? unbuilt_ : (rows_.isEmpty() ? nullptr : rows_.last());
    content_->update();
}

void TranslationHistoryList::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    // The rows' heights change with the width.
    builtHeight_ = 0;
    for (TranslationHistoryRow* row : rows_)
        builtHeight_ += rowHeight(row);
    buildRowsInView();
}

void TranslationHistoryList::showEvent(QShowEvent* event) {
    QScrollArea::showEvent(event);
    buildRowsInView();
}
