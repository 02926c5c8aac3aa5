#include "app/settings/PanelSettingsUpdatesSection.h"

#include "diagnostics/UpdaterController.h"
#include "shared/localization/Localization.h"
#include "shared/settingsui/SettingsLabel.h"
#include "shared/settingsui/SettingsRow.h"
#include "shared/settingsui/SettingsStyle.h"
#include "shared/settingsui/SettingsSwitch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

AutoUpdateToggle::AutoUpdateToggle(UpdaterController* updater, QWidget* parent)
    : QWidget(parent), updater_(updater), switch_(new SettingsSwitch(this)) {
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(switch_);
    switch_->setChecked(updater && updater->automaticallyChecksForUpdates());
    connect(switch_, &QAbstractButton::clicked, this, [this](bool on) {
        if (updater_)
            updater_->setAutomaticallyChecksForUpdates(on);
    });
    if (updater)
        connect(updater, &UpdaterController::automaticallyChecksForUpdatesChanged, this,
                [this] { switch_->setChecked(updater_ && updater_->automaticallyChecksForUpdates()); });
}

QString PanelSettingsUpdatesSection::lastCheckedText(const UpdaterController& updater) {
    const auto date = updater.lastUpdateCheckDate();
    if (!date)
        return L("update.neverChecked");
    // The user's locale: its date, then its short time.
    const QLocale locale;
    const QDateTime local = date->toLocalTime();
    return L("update.lastChecked", locale.toString(local.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                                       locale.toString(local.time(), QLocale::ShortFormat));
}

PanelSettingsUpdatesSection::PanelSettingsUpdatesSection(UpdaterController* updater, QWidget* parent)
    : QWidget(parent), updater_(updater) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    toggle_ = new AutoUpdateToggle(updater);
    column->addWidget(new SettingsRow(L("update.autoCheck"), toggle_, L("update.cadence")));
    column->addWidget(new SettingsRowDivider);
    auto* status = new QWidget;
    auto* line = new QHBoxLayout(status);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    action_ = new QPushButton(status);
    action_->setAutoDefault(false);
    text_ = new QLabel(status);
    text_->setFont(SettingsStyle::caption());
    line->addWidget(action_);
    line->addWidget(text_);
    line->addStretch(1);
    column->addWidget(new SettingsContentRow(status));
    connect(action_, &QPushButton::clicked, this, [this] {
        if (updater_)
            updater_->checkForUpdates();
    });
    if (updater) {
        for (auto signal :
             {&UpdaterController::canCheckForUpdatesChanged, &UpdaterController::availableVersionChanged,
              &UpdaterController::updateReadyToInstallChanged})
            connect(updater, signal, this, &PanelSettingsUpdatesSection::refresh);
    }
    refresh();
}

void PanelSettingsUpdatesSection::refresh() {
    if (!updater_)
        return;
    const auto version = updater_->availableVersion();
    const auto ink = [this](const QColor& color) {
        QPalette p = text_->palette();
        p.setColor(QPalette::WindowText, color);
        text_->setPalette(p);
    };
    if (updater_->updateReadyToInstall() && version) {
        state_ = State::readyToInstall;
        action_->setText(L("update.installAndRelaunch"));
        action_->setEnabled(true);
        action_->setDefault(true);
        text_->setText(QStringLiteral("\u2714 ") + L("update.readyToInstall", *version));
        ink(QColor(52, 199, 89));
    } else {
        action_->setDefault(false);
        action_->setText(L("update.checkNow"));
        action_->setEnabled(updater_->canCheckForUpdates());
        if (version) {
            state_ = State::available;
            text_->setText(QStringLiteral("\u2B07 ") + L("update.available", *version));
            ink(QColor(255, 149, 0));
        } else {
            state_ = State::idle;
            ink(SettingsStyle::tertiary(this));
            text_->setText(lastCheckedText(*updater_));
        }
    }
}
