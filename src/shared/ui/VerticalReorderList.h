#pragma once
// A vertical list whose rows the user reorders by dragging each row's grip. The list
// measures its rows, draws them at their reorder offsets (the dragged row lifted and
// shadowed, the others sliding aside) and tells the owner at the end of a drag which
// row moved where; the owner then commits the move in its model and calls moveRow.
#include "shared/ui/VerticalReorder.h"

#include <QList>
#include <QPointF>
#include <QWidget>
#include <functional>

class EasedValue;
class QGraphicsDropShadowEffect;
class QPropertyAnimation;

class VerticalReorderList : public QWidget {
    Q_OBJECT
public:
    explicit VerticalReorderList(QWidget* parent = nullptr);

    // Adds a row at the end; `grip` is the part of the row that starts a drag.
    void addRow(QWidget* row, QWidget* grip);
    // Moves the row at `from` so that it lands at `to`; the rows between shift by one.
    void moveRow(int from, int to);
    int count() const { return static_cast<int>(rows_.size()); }
    QWidget* row(int index) const { return rows_.value(index).widget; }

    const VerticalReorder& reorder() const { return reorder_; }
    // Called at the end of a drag that moved a row: (from index, to index).
    std::function<void(int from, int to)> onCommit;

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Row {
        QWidget* widget = nullptr;
        QWidget* grip = nullptr;
        QPropertyAnimation* motion = nullptr;
        EasedValue* lift = nullptr;
        QGraphicsDropShadowEffect* shadow = nullptr;
    };

    void measure();
    void layoutRows(bool animateOthers, double springResponse);
    void setLifted(int index, bool lifted);
    int rowOfGrip(QObject* grip) const;
    double baseY(int index) const;
    double rowHeight(const QWidget* row) const;

    QList<Row> rows_;
    VerticalReorder reorder_;
    int pressedRow_ = -1;
    QPointF pressPosition_;
};
