#pragma once
#include "app/delegate/HotkeyRegistration.h"
#include "app/delegate/LaunchFeatures.h"
#include "app/delegate/TrayStatusItem.h"
#include "shared/settings/SettingsStore.h"

#include <QObject>
#include <memory>
#include <optional>

class StickerPayload;
class PlatformServices;
class QuitKeyFilter;
class UpdaterController;

// Builds the program's object graph once launching has finished, keeps it for the
// life of the process and re-applies settings when the settings window reports a
// change. One instance, made by the entry point. Main thread.
class BrenzaAppDelegate : public QObject, public CaptureHost, public StatusMenuHost {
    Q_OBJECT
public:
    // The services must outlive the delegate.
    BrenzaAppDelegate(PlatformServices& services, LaunchFeatures features, QObject* parent = nullptr);
    ~BrenzaAppDelegate() override;

    void finishLaunching();
    // Closing windows never ends the program.
    static constexpr bool applicationShouldTerminateAfterLastWindowClosed() { return false; }

    void openSettings();
    void openLibrary();
    void showOnboarding();
    // The program was started again while this copy runs: Settings, or the Welcome Guide
    // until it is done. Waits for the launch to finish.
    void reopen();
    void quit();
    // The settings window saved new settings: apply them, in this order.
    void settingsDidChange(const AppSettings& newSettings);
    void registerHotKeys(const AppSettings& settings);
    // Holds the key that hides and shows every sticker while there are stickers.
    void followStickers();
    void performHotkeyAction(HotkeyAction action);
    void togglePresentation();

    // The capture library's callbacks: a file opens in the editor (not as a fresh
    // capture) or as a sticker; a file that gives no picture beeps.
    void annotateFileAt(const QUrl& fileURL);
    void pinFileAt(const QUrl& fileURL);
    // The clipboard's content as a sticker; a beep when nothing on it can be pinned.
    void pinFromClipboard();

    // The tray menu.
    StatusMenuState statusMenuState() const override;
    void performMenuCommand(const StatusMenuEntry& entry) override;
    bool recordingLive() const override;
    bool recordingPaused() const override;
    // Menu captures wait this long, so the menu has gone from the screen.
    static constexpr double menuCaptureDelay = 0.2;

    SettingsStore& settingsStore() { return settingsStore_; }
    RecentCapturesStore& recents() { return *recents_; }
    CaptureLibraryPresenting& library();
    bool hasLibrary() const { return library_ != nullptr; }
    CaptureCoordinating* coordinator() const { return coordinator_.get(); }
    StatusItemControlling* statusItem() const { return statusItem_.get(); }
    PresentationControlling& presentation() { return *presentation_; }
    UpdaterController* updaterController() const { return updaterController_.get(); }
    SettingsWindowPresenting* settingsWindow() const { return settingsWindow_.get(); }
    const QSet<HotkeyAction>& hotkeyConflicts() const { return hotkeys_.conflicts(); }
    const HotkeyRegistration& hotkeys() const { return hotkeys_; }
    bool siblingIsRunning() const { return siblingIsRunning_; }

    static inline const QString onboardingCompletedKey = QStringLiteral("brenza.onboardingCompleted");
    // Set once the guide was shown at a start without a tray.
    static inline const QString welcomeShownWithoutTrayKey = QStringLiteral("brenza.welcomeShownWithoutTray");
    static constexpr int captureWarmerDelayMilliseconds = 1000;

private:
    void pinOrBeep(const std::optional<StickerPayload>& payload);
    void rebuildStatusMenu();
    void scheduleStatusMenuRebuild();
    void siblingsChanged();

    PlatformServices& services_;
    LaunchFeatures features_;
    SettingsStore settingsStore_;
    std::unique_ptr<RecentCapturesStore> recents_;
    std::unique_ptr<CaptureCoordinating> coordinator_;
    std::unique_ptr<UpdaterController> updaterController_;
    std::unique_ptr<StatusItemControlling> statusItem_;
    std::unique_ptr<SettingsWindowPresenting> settingsWindow_;
    std::unique_ptr<OnboardingPresenting> onboarding_;
    std::unique_ptr<CaptureLibraryPresenting> library_;
    std::unique_ptr<PresentationControlling> presentation_;
    std::unique_ptr<QuitKeyFilter> quitKey_;
    HotkeyRegistration hotkeys_;
    // Ends before the hot keys: a held capture key's token outliving the delegate does nothing.
    std::shared_ptr<bool> captureKeysLife_ = std::make_shared<bool>(true);
    bool siblingIsRunning_ = false;
    bool statusMenuRebuildPending_ = false;
    bool launched_ = false;
    bool reopenPending_ = false;
};
