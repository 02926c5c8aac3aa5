#pragma once
// Settings held by a test, behind the binding a settings page reads: each edit applies to
// them and is reported, as the settings window does.
#include "shared/settings/AppSettings.h"
#include "shared/settingsui/SettingsPageContext.h"

struct HeldSettings {
    AppSettings settings;
    SettingsBinding binding{[this] { return settings; },
                            [this](const std::function<void(AppSettings&)>& change) {
                                change(settings);
                                emit binding.changed();
                            }};
};
