#pragma once
// The features the application delegate starts and wires at launch, as the least
// interfaces their own parts implement. The composition root (FeatureControllers) makes
// the program's; tests give the delegate stand-ins.
#include "app/coordinator/CaptureCoordinating.h"
#include "app/coordinator/CaptureHost.h"
#include "app/onboarding/OnboardingPresenting.h"
#include "app/settings/SettingsWindowPresenting.h"
#include "library/CaptureLibraryPresenting.h"
#include "library/RecentCapturesStore.h"
#include "shared/appearance/AppearanceChoices.h"
#include "shared/settings/HotkeyAction.h"

#include <QFuture>
#include <QSet>
#include <functional>
#include <memory>
#include <optional>

class StatusMenuHost;
struct AppSettings;
struct BuildTarget;
class CaptureRecents;
class KeyboardMonitorToken;
class LiveAppSettings;
class LocalizationManager;
class PlatformServices;
class PresentationControlling;
class SettingsStore;
class UpdaterController;

// The status item and its menu.
class StatusItemControlling {
public:
    virtual ~StatusItemControlling() = default;
    virtual void setupStatusItem() = 0;
    virtual void rebuildStatusMenu() = 0;
    virtual void updateStatusItemRecordingAppearance() = 0;
    virtual void showRecordingTitle(double elapsedSeconds) = 0;
};

struct LaunchFeatures {
    std::function<std::unique_ptr<RecentCapturesStore>()> makeRecents;
    std::function<std::unique_ptr<CaptureCoordinating>(CaptureRecents&, CaptureHost&,
                                                       std::function<AppSettings()> settings)>
        makeCoordinator;
    std::function<std::unique_ptr<StatusItemControlling>(StatusMenuHost&)> makeStatusItem;
    std::function<std::unique_ptr<OnboardingPresenting>()> makeOnboarding;
    std::function<std::unique_ptr<CaptureLibraryPresenting>()> makeLibrary;
    // The settings' presentation page tells `presentation` of its changes.
    std::function<std::unique_ptr<SettingsWindowPresenting>(std::function<void()> onUserClose,
                                                            PresentationControlling& presentation)>
        makeSettingsWindow;
    std::function<std::unique_ptr<PresentationControlling>()> makePresentation;
    // The delegate hands its presentation to the features that watch it (none when it ends)
    // and tells them when it starts or stops.
    std::function<void(PresentationControlling*)> attachPresentation;
    std::function<void()> presentationDidChange;
    // The delegate hands the scrolling capture the way to take its finishing keys system-wide
    // through the program's hot keys (none when it ends).
    using CaptureKeyHold =
        std::function<std::unique_ptr<KeyboardMonitorToken>(std::function<void(quint32 keyCode)> onPress)>;
    std::function<void(CaptureKeyHold)> attachCaptureKeys;
    std::function<void()> startCaptureWarmer;
    // Whether some translation engine can run now (the status menu's translation items).
    std::function<bool()> translationAvailable;
    // The short notice near the bottom of the screen; none shows nothing.
    std::function<void(const QString& text, double seconds)> showToast;
    // The settings as they are now, which the delegate updates at launch and at each
    // change; it must outlive the delegate.
    LiveAppSettings* liveSettings = nullptr;
    // The interface's texts, which take the language chosen in the settings; it must
    // outlive the delegate. None: the language is not applied.
    LocalizationManager* localization = nullptr;
};
