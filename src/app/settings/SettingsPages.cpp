#include "app/settings/SettingsPages.h"

#include "capture/settingspages/SettingsScreenshotPage.h"

SettingsPageRegistry brenzaSettingsPages() {
    SettingsPageRegistry registry;
    registry.setPage(SettingsSection::screenshot,
                     [](const SettingsPageContext& context) { return new SettingsScreenshotPage(context); });
    return registry;
}
