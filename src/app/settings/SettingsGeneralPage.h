#pragma once
// The general section: launch at login in the behaviour card; appearance and the
// interface language in the appearance card.
#include "shared/settingsui/SettingsPageContext.h"
#include "shared/settingsui/SettingsPageScroll.h"

class AutoUpdateToggle;
class PanelAppearanceLegendPicker;
class QLabel;
class SettingsGroup;
class SettingsPopUp;
class SettingsSwitch;

class SettingsGeneralPage : public SettingsPageScroll {
    Q_OBJECT
public:
    explicit SettingsGeneralPage(const SettingsPageContext& context, QWidget* parent = nullptr);

    SettingsGroup* behaviourGroup() const { return behaviour_; }
    SettingsGroup* appearanceGroup() const { return appearance_; }
    SettingsSwitch* launchSwitch() const { return launch_; }
    // Why the login item does not follow the switch; hidden while it does.
    QLabel* launchProblem() const { return launchProblem_; }
    PanelAppearanceLegendPicker* appearancePicker() const { return picker_; }
    SettingsPopUp* languagePopUp() const { return language_; }
    // None without an updater.
    AutoUpdateToggle* autoUpdateToggle() const { return autoUpdate_; }

private:
    void refresh();

    SettingsPageContext context_;
    SettingsGroup* behaviour_;
    SettingsGroup* appearance_;
    SettingsSwitch* launch_;
    QLabel* launchProblem_;
    PanelAppearanceLegendPicker* picker_;
    SettingsPopUp* language_;
    AutoUpdateToggle* autoUpdate_ = nullptr;
};
