#pragma once
// The content of this product's settings window: the header, the sidebar with the
// search field and nine sections, and the page or the search results. It keeps the
// navigator and the query across hide and show, loads the settings afresh at every
// show and saves each real change before reporting it to the owner.
#include "app/settings/SettingsWindowPresenting.h"
#include "shared/settingsui/SettingsPageContext.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QStackedWidget;
class SettingsDeepLinks;
class SettingsHeader;
class SettingsNavigator;
class SettingsSearchField;
class SettingsSearchResults;
class SettingsTabKeyCycler;

class BrenzaSettingsRoot : public QWidget {
    Q_OBJECT
public:
    // The sidebar's sections, in order; Tab cycles through them.
    static QList<SettingsSection> sidebarSections();
    static constexpr int pagePreparationDelayMilliseconds = 300;

    // Its navigator hears the deep links, when given (they outlive the root).
    BrenzaSettingsRoot(const SettingsRootContext& context, SettingsPageRegistry registry,
                       SettingsDeepLinks* deepLinks = nullptr, QWidget* parent = nullptr);
    ~BrenzaSettingsRoot() override;

    // A new show: takes the owner's current context, reloads the settings and the
    // shortcut facts, and becomes the navigator's on-screen root.
    void willShow(const SettingsRootContext& context);
    void didHide();

    SettingsNavigator* navigator() const { return navigator_; }
    SettingsBinding* binding() const { return binding_; }
    const AppSettings& settings() const { return settings_; }
    SettingsPageFacts* facts() const { return facts_; }
    SettingsSearchField* searchField() const { return search_; }
    SettingsSearchResults* results() const { return results_; }
    SettingsHeader* header() const { return header_; }
    QAbstractButton* sidebarRow(SettingsSection section) const;
    // The page on screen (none while results show).
    QWidget* currentPage() const;
    bool isShowingResults() const;
    // The searchable entries, built anew.
    QList<SettingsSearchEntry> searchEntries() const;
    // Refreshes the conflicts and sibling flag from the owner's providers.
    void refreshFacts();
    void cycleSection(bool backwards);

signals:
    void settingsApplied(const AppSettings& settings);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static constexpr int sidebarWidth = 176;
    static constexpr int sidebarRowInset = 10;

    void edit(const std::function<void(AppSettings&)>& change);
    void applyTheme();
    void showContent();
    void rebuildTexts();
    // Widens the sidebar where a section's title needs more than its usual width.
    void fitSidebar();
    void refreshSidebar();
    QWidget* pageFor(SettingsSection section);
    // Makes the pages not yet visited, one per event-loop turn while the window is on
    // screen, so that a first visit shows a made page.
    void prepareRemainingPages();

    SettingsRootContext context_;
    SettingsPageRegistry registry_;
    AppSettings settings_;
    SettingsNavigator* navigator_;
    SettingsBinding* binding_;
    SettingsPageFacts* facts_;
    SettingsHeader* header_;
    SettingsSearchField* search_;
    QWidget* sidebar_ = nullptr;
    QHash<SettingsSection, QAbstractButton*> rows_;
    QStackedWidget* content_;
    SettingsSearchResults* results_;
    QHash<SettingsSection, QPointer<QWidget>> pages_;
    SettingsTabKeyCycler* cycler_ = nullptr;
    bool preparingPages_ = false;
    // The string table the texts on screen come from.
    QString textsSource_;
    bool themed_ = false;
};
