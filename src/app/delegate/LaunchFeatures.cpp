#include "app/delegate/LaunchFeatures.h"
#include "translation/TranslationAvailability.h"
#include "translation/TranslationSystem.h"

#include "app/delegate/FeatureControllers.h"
#include "app/delegate/TrayStatusItem.h"
#include "app/onboarding/BrenzaOnboarding.h"
#include "app/settings/BrenzaSettingsWindowPresenter.h"
#include "app/settings/SettingsPages.h"
#include "capture/coordinator/CaptureCoordinator.h"
#include "capture/library/CaptureLibraryWindow.h"
#include "capture/library/RecentCaptures.h"
#include "capture/overlays/RecordingCameraController.h"
#include "capture/screen/CaptureWarmer.h"
#include "capture/screenshot/OverlayWarmUp.h"
#include "capture/screenshot/RegionScreenshotController.h"
#include "capture/translate/TranslationHistorySubPage.h"
#include "platform/CaptureDevices.h"
#include "platform/NotificationCenter.h"
#include "platform/PlatformServices.h"
#include "platform/StatusTray.h"
#include "presentation/PresentationController.h"
#include "preview/AudioPreviewPlayer.h"
#include "shared/presentation/PresentationControlling.h"
#include "shared/settings/AppSettings.h"
#include "shared/settings/LiveAppSettings.h"

LaunchFeatures LaunchFeatures::standard(FeatureControllers& controllers) {
    PlatformServices& services = controllers.services();
    LaunchFeatures features;
    // The library window shows the store the delegate made first.
    auto recents = std::make_shared<RecentCaptures*>(nullptr);
    features.makeRecents = [&services, recents] {
        auto store = std::make_unique<RecentCaptures>(services.preferencesStore());
        *recents = store.get();
        return store;
    };
    features.translationAvailable = [availability = &controllers.translation().availability()] {
        return availability->isAvailable();
    };
    features.makeCoordinator =
        [&controllers](CaptureOutputSink& sink, CaptureHost& host,
                       std::function<AppSettings()> settings) -> std::unique_ptr<CaptureCoordinating> {
        return std::make_unique<CaptureCoordinator>(controllers.captureContext(), sink, &host,
                                                    std::move(settings), controllers.coordinatorServices());
    };
    features.makeStatusItem = [&services](StatusMenuHost& host) {
        return std::make_unique<TrayStatusItem>(host, services.statusTray());
    };
    features.makeOnboarding = [&services] {
        return std::make_unique<BrenzaOnboarding>(services.preferencesStore());
    };
    features.makeLibrary = [&services, &controllers, recents]() -> std::unique_ptr<CaptureLibraryPresenting> {
        Q_ASSERT(*recents);
        LiveAppSettings* live = &controllers.liveSettings();
        return std::make_unique<CaptureLibraryWindow>(CaptureLibraryWindow::Services{
            **recents, services.preferencesStore(), services.modalAlert(), services.generalClipboard(),
            services.mediaDecoders(), AudioPreviewPlayer::shared(), services.screens(),
            [live] { return live->settings().appearanceMode; }, &controllers.tooltip()});
    };
    features.makeSettingsWindow = [&services, &controllers](std::function<void()> onUserClose,
                                                            PresentationControlling& presentation) {
        return standardSettingsWindow(
            std::move(onUserClose), presentation,
            [&services] {
                return RecordingCameraController::prepareCamera(services.preferencesStore(),
                                                                services.backend<CaptureDevices>());
            },
            [&services, &controllers] {
                TranslationSettingsServices translation = TranslationSettingsServices::over(
                    controllers.translation(), services.onDeviceTranslation(),
                    NotificationCenter::defaultCenter());
                translation.historyPage = [&services, &controllers] {
                    return new TranslationHistorySubPage(TranslationHistorySubPage::Services::over(
                        controllers.translation(), NotificationCenter::defaultCenter(),
                        {services.generalClipboard(), services.scheduler(), controllers.translationCards()}));
                };
                return translation;
            });
    };
    features.makePresentation = [&services, &controllers] {
        return standardPresentation(services, controllers.chrome(), &controllers.tooltip());
    };
    features.attachPresentation = [&controllers](PresentationControlling* presentation) {
        controllers.attachPresentation(presentation);
    };
    features.presentationDidChange = [&controllers] { controllers.presentationDidChange(); };
    features.startCaptureWarmer = [warmer = &controllers.captureWarmer(),
                                   regions = &controllers.regionScreenshots()] {
        warmer->start();
        OverlayWarmUp::start();
        regions->prepareWindows();
    };
    features.liveSettings = &controllers.liveSettings();
    features.localization = &controllers.localization();
    return features;
}

std::unique_ptr<SettingsWindowPresenting> LaunchFeatures::standardSettingsWindow(
    std::function<void()> onUserClose, PresentationControlling& presentation,
    std::function<QFuture<bool>()> cameraCheck, std::function<TranslationSettingsServices()> translation) {
    return std::make_unique<BrenzaSettingsWindowPresenter>(
        std::move(onUserClose),
        brenzaSettingsPages(presentation, std::move(cameraCheck), std::move(translation)));
}

std::unique_ptr<PresentationControlling>
LaunchFeatures::standardPresentation(const PlatformServices& services, CaptureChromeRegistry& chrome,
                                     AnnotationTooltip* tooltip) {
    auto controller = std::make_unique<PresentationController>(PresentationController::Services{
        services.preferencesStore(), services.screens(), services.panelWindows(), services.windowFocusGrab(),
        services.scheduler(), NotificationCenter::defaultCenter(), services.globalKeyboardEvents(),
        services.globalPointerEvents(), services.generalClipboard(), services.secureInputFocus(), chrome,
        tooltip});
    controller->setScreenPixels({services.captureDisplays(), services.windowServer()});
    return controller;
}
