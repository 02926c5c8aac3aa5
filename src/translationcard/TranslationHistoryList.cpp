#include "translationcard/TranslationHistoryList.h"

#include "shared/settingsui/SettingsStyle.h"
#include "shared/ui/UiStyle.h"
#include "translationcard/TranslationHistoryRow.h"

#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <algorithm>

namespace {

// The list's column: a faint rounded plate behind all the rows.
class ListColumn final : public QWidget {
public:
    explicit ListColumn(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override {
        if (height() <= 0)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath plate;
        plate.addRoundedRect(QRectF(rect()), 8, 8);
        painter.fillPath(plate, UiStyle::withOpacity(SettingsStyle::primary(this), 0.04));
    }
};

void letGo(TranslationHistoryRow* row) {
    // A row may be the one whose button asked for this change: it goes once the click returns.
    row->hide();
    row->deleteLater();
}

} // namespace

TranslationHistoryList::TranslationHistoryList(RowFactory makeRow, QWidget* parent)
    : QScrollArea(parent), makeRow_(std::move(makeRow)) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A bar only while the rows run past the bottom: buildRowsInView decides.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    content_ = new ListColumn(this);
    content_->setAutoFillBackground(false);
    setWidget(content_);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { buildRowsInView(); });
}

TranslationHistoryRow* TranslationHistoryList::row(const QString& id) const {
    for (TranslationHistoryRow* row : made_)
        if (row->entry().id == id)
            return row;
    return nullptr;
}

void TranslationHistoryList::setEntries(const QList<TranslationHistoryEntry>& entries) {
    for (TranslationHistoryRow* row : std::as_const(made_)) {
        if (spare_.contains(row->entry().id))
            letGo(row);
        else
            spare_.insert(row->entry().id, row);
    }
    made_.clear();
    entries_ = entries;
    measuredWidth_ = -1;
    buildRowsInView();
}

void TranslationHistoryList::measure(int width) {
    // Another width wraps the texts anew.
    if (width != heightsWidth_) {
        heights_.clear();
        heightsWidth_ = width;
    }
    offsets_.resize(entries_.size() + 1);
    int y = 0;
    for (qsizetype i = 0; i < entries_.size(); ++i) {
        offsets_[i] = y;
        const TranslationHistoryEntry& entry = entries_.at(i);
        auto found = heights_.constFind(entry.id);
        if (found == heights_.constEnd())
            found = heights_.insert(entry.id, TranslationHistoryRow::heightFor(entry, width, false));
        y += *found + (i + 1 < entries_.size() ? 1 : 0);
    }
    offsets_[entries_.size()] = y;
    measuredWidth_ = width;
    content_->resize(width, y);
}

bool TranslationHistoryList::fitsWithoutBar(int width, int height) {
    if (width != heightsWidth_) {
        heights_.clear();
        heightsWidth_ = width;
    }
    int y = 0;
    for (qsizetype i = 0; i < entries_.size() && y <= height; ++i) {
        const TranslationHistoryEntry& entry = entries_.at(i);
        auto found = heights_.constFind(entry.id);
        if (found == heights_.constEnd())
            found = heights_.insert(entry.id, TranslationHistoryRow::heightFor(entry, width, false));
        y += *found + (i + 1 < entries_.size() ? 1 : 0);
    }
    return y <= height;
}

void TranslationHistoryList::buildRowsInView() {
    // The rows are measured at the whole width first; only when they run past the bottom
    // does the bar show and take its width from them (narrower rows only grow taller, so
    // the bar stays). An empty or short list shows no bar.
    const int fullWidth = std::max(contentsRect().width(), 1);
    if (fullWidth != decidedWidth_ || measuredWidth_ < 0 ||
        (isVisible() && viewport()->width() != measuredWidth_)) {
        decidedWidth_ = fullWidth;
        const bool bar = !fitsWithoutBar(fullWidth, contentsRect().height());
        setVerticalScrollBarPolicy(bar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        // A shown list has placed its viewport beside the bar by now; a hidden one will.
        const int width = isVisible() ? viewport()->width()
                                      : fullWidth - (bar ? verticalScrollBar()->sizeHint().width() : 0);
        measure(std::max(width, 1));
    }
    const int width = measuredWidth_;
    const int view = std::max(viewport()->height(), 1);
    const int top = verticalScrollBar()->value() - view / 2;
    const int bottom = verticalScrollBar()->value() + view + view / 2;
    // The first row whose bottom is below the top of the range.
    qsizetype first = std::upper_bound(offsets_.begin(), offsets_.end(), top) - offsets_.begin() - 1;
    first = std::clamp<qsizetype>(first, 0, entries_.size());

    QMap<qsizetype, TranslationHistoryRow*> kept;
    for (qsizetype i = first; i < entries_.size() && offsets_.at(i) < bottom; ++i) {
        const TranslationHistoryEntry& entry = entries_.at(i);
        TranslationHistoryRow* row = made_.take(i);
        if (row && !(row->entry() == entry)) {
            letGo(row);
            row = nullptr;
        }
        if (!row) {
            row = spare_.take(entry.id);
            if (row && !(row->entry() == entry)) {
                letGo(row);
                row = nullptr;
            }
        }
        if (!row)
            row = makeRow_(entry, content_);
        row->setShowsDivider(i + 1 < entries_.size());
        row->setGeometry(0, offsets_.at(i), width, offsets_.at(i + 1) - offsets_.at(i));
        row->show();
        kept.insert(i, row);
    }
    for (TranslationHistoryRow* row : std::as_const(made_))
        letGo(row);
    for (TranslationHistoryRow* row : std::as_const(spare_))
        letGo(row);
    spare_.clear();
    made_ = kept;
    content_->update();
}

void TranslationHistoryList::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    buildRowsInView();
}

void TranslationHistoryList::showEvent(QShowEvent* event) {
    QScrollArea::showEvent(event);
    buildRowsInView();
}
