#include "app/settings/SettingsPages.h"

#include "app/settingspages/CaptureSettingsSearchEntries.h"
#include "app/settingspages/PresentationSettingsSearchEntries.h"
#include "app/settingspages/SettingsAudioPage.h"
#include "app/settingspages/SettingsPinPage.h"
#include "app/settingspages/SettingsPresentationPage.h"
#include "app/settingspages/SettingsRecordingPage.h"
#include "app/settingspages/SettingsScreenshotPage.h"
#include "shared/presentation/PresentationControlling.h"

SettingsPageRegistry brenzaSettingsPages(PresentationControlling& presentation,
                                         std::function<QFuture<bool>()> cameraCheck,
                                         std::function<TranslationSettingsServices()> translation) {
    SettingsPageRegistry registry;
    registry.setPage(SettingsSection::screenshot,
                     [](const SettingsPageContext& context) { return new SettingsScreenshotPage(context); });
    registry.setPage(
        SettingsSection::recording, [&presentation, cameraCheck](const SettingsPageContext& context) {
            // The spotlight radius is presentation mode's too: a running presentation follows it.
            SettingsRecordingPage::Services services;
            services.spotlightRadiusStored = [&presentation] { presentation.settingsDidChange(); };
            services.cameraCheck = cameraCheck;
            return new SettingsRecordingPage(context, services);
        });
    registry.setPage(SettingsSection::audio,
                     [](const SettingsPageContext& context) { return new SettingsAudioPage(context); });
    registry.setPage(SettingsSection::presentation, [&presentation](const SettingsPageContext& context) {
        return new SettingsPresentationPage(context, presentation);
    });
    registry.setPage(SettingsSection::pin,
                     [](const SettingsPageContext& context) { return new SettingsPinPage(context); });
    if (translation)
        registry.setPage(SettingsSection::translation, [translation](const SettingsPageContext& context) {
            return new SettingsTranslationPage(context, translation());
        });
    // Capture rows first, then presentation, ahead of the window's own entries.
    registry.addSearchEntries(&CaptureSettingsSearchEntries::entries);
    registry.addSearchEntries(&PresentationSettingsSearchEntries::entries);
    return registry;
}
