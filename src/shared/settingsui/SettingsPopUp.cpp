#include "shared/settingsui/SettingsPopUp.h"

#include "shared/settingsui/SettingsPageContext.h"

SettingsPopUp::SettingsPopUp(const QList<SettingsChoice>& items, QWidget* parent) : QComboBox(parent) {
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setItems(items);
    connect(this, &QComboBox::activated, this, [this](int index) {
        const QVariant tag = itemData(index);
        value_ = tag;
        if (access_.set)
            access_.set(tag);
        emit chosen(tag);
    });
}

void SettingsPopUp::setItems(const QList<SettingsChoice>& items) {
    const QSignalBlocker quiet(this);
    clear();
    for (const SettingsChoice& item : items)
        addItem(item.title, item.tag);
    setValue(value_);
}

void SettingsPopUp::retitle(const QStringList& titles) {
    for (int i = 0; i < count() && i < titles.size(); ++i)
        setItemText(i, titles[i]);
}

void SettingsPopUp::setValue(const QVariant& value) {
    value_ = value;
    const QSignalBlocker quiet(this);
    // findData on an invalid variant would match the first untagged item.
    setCurrentIndex(value.isValid() ? findData(value) : -1);
}

void SettingsPopUp::bind(SettingsValueAccess access) {
    access_ = std::move(access);
    if (access_.changes)
        connect(access_.changes, &SettingsBinding::changed, this, &SettingsPopUp::refresh);
    refresh();
}

void SettingsPopUp::refresh() {
    if (access_.get)
        setValue(access_.get());
}
