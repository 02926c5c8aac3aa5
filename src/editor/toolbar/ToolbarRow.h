#pragma once
// A horizontal run of toolbar controls of one fixed height: the shown items side by
// side, vertically centred, a fixed spacing apart; an item may be pulled toward the one
// before it. Items are shown and hidden by their owner, who then calls `relayout()`.
#include <QList>
#include <QWidget>

class ToolbarRow : public QWidget {
    Q_OBJECT
public:
    ToolbarRow(double spacing, double height, QWidget* parent = nullptr);

    // Adds the item at the end (or before `before` when given); `leadingAdjust` moves it
    // that many points from its place (negative: toward the item before).
    void addItem(QWidget* item, double leadingAdjust = 0);
    void insertItem(int index, QWidget* item, double leadingAdjust = 0);
    int indexOf(QWidget* item) const;
    QList<QWidget*> items() const;
    // The items not hidden, in order.
    QList<QWidget*> shownItems() const;
    double spacing() const { return spacing_; }

    // Places the shown items and tells the parent the size may have changed.
    void relayout();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void childEvent(QChildEvent* event) override;

private:
    struct Item {
        QWidget* widget;
        double leadingAdjust;
    };
    void place();

    double spacing_;
    double height_;
    QList<Item> items_;
};
