#include "editor/toolbar/ToolbarRow.h"

#include <QChildEvent>
#include <cmath>

ToolbarRow::ToolbarRow(double spacing, double height, QWidget* parent)
    : QWidget(parent), spacing_(spacing), height_(height) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ToolbarRow::addItem(QWidget* item, double leadingAdjust) {
    insertItem(int(items_.size()), item, leadingAdjust);
}

void ToolbarRow::insertItem(int index, QWidget* item, double leadingAdjust) {
    if (item->parentWidget() != this)
        item->setParent(this);
    items_.insert(std::clamp(index, 0, int(items_.size())), Item{item, leadingAdjust});
}

void ToolbarRow::childEvent(QChildEvent* event) {
    // An item deleted or moved elsewhere by its owner leaves the row.
    if (event->removed())
        items_.removeIf([child = event->child()](const Item& item) { return item.widget == child; });
    QWidget::childEvent(event);
}

int ToolbarRow::indexOf(QWidget* item) const {
    for (int i = 0; i < items_.size(); ++i)
        if (items_[i].widget == item)
            return i;
    return -1;
}

QList<QWidget*> ToolbarRow::items() const {
    QList<QWidget*> result;
    for (const auto& item : items_)
        result.append(item.widget);
    return result;
}

QList<QWidget*> ToolbarRow::shownItems() const {
    QList<QWidget*> result;
    for (const auto& item : items_)
        if (!item.widget->isHidden())
            result.append(item.widget);
    return result;
}

QSize ToolbarRow::sizeHint() const {
    double width = 0;
    bool first = true;
    for (const auto& item : items_) {
        if (item.widget->isHidden())
            continue;
        if (!first)
            width += spacing_ + item.leadingAdjust;
        width += item.widget->sizeHint().width();
        first = false;
    }
    return {int(std::ceil(std::max(0.0, width))), int(std::ceil(height_))};
}

void ToolbarRow::relayout() {
    place();
    updateGeometry();
}

void ToolbarRow::resizeEvent(QResizeEvent*) {
    place();
}

void ToolbarRow::place() {
    // Centred in the row when the row is wider than its items.
    double x = std::max(0.0, (width() - sizeHint().width()) / 2.0);
    bool first = true;
    for (const auto& item : items_) {
        if (item.widget->isHidden())
            continue;
        if (!first)
            x += spacing_ + item.leadingAdjust;
        const QSize size = item.widget->sizeHint();
        const double y = (height() - size.height()) / 2.0;
        item.widget->setGeometry(
            QRect(int(std::lround(x)), int(std::lround(y)), size.width(), size.height()));
        x += size.width();
        first = false;
    }
}
