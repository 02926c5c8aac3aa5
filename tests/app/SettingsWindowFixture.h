#pragma once
// The settings window on fakes: a store on the fake defaults and the presenter the
// delegate uses, with the owner's reports recorded.
#include "app/settings/BrenzaSettingsRoot.h"
#include "app/settings/BrenzaSettingsWindowPresenter.h"
#include "platform/NotificationCenter.h"
#include "shared/localization/LocalizationManager.h"
#include "shared/settings/SettingsStore.h"
#include "shared/settingsui/SettingsDeepLinks.h"
#include "shared/settingsui/SettingsWindow.h"
#include "support/FakePlatform.h"

// Fakes, a store on them, and the presenter the delegate would use.
struct SettingsWindowFixture {
    FakePlatform fakes;
    PlatformServices& services = fakes.install();
    SettingsStore store{*fakes.preferences};
    int closes = 0;
    // What the owner's registration found; read again after every change.
    QSet<HotkeyAction> conflicts;
    bool siblingIsRunning = false;
    QList<AppSettings> reported;
    std::function<void(const AppSettings&)> onChange;
    NotificationCenter notifications;
    SettingsDeepLinks deepLinks{notifications};
    BrenzaSettingsWindowPresenter presenter{[this] {
                                                ++closes;
                                                presenter.hide();
                                            },
                                            {},
                                            &deepLinks};

    SettingsRootContext context() {
        SettingsRootContext c;
        c.store = &store;
        c.conflicts = conflicts;
        c.siblingIsRunning = siblingIsRunning;
        c.conflictsProvider = [this] { return conflicts; };
        c.siblingProvider = [this] { return siblingIsRunning; };
        c.onSettingsChanged = [this](const AppSettings& s) {
            reported.append(s);
            if (onChange)
                onChange(s);
        };
        c.onClose = [this] {
            ++closes;
            presenter.hide();
        };
        // The table the pages' texts come from.
        c.localization = &LocalizationManager::shared();
        return c;
    }
    BrenzaSettingsRoot* show() {
        presenter.show(context());
        return presenter.root();
    }
    SettingsWindow* window() const { return presenter.window(); }
};
