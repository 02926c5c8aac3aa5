#pragma once
// The pin section: the jump to the pin shortcut, and the opacity and shadow new pinned
// captures start with (written straight to the preferences store).
#include "shared/hotkeys/GlobalHotkeyBinding.h"
#include "shared/settingsui/SettingsPageContext.h"
#include "shared/settingsui/SettingsPageScroll.h"

class SettingsGroup;
class SettingsPopUp;
class SettingsSwitch;
class ShortcutJumpRow;

class SettingsPinPage : public SettingsPageScroll {
    Q_OBJECT
public:
    static inline const QList<int> opacityChoices{100, 90, 80, 60};

    explicit SettingsPinPage(const SettingsPageContext& context, QWidget* parent = nullptr);

    ShortcutJumpRow* shortcutRow() const { return shortcut_; }
    SettingsGroup* pinGroup() const { return pin_; }
    SettingsPopUp* opacityPicker() const { return opacity_; }
    SettingsSwitch* shadowSwitch() const { return shadow_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void followSettings();

    SettingsPageContext context_;
    std::pair<std::optional<GlobalHotkeyBinding>, std::optional<QString>> shown_;
    ShortcutJumpRow* shortcut_;
    SettingsGroup* pin_;
    SettingsPopUp* opacity_;
    SettingsSwitch* shadow_;
};
