#include "app/delegate/LaunchFeatures.h"

#include "app/delegate/PresentationControlling.h"
#include "capture/screen/CaptureWarmer.h"

namespace {

class PendingRecents final : public RecentCapturesStore {
public:
    void record(const QUrl&) override {
        if (onRecorded)
            onRecorded();
    }
    int enforceRetentionLimit(qint64) override { return 0; }
    void loadFromDisk(const BuildTarget&) override {}
};

class PendingCoordinator final : public CaptureCoordinating {
public:
    void start() override {}
    void captureRegion(double) override {}
    void captureText(double) override {}
    void translateRegion(double) override {}
    void captureScrolling(double) override {}
    void toggleRecording() override {}
    void toggleRecordingPause() override {}
    void toggleAudioRecording() override {}
    void toggleAudioRecordingPause() override {}
    bool cancelDelayedCapture() override { return false; }
    void captureRegionAfterDelay(std::optional<double>) override {}
};

class PendingStatusItem final : public StatusItemControlling {
public:
    void setupStatusItem() override {}
    void rebuildStatusMenu() override {}
    void updateStatusItemRecordingAppearance() override {}
    void showRecordingTitle(double) override {}
};

class PendingOnboarding final : public OnboardingPresenting {
public:
    void show(std::function<void()>) override {}
};

class PendingLibrary final : public CaptureLibraryPresenting {
public:
    bool hasWindow() const override { return false; }
    void applyAppearance(AppearanceMode) override {}
    void show(std::function<void(const QUrl&)>, std::function<void(const QUrl&)>) override {}
};

class PendingSettingsWindow final : public SettingsWindowPresenting {
public:
    void show(const SettingsRootContext&) override {}
    void hide() override {}
    void openShortcuts() override {}
};

class PendingPresentation final : public PresentationControlling {
public:
    bool isActive() const override { return false; }
    void start(std::optional<bool>) override {}
    void stop() override {}
    void toggleAnnotate() override {}
    void setExitHotkeyName(const std::optional<QString>&) override {}
    void setDrawModifier(const std::optional<ModifierFlags>&) override {}
    void settingsDidChange() override {}
};

} // namespace

LaunchFeatures LaunchFeatures::standard(PlatformServices& services) {
    LaunchFeatures features;
    features.makeRecents = [] { return std::make_unique<PendingRecents>(); };
    features.makeCoordinator = [](CaptureOutputSink&, CaptureHost&, std::function<AppSettings()>) {
        return std::make_unique<PendingCoordinator>();
    };
    features.makeStatusItem = [] { return std::make_unique<PendingStatusItem>(); };
    features.makeOnboarding = [] { return std::make_unique<PendingOnboarding>(); };
    features.makeLibrary = [] { return std::make_unique<PendingLibrary>(); };
    features.makeSettingsWindow = [](std::function<void()>) {
        return std::make_unique<PendingSettingsWindow>();
    };
    features.makePresentation = [] { return std::make_unique<PendingPresentation>(); };
    auto warmer = std::make_shared<CaptureWarmer>(services);
    features.startCaptureWarmer = [warmer] { warmer->start(); };
    return features;
}
