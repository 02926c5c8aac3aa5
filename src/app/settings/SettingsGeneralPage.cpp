#include "app/settings/SettingsGeneralPage.h"

#include "app/settings/PanelSettingsUpdatesSection.h"
#include "diagnostics/LaunchAtLoginController.h"
#include "shared/localization/AppLanguage.h"
#include "shared/localization/Localization.h"
#include "shared/settingsui/PanelAppearanceLegendPicker.h"
#include "shared/settingsui/SettingsGroup.h"
#include "shared/settingsui/SettingsLabel.h"
#include "shared/settingsui/SettingsPopUp.h"
#include "shared/settingsui/SettingsRow.h"
#include "shared/settingsui/SettingsStyle.h"
#include "shared/settingsui/SettingsSwitch.h"

#include <QLabel>
#include <QVBoxLayout>

SettingsGeneralPage::SettingsGeneralPage(const SettingsPageContext& context, QWidget* parent)
    : SettingsPageScroll(SettingsSection::general, parent), context_(context) {
    behaviour_ = new SettingsGroup({}, {}, SettingsAnchor::generalBehavior);
    launch_ = new SettingsSwitch;
    auto* launchRow = new SettingsRow(L("general.launchAtLogin"), launch_, L("general.launchAtLogin.desc"));
    launchProblem_ = new SettingsLabel(QString(), SettingsLabel::Ink::warning, launchRow->label());
    launchProblem_->setWordWrap(true);
    launchProblem_->setFont(SettingsStyle::caption());
    launchProblem_->hide();
    static_cast<QVBoxLayout*>(launchRow->label()->layout())->addWidget(launchProblem_);
    behaviour_->addRow(launchRow);
    if (context_.updater) {
        behaviour_->addRow(new SettingsRowDivider);
        autoUpdate_ = new AutoUpdateToggle(context_.updater);
        behaviour_->addRow(
            new SettingsRow(L("general.autoUpdate"), autoUpdate_, L("general.autoUpdate.desc")));
    }
    connect(launch_, &QAbstractButton::clicked, this, [this](bool on) {
        // A switch that showed the login item out of step with the setting asks for the
        // setting it holds already: that tries again.
        if (context_.binding->value().launchAtLogin == on)
            LaunchAtLoginController::retry();
        else
            context_.binding->edit([on](AppSettings& settings) { settings.launchAtLogin = on; });
        refresh();
    });

    appearance_ = new SettingsGroup(L("general.section.appearance"), {}, SettingsAnchor::generalAppearance);
    picker_ = new PanelAppearanceLegendPicker;
    appearance_->addRow(new SettingsStackedRow(L("general.theme"), picker_, L("general.appearance.desc")));
    connect(picker_, &PanelAppearanceLegendPicker::chosen, this, [this](AppearanceMode mode) {
        context_.binding->edit([mode](AppSettings& settings) { settings.appearanceMode = mode; });
    });
    appearance_->addRow(new SettingsRowDivider);
    QList<SettingsChoice> languages;
    for (AppLanguage language : allCases<AppLanguage>())
        languages.append({displayName(language), toRawValue(language)});
    language_ = new SettingsPopUp(languages);
    appearance_->addRow(new SettingsRow(L("general.language"), language_, L("general.language.desc")));
    language_->bind(SettingsValueAccess::field(
        context_.binding,
        [](const AppSettings& settings) { return QVariant(toRawValue(settings.appLanguage)); },
        [](AppSettings& settings, const QVariant& raw) {
            if (const auto language = fromRawValue<AppLanguage>(raw.toString()))
                settings.appLanguage = *language;
        }));

    addGroup(behaviour_);
    addGroup(appearance_);
    connect(context_.binding, &SettingsBinding::changed, this, &SettingsGeneralPage::refresh);
    refresh();
}

void SettingsGeneralPage::refresh() {
    const AppSettings settings = context_.binding->value();
    // The switch shows whether logging in starts the program: a login item left out of step
    // with the setting (not written, or switched off by the desktop) is the other way round.
    const auto problem = LaunchAtLoginController::lastFailure();
    launch_->setChecked(settings.launchAtLogin != problem.has_value());
    picker_->setSelection(settings.appearanceMode);
    launchProblem_->setVisible(problem.has_value());
    launchProblem_->setText(problem.value_or(QString()));
}
