#include "translationcard/SettingsTranslationPage.h"

#include "shared/localization/Localization.h"
#include "shared/settingsui/SettingsNavigator.h"
#include "shared/settingsui/SettingsSegmentedTabs.h"
#include "translation/TranslationPreferences.h"
#include "translation/TranslationService.h"
#include "translation/TranslationSystem.h"
#include "translationcard/SettingsTranslationSubPage.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

TranslationSettingsServices TranslationSettingsServices::over(TranslationSystem& translation,
                                                              OnDeviceTranslation& onDevice,
                                                              NotificationCenter& notifications) {
    return {TranslationProviderListModel::Services{
                translation.preferences(),
                notifications,
                translation.availability(),
                {},
                {},
                {},
                [service = &translation.service()] { service->clearCache(); },
                [&translation](const TranslationProviderConfiguration& configuration,
                               std::function<void(TranslationConnectionTest::Outcome)> done) {
                    TranslationConnectionTest::run(translation.environment(), translation.availability(),
                                                   translation.preferences(), configuration, std::move(done));
                }},
            LanguagePackRow::Services::over(onDevice, translation.packDownloader()),
            {}};
}

SettingsTranslationPage::SettingsTranslationPage(const SettingsPageContext& context,
                                                 TranslationSettingsServices services, QWidget* parent)
    : QWidget(parent), context_(context), services_(std::move(services)) {
    setObjectName(QStringLiteral("translationPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addSpacing(16);
    tabs_ = new SettingsSegmentedTabs(
        {toRawValue(TranslationSubTab::settings), toRawValue(TranslationSubTab::history)},
        [](const QVariant& raw) {
            return L(titleKey(
                fromRawValue<TranslationSubTab>(raw.toString()).value_or(TranslationSubTab::settings)));
        });
    tabs_->setMaximumWidth(300);
    auto* centred = new QHBoxLayout;
    centred->setContentsMargins(0, 0, 0, 0);
    centred->addStretch(1);
    centred->addWidget(tabs_, 1);
    centred->addStretch(1);
    column->addLayout(centred);
    column->addSpacing(6);
    connect(tabs_, &SettingsSegmentedTabs::activated, this, [this](const QVariant& raw) {
        const auto chosen =
            fromRawValue<TranslationSubTab>(raw.toString()).value_or(TranslationSubTab::settings);
        // The navigator keeps the sub-tab of the window and tells the page back.
        if (context_.navigator)
            return context_.navigator->setTranslationSubTab(chosen);
        shown_ = chosen;
        showSubTab();
    });
    if (context_.navigator) {
        shown_ = context_.navigator->translationSubTab();
        connect(context_.navigator, &SettingsNavigator::translationSubTabChanged, this, [this] {
            shown_ = context_.navigator->translationSubTab();
            showSubTab();
        });
    }
    showSubTab();
}

SettingsTranslationSubPage* SettingsTranslationPage::settingsSubPage() const {
    return qobject_cast<SettingsTranslationSubPage*>(current_.data());
}

QWidget* SettingsTranslationPage::historySubPage() const {
    return shown_ == TranslationSubTab::history ? current_.data() : nullptr;
}

void SettingsTranslationPage::showSubTab() {
    tabs_->setSelection(toRawValue(shown_));
    const bool settings = shown_ == TranslationSubTab::settings;
    if (current_ && (settings == static_cast<bool>(settingsSubPage())))
        return;
    // Only the chosen sub-tab exists: the other goes with everything it owns.
    if (current_) {
        layout()->removeWidget(current_);
        current_->hide();
        current_->deleteLater();
    }
    if (settings)
        current_ = new SettingsTranslationSubPage(context_, services_, this);
    else
        current_ = services_.historyPage ? services_.historyPage() : new QWidget(this);
    current_->setParent(this);
    static_cast<QVBoxLayout*>(layout())->addWidget(current_, 1);
    current_->show();
}
