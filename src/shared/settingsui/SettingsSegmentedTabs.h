#pragma once
// A compact tab bar of text segments that selects one of a short list of values. A
// value off the list highlights no segment.
#include <QList>
#include <QVariant>
#include <QWidget>
#include <functional>

class QAbstractButton;
class QHBoxLayout;

class SettingsSegmentedTabs : public QWidget {
    Q_OBJECT
public:
    SettingsSegmentedTabs(QList<QVariant> items, std::function<QString(const QVariant&)> title,
                          QWidget* parent = nullptr);

    const QVariant& selection() const { return selection_; }
    void setSelection(const QVariant& value);
    const QList<QVariant>& items() const { return items_; }
    // The segment of each item, in order.
    QList<QAbstractButton*> segments() const { return segments_; }
    // -1 when the selection is none of the items.
    int selectedIndex() const;
    // Titles again, after the language changed.
    void retitle();

signals:
    // A segment was clicked, also the selected one.
    void activated(const QVariant& value);
    void selectionChanged(const QVariant& value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<QVariant> items_;
    std::function<QString(const QVariant&)> title_;
    QVariant selection_;
    QList<QAbstractButton*> segments_;
};
