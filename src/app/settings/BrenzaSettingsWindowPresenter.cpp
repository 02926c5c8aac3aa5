#include "app/settings/BrenzaSettingsWindowPresenter.h"

#include "app/settings/BrenzaSettingsRoot.h"
#include "shared/settingsui/SettingsDeepLinks.h"
#include "shared/settingsui/SettingsWindow.h"

BrenzaSettingsWindowPresenter::BrenzaSettingsWindowPresenter(std::function<void()> onUserClose,
                                                             SettingsPageRegistry registry,
                                                             SettingsDeepLinks* deepLinks)
    : onUserClose_(std::move(onUserClose)), registry_(std::move(registry)), deepLinks_(deepLinks) {}

BrenzaSettingsWindowPresenter::~BrenzaSettingsWindowPresenter() = default;

void BrenzaSettingsWindowPresenter::show(const SettingsRootContext& context) {
    if (!window_)
        window_ = std::make_unique<SettingsWindow>(onUserClose_);
    window_->ensureRoot([this, &context]() -> QWidget* {
        root_ = new BrenzaSettingsRoot(context, registry_, deepLinks_);
        return root_;
    });
    // Fresh settings and facts before the first paint of this opening.
    if (root_)
        root_->willShow(context);
    window_->present({});
}

void BrenzaSettingsWindowPresenter::hide() {
    if (!window_)
        return;
    window_->dismiss();
    if (root_)
        root_->didHide();
}

void BrenzaSettingsWindowPresenter::openShortcuts() {
    if (deepLinks_)
        deepLinks_->open({SettingsSection::shortcuts, {}, {}, SettingsAnchor::shortcutsGlobal, {}});
}

BrenzaSettingsRoot* BrenzaSettingsWindowPresenter::root() const {
    return root_.data();
}
