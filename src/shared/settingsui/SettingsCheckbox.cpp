#include "shared/settingsui/SettingsCheckbox.h"

#include "shared/settingsui/SettingsPageContext.h"
#include "shared/settingsui/SettingsStyle.h"

SettingsCheckbox::SettingsCheckbox(const QString& title, QWidget* parent) : QCheckBox(title, parent) {
    setFont(SettingsStyle::body());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Only the user's click is stored; a refresh sets the box without writing back.
    connect(this, &QAbstractButton::clicked, this, [this](bool on) {
        if (access_.set)
            access_.set(on);
    });
}

void SettingsCheckbox::bind(SettingsValueAccess access) {
    access_ = std::move(access);
    if (access_.changes)
        connect(access_.changes, &SettingsBinding::changed, this, &SettingsCheckbox::refresh);
    refresh();
}

void SettingsCheckbox::refresh() {
    if (access_.get)
        setChecked(access_.get().toBool());
}
