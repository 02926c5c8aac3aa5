#pragma once
// The settings window's translation section: a segmented control between the
// translation settings and the translation history, and the chosen one of the two. Only
// the chosen sub-tab exists; switching back to the settings builds them anew, loading
// the stored preferences again.
#include "shared/settingsui/SettingsNavigation.h"
#include "shared/settingsui/SettingsPageContext.h"
#include "translation/TranslationProviderListModel.h"
#include "translationcard/LanguagePackRow.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class NotificationCenter;
class OnDeviceTranslation;
class SettingsSegmentedTabs;
class SettingsTranslationSubPage;
class TranslationSystem;

// What the translation page works with.
struct TranslationSettingsServices {
    // The engine list's model: the preferences, their change notices, the availability
    // checks and the keyring.
    TranslationProviderListModel::Services model;
    LanguagePackRow::Services packs;
    // Builds the history sub-tab's page; none leaves that sub-tab empty.
    std::function<QWidget*()> historyPage;

    static TranslationSettingsServices over(TranslationSystem& translation, OnDeviceTranslation& onDevice,
                                            NotificationCenter& notifications);
};

class SettingsTranslationPage : public QWidget {
    Q_OBJECT
public:
    SettingsTranslationPage(const SettingsPageContext& context, TranslationSettingsServices services,
                            QWidget* parent = nullptr);

    SettingsSegmentedTabs* subTabs() const { return tabs_; }
    TranslationSubTab subTab() const { return shown_; }
    // None while the history sub-tab is chosen.
    SettingsTranslationSubPage* settingsSubPage() const;
    // None while the settings sub-tab is chosen.
    QWidget* historySubPage() const;

private:
    void showSubTab();

    SettingsPageContext context_;
    TranslationSettingsServices services_;
    SettingsSegmentedTabs* tabs_;
    TranslationSubTab shown_ = TranslationSubTab::settings;
    QPointer<QWidget> current_;
};
