#pragma once
// The navigation state of the settings window: the shown section and sub-tabs, the
// anchor or shortcut row a page still has to bring forward, the flashing highlight and
// the back/forward history. Deep links from anywhere arrive through the settings deep
// links the navigator is made with.
#include "platform/Scheduler.h"
#include "shared/settingsui/SettingsNavigation.h"

#include <QList>
#include <QObject>
#include <functional>

class SettingsDeepLinks;

class SettingsNavigator final : public QObject {
    Q_OBJECT
public:
    // How long a flashed group or row stays marked before it fades.
    static constexpr double flashSeconds = 1.6;

    // Without deep links (a page shown on its own) nothing opens from outside. The links
    // outlive the navigator.
    explicit SettingsNavigator(SettingsDeepLinks* deepLinks = nullptr, QObject* parent = nullptr);
    ~SettingsNavigator() override;

    // The navigator that a host (the settings root) hands to every widget below it.
    static void provide(QObject* host, SettingsNavigator* navigator);
    // The nearest provided navigator up the object's parents; none outside a host.
    static SettingsNavigator* of(const QObject* object);

    SettingsSection selection() const { return selection_; }
    ClipboardSubTab clipboardSubTab() const { return clipboardSubTab_; }
    TranslationSubTab translationSubTab() const { return translationSubTab_; }
    std::optional<SettingsAnchor> pendingAnchor() const { return pendingAnchor_; }
    std::optional<SettingsAnchor> highlightedAnchor() const { return highlightedAnchor_; }
    std::optional<QString> pendingShortcutID() const { return pendingShortcutID_; }
    std::optional<QString> highlightedShortcutID() const { return highlightedShortcutID_; }
    bool canGoBack() const { return canGoBack_; }
    bool canGoForward() const { return canGoForward_; }
    NavLocation currentLocation() const { return {selection_, clipboardSubTab_, translationSubTab_}; }

    // The settings root comes on screen (records the first location and opens a
    // waiting deep link) or leaves it; deep links are heard only while on screen.
    void setRootOnScreen(bool onScreen);

    void open(const SettingsTarget& target);
    // The translation page's sub-tab control.
    void setTranslationSubTab(TranslationSubTab tab);
    void recordHistory();
    void goBack();
    void goForward();
    void flash(SettingsAnchor anchor);
    void flashShortcut(const QString& id);

signals:
    void selectionChanged();
    void clipboardSubTabChanged();
    void translationSubTabChanged();
    // After any of the three fields above changed.
    void currentLocationChanged();
    void pendingAnchorChanged();
    void highlightedAnchorChanged();
    void pendingShortcutIDChanged();
    void highlightedShortcutIDChanged();
    void historyFlagsChanged();

private:
    void setLocation(SettingsSection section, ClipboardSubTab clipboard, TranslationSubTab translation);
    void updateHistoryFlags();
    void restoreHistoryEntry();

    SettingsSection selection_ = SettingsSection::general;
    ClipboardSubTab clipboardSubTab_ = ClipboardSubTab::panel;
    TranslationSubTab translationSubTab_ = TranslationSubTab::settings;
    std::optional<SettingsAnchor> pendingAnchor_;
    std::optional<SettingsAnchor> highlightedAnchor_;
    std::optional<QString> pendingShortcutID_;
    std::optional<QString> highlightedShortcutID_;
    bool canGoBack_ = false;
    bool canGoForward_ = false;

    ScheduledWork flashTask_;
    ScheduledWork shortcutFlashTask_;
    QList<NavLocation> history_;
    int historyIndex_ = -1;
    bool restoringHistory_ = false;
    bool rootOnScreen_ = false;
    SettingsDeepLinks* deepLinks_ = nullptr;
};
