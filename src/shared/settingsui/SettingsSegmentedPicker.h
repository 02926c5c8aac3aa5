#pragma once
// A segmented picker of tagged items at its natural size, in the look of a standard
// segmented control (unlike the accent pills of SettingsSegmentedTabs). A value that is
// none of the tags selects no segment.
#include "shared/settingsui/SettingsPopUp.h"

#include <QWidget>

class QAbstractButton;

class SettingsSegmentedPicker : public QWidget {
    Q_OBJECT
public:
    explicit SettingsSegmentedPicker(const QList<SettingsChoice>& items, QWidget* parent = nullptr);

    QVariant value() const { return value_; }
    void setValue(const QVariant& value);
    // -1 when the value is none of the tags.
    int selectedIndex() const;
    QList<QAbstractButton*> segments() const { return segments_; }
    void retitle(const QStringList& titles);
    void bind(SettingsValueAccess access);
    void refresh();

signals:
    // A segment was clicked, also the selected one.
    void chosen(const QVariant& tag);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<SettingsChoice> items_;
    QList<QAbstractButton*> segments_;
    QVariant value_;
    SettingsValueAccess access_;
};
