#pragma once
// A checkbox whose own text names it (for options set side by side in one row).
#include "shared/settingsui/SettingsValueAccess.h"

#include <QCheckBox>

class SettingsCheckbox : public QCheckBox {
    Q_OBJECT
public:
    explicit SettingsCheckbox(const QString& title, QWidget* parent = nullptr);

    // Ticks it as the accessor says, now and after its changes; a click is written through it.
    void bind(SettingsValueAccess access);
    void refresh();

private:
    SettingsValueAccess access_;
};
