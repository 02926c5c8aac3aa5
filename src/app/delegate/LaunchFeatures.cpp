#include "app/delegate/LaunchFeatures.h"
#include "translation/TranslationAvailability.h"
#include "translation/TranslationSystem.h"

#include "app/delegate/FeatureControllers.h"
#include "app/delegate/TrayStatusItem.h"
#include "app/onboarding/BrenzaOnboarding.h"
#include "app/settings/BrenzaSettingsWindowPresenter.h"
#include "app/settings/SettingsPages.h"
#include "capture/coordinator/CaptureCoordinator.h"
#include "capture/overlays/RecordingCameraController.h"
#include "capture/screen/CaptureWarmer.h"
#include "platform/CaptureDevices.h"
#include "platform/NotificationCenter.h"
#include "platform/PlatformServices.h"
#include "platform/StatusTray.h"
#include "presentation/PresentationController.h"
#include "shared/presentation/PresentationControlling.h"

#include <QFileInfo>

namespace {

// Until the library's store exists: the files recorded in this run, newest first.
class PendingRecents final : public RecentCapturesStore {
public:
    void record(const QUrl& fileURL) override {
        files_.removeAll(fileURL);
        files_.prepend(fileURL);
        if (onRecorded)
            onRecorded();
    }
    int enforceRetentionLimit(qint64) override { return 0; }
    void loadFromDisk(const BuildTarget&) override {}
    QList<QUrl> entries() const override { return files_; }
    void pruneMissing() override {
        files_.removeIf([](const QUrl& file) { return !QFileInfo::exists(file.toLocalFile()); });
    }

private:
    QList<QUrl> files_;
};

class PendingLibrary final : public CaptureLibraryPresenting {
public:
    bool hasWindow() const override { return false; }
    void applyAppearance(AppearanceMode) override {}
    void show(std::function<void(const QUrl&)>, std::function<void(const QUrl&)>) override {}
};

} // namespace

LaunchFeatures LaunchFeatures::standard(FeatureControllers& controllers) {
    PlatformServices& services = controllers.services();
    LaunchFeatures features;
    features.makeRecents = [] { return std::make_unique<PendingRecents>(); };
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
    features.makeLibrary = [] { return std::make_unique<PendingLibrary>(); };
    features.makeSettingsWindow = [&services](std::function<void()> onUserClose,
                                              PresentationControlling& presentation) {
        return standardSettingsWindow(std::move(onUserClose), presentation, [&services] {
            return RecordingCameraController::prepareCamera(services.preferencesStore(),
                                                            services.backend<CaptureDevices>());
        });
    };
    features.makePresentation = [&services] { return standardPresentation(services); };
    features.attachPresentation = [&controllers](PresentationControlling* presentation) {
        controllers.attachPresentation(presentation);
    };
    features.presentationDidChange = [&controllers] { controllers.presentationDidChange(); };
    features.startCaptureWarmer = [warmer = &controllers.captureWarmer()] { warmer->start(); };
    features.liveSettings = &controllers.liveSettings();
    return features;
}

std::unique_ptr<SettingsWindowPresenting>
LaunchFeatures::standardSettingsWindow(std::function<void()> onUserClose,
                                       PresentationControlling& presentation,
                                       std::function<QFuture<bool>()> cameraCheck) {
    return std::make_unique<BrenzaSettingsWindowPresenter>(
        std::move(onUserClose), brenzaSettingsPages(presentation, std::move(cameraCheck)));
}

std::unique_ptr<PresentationControlling>
LaunchFeatures::standardPresentation(const PlatformServices& services) {
    return std::make_unique<PresentationController>(PresentationController::Services{
        services.preferencesStore(), services.screens(), services.panelWindows(), services.windowFocusGrab(),
        services.scheduler(), NotificationCenter::defaultCenter(), services.globalKeyboardEvents(),
        services.globalPointerEvents(), services.generalClipboard()});
}
