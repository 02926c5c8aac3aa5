#pragma once
// The settings window as the application delegate presents it: made on first use and
// kept, its root reloaded and re-registered with the navigator at every show.
#include "app/settings/SettingsWindowPresenting.h"
#include "shared/settingsui/SettingsPageContext.h"

#include <QPointer>
#include <functional>
#include <memory>

class BrenzaSettingsRoot;
class SettingsDeepLinks;
class SettingsWindow;

class BrenzaSettingsWindowPresenter final : public SettingsWindowPresenting {
public:
    // The deep links (which outlive the presenter) open its window's pages from outside;
    // without them openShortcuts does nothing.
    explicit BrenzaSettingsWindowPresenter(std::function<void()> onUserClose,
                                           SettingsPageRegistry registry = {},
                                           SettingsDeepLinks* deepLinks = nullptr);
    ~BrenzaSettingsWindowPresenter() override;

    void show(const SettingsRootContext& root) override;
    void hide() override;
    void openShortcuts() override;

    SettingsWindow* window() const { return window_.get(); }
    BrenzaSettingsRoot* root() const;

private:
    std::function<void()> onUserClose_;
    SettingsPageRegistry registry_;
    SettingsDeepLinks* deepLinks_ = nullptr;
    std::unique_ptr<SettingsWindow> window_;
    QPointer<BrenzaSettingsRoot> root_;
};
