#include "app/settings/SettingsPages.h"

#include "capture/settingspages/SettingsAudioPage.h"
#include "capture/settingspages/SettingsPinPage.h"
#include "capture/settingspages/SettingsScreenshotPage.h"

SettingsPageRegistry brenzaSettingsPages() {
    SettingsPageRegistry registry;
    registry.setPage(SettingsSection::screenshot,
                     [](const SettingsPageContext& context) { return new SettingsScreenshotPage(context); });
    registry.setPage(SettingsSection::audio,
                     [](const SettingsPageContext& context) { return new SettingsAudioPage(context); });
    registry.setPage(SettingsSection::pin,
                     [](const SettingsPageContext& context) { return new SettingsPinPage(context); });
    return registry;
}
