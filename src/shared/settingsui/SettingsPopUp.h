#pragma once
// A pop-up picker of tagged items at its natural size; its row's label names it. A value
// that is none of the tags shows a blank button until the user picks an item.
#include "shared/settingsui/SettingsValueAccess.h"

#include <QComboBox>
#include <QList>

struct SettingsChoice {
    QString title;
    QVariant tag;
};

class SettingsPopUp : public QComboBox {
    Q_OBJECT
public:
    explicit SettingsPopUp(const QList<SettingsChoice>& items = {}, QWidget* parent = nullptr);

    void setItems(const QList<SettingsChoice>& items);
    // Titles again (after the language changed), keeping the tags and the value.
    void retitle(const QStringList& titles);
    QVariant value() const { return value_; }
    // Shows the item of that tag; blank when no item has it.
    void setValue(const QVariant& value);
    // Shows the accessor's value now and after its changes; a pick is written through it.
    void bind(SettingsValueAccess access);
    // The accessor's value again.
    void refresh();

signals:
    // The user picked the item of this tag.
    void chosen(const QVariant& tag);

private:
    QVariant value_;
    SettingsValueAccess access_;
};
