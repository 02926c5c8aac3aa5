#pragma once
// The features the application delegate starts and wires at launch, as the least
// interfaces their own parts implement. Until a feature is built, LaunchFeatures
// supplies a stand-in that does nothing, so the launch order is already real.
#include "app/onboarding/OnboardingPresenting.h"
#include "app/settings/SettingsWindowPresenting.h"
#include "capture/output/CaptureRecents.h"
#include "shared/appearance/AppearanceChoices.h"
#include "shared/settings/HotkeyAction.h"

#include <QSet>
#include <functional>
#include <memory>
#include <optional>

class StatusMenuHost;
struct AppSettings;
struct BuildTarget;
class CaptureOutputSink;
class PlatformServices;
class PresentationControlling;
class SettingsStore;
class UpdaterController;

// The recent-captures store (the capture library's).
class RecentCapturesStore : public CaptureRecents {
public:
    // Runs after every recorded capture.
    std::function<void()> onRecorded;
    virtual int enforceRetentionLimit(qint64 limit) = 0;
    virtual void loadFromDisk(const BuildTarget& target) = 0;
    // The recorded files, newest first.
    virtual QList<QUrl> entries() const = 0;
    // Forgets the files that no longer exist.
    virtual void pruneMissing() = 0;
};

// What the coordinator asks of the application before a capture.
class CaptureHost {
public:
    virtual ~CaptureHost() = default;
    // Runs the body at once when the delay is not above zero, otherwise after it.
    virtual void prepareForCapture(double extraDelay, std::function<void()> then) = 0;
};

// The capture coordinator, as the hot keys and the status menu drive it.
class CaptureCoordinating {
public:
    virtual ~CaptureCoordinating() = default;
    std::function<void()> onRecordingStateChange;
    std::function<void(double elapsedSeconds)> onRecordingTick;
    virtual void start() = 0;
    virtual void captureRegion(double extraDelay) = 0;
    virtual void captureText(double extraDelay) = 0;
    virtual void translateRegion(double extraDelay) = 0;
    virtual void captureScrolling(double extraDelay) = 0;
    virtual void toggleRecording() = 0;
    virtual void toggleRecordingPause() = 0;
    virtual void toggleAudioRecording() = 0;
    virtual void toggleAudioRecordingPause() = 0;
    // True when a countdown was running and is now cancelled.
    virtual bool cancelDelayedCapture() = 0;
    virtual void captureRegionAfterDelay(std::optional<double> seconds) = 0;
    // What the tray menu also starts or shows; each does or tells nothing until its
    // feature is built.
    virtual void captureFullScreen(double /*extraDelay*/) {}
    virtual void recordFullScreen() {}
    virtual void toggleAllStickers() {}
    virtual void pinFromClipboard() {}
    virtual bool isRecording() const { return false; }
    virtual bool isRecordingPaused() const { return false; }
    virtual bool isAudioRecordingActive() const { return false; }
    virtual bool isAudioRecordingPaused() const { return false; }
    // None without stickers.
    virtual int stickerCount() const { return 0; }
    virtual int hiddenStickerCount() const { return 0; }
};

// The status item and its menu.
class StatusItemControlling {
public:
    virtual ~StatusItemControlling() = default;
    virtual void setupStatusItem() = 0;
    virtual void rebuildStatusMenu() = 0;
    virtual void updateStatusItemRecordingAppearance() = 0;
    virtual void showRecordingTitle(double elapsedSeconds) = 0;
};

// The capture library window.
class CaptureLibraryPresenting {
public:
    virtual ~CaptureLibraryPresenting() = default;
    virtual bool hasWindow() const = 0;
    virtual void applyAppearance(AppearanceMode mode) = 0;
    virtual void show(std::function<void(const QUrl&)> onAnnotate,
                      std::function<void(const QUrl&)> onPin) = 0;
};

struct LaunchFeatures {
    std::function<std::unique_ptr<RecentCapturesStore>()> makeRecents;
    std::function<std::unique_ptr<CaptureCoordinating>(CaptureOutputSink&, CaptureHost&,
                                                       std::function<AppSettings()> settings)>
        makeCoordinator;
    std::function<std::unique_ptr<StatusItemControlling>(StatusMenuHost&)> makeStatusItem;
    std::function<std::unique_ptr<OnboardingPresenting>()> makeOnboarding;
    std::function<std::unique_ptr<CaptureLibraryPresenting>()> makeLibrary;
    std::function<std::unique_ptr<SettingsWindowPresenting>(std::function<void()> onUserClose)>
        makeSettingsWindow;
    std::function<std::unique_ptr<PresentationControlling>()> makePresentation;
    std::function<void()> startCaptureWarmer;

    // Stand-ins for every feature not built yet.
    // The features on the platform's backends, which must outlive them.
    static LaunchFeatures standard(PlatformServices& services);
};
