#include "app/delegate/BrenzaAppDelegate.h"

#include "app/delegate/QuitKeyFilter.h"

#include "capture/output/CaptureOutputPolicy.h"
#include "diagnostics/ApplicationInfo.h"
#include "diagnostics/LaunchAtLoginController.h"
#include "diagnostics/LaunchDiagnostics.h"
#include "diagnostics/SiblingApp.h"
#include "diagnostics/UpdaterController.h"
#include "platform/DesktopFiles.h"
#include "platform/KeyboardMonitorToken.h"
#include "platform/PlatformServices.h"
#include "platform/PreferencesStore.h"
#include "platform/RunningApplications.h"
#include "platform/Scheduler.h"
#include "platform/StatusTray.h"
#include "platform/SystemSound.h"
#include "shared/build/BuildTarget.h"
#include "shared/localization/LocalizationManager.h"
#include "shared/presentation/PresentationControlling.h"
#include "shared/services/FileManagerReveal.h"
#include "shared/settings/LiveAppSettings.h"
#include "shared/settingsui/SettingsStyle.h"
#include "stickers/model/StickerPayloadResolver.h"

#include <QCoreApplication>
#include <QImageReader>
#include <QPointer>
#include <utility>

BrenzaAppDelegate::BrenzaAppDelegate(PlatformServices& services, LaunchFeatures features, QObject* parent)
    : QObject(parent), CaptureHost(services.scheduler()), services_(services), features_(std::move(features)),
      settingsStore_(services.preferencesStore()), recents_(features_.makeRecents()),
      onboarding_(features_.makeOnboarding()), presentation_(features_.makePresentation()),
      hotkeys_(
          services.hotkeyRegistrar(),
          [self = QPointer<BrenzaAppDelegate>(this)](HotkeyAction action) {
              if (self)
                  self->performHotkeyAction(action);
          },
          presentation_.get()) {
    if (!features_.liveSettings)
        qFatal("BrenzaAppDelegate: the launch features carry no live settings");
    if (features_.attachPresentation)
        features_.attachPresentation(presentation_.get());
    if (features_.attachCaptureKeys)
        features_.attachCaptureKeys(
            [this, life = std::weak_ptr<bool>(captureKeysLife_)](
                std::function<void(quint32)> onPress) -> std::unique_ptr<KeyboardMonitorToken> {
                if (life.expired())
                    return nullptr;
                // Keys the system refuses stay only observed; the others are still held.
                hotkeys_.holdCaptureKeys(std::move(onPress));
                if (!hotkeys_.holdsCaptureKeys())
                    return nullptr;
                return std::make_unique<KeyboardMonitorToken>([this, life] {
                    if (!life.expired())
                        hotkeys_.holdCaptureKeys({});
                });
            });
}

// The features outlive the delegate: they forget its presentation before it ends.
BrenzaAppDelegate::~BrenzaAppDelegate() {
    // The hot keys end before the coordinator: stickers closing on its way out must not
    // reach them.
    if (coordinator_)
        coordinator_->onStickersChanged = nullptr;
    if (features_.attachPresentation)
        features_.attachPresentation(nullptr);
    if (features_.attachCaptureKeys)
        features_.attachCaptureKeys({});
}

CaptureLibraryPresenting& BrenzaAppDelegate::library() {
    if (!library_)
        library_ = features_.makeLibrary();
    return *library_;
}

void BrenzaAppDelegate::finishLaunching() {
    LaunchDiagnostics::stage(QStringLiteral("brenza: finishing launch"));
    const AppSettings settings = settingsStore_.load();
    features_.liveSettings->update(settings);
    if (features_.localization)
        features_.localization->apply(settings.appLanguage);

    const QPointer<BrenzaAppDelegate> self(this);
    auto coordinator =
        features_.makeCoordinator(*recents_, *this, [store = &settingsStore_] { return store->load(); });
    coordinator->onRecordingStateChange = [self] {
        if (!self)
            return;
        self->rebuildStatusMenu();
        if (self->statusItem_)
            self->statusItem_->updateStatusItemRecordingAppearance();
    };
    // The tray's sticker item and the key that hides and shows them follow the stickers.
    coordinator->onStickersChanged = [self] {
        if (!self)
            return;
        self->rebuildStatusMenu();
        self->followStickers();
    };
    coordinator->onRecordingTick = [self](double elapsed) {
        if (self && self->statusItem_)
            self->statusItem_->showRecordingTitle(elapsed);
    };
    presentation_->onStateChange = [self] {
        if (!self)
            return;
        self->rebuildStatusMenu();
        if (self->features_.presentationDidChange)
            self->features_.presentationDidChange();
    };
    coordinator->onPresentationToggleRequested = [self] {
        if (self)
            self->togglePresentation();
    };
    coordinator->presentation = presentation_.get();
    coordinator->start();
    coordinator_ = std::move(coordinator);

    siblingIsRunning_ = SiblingApp::isRunning();
    recents_->onRecorded = [self] {
        if (self)
            self->recents_->enforceRetentionLimit(self->settingsStore_.load().captureLibraryLimit);
    };
    // The recent-captures submenu follows the list: the scan below, each new capture, and the
    // rescan once the retention limit's files are in the trash.
    recents_->onEntriesChanged = [self] {
        if (self)
            self->scheduleStatusMenuRebuild();
    };
    statusItem_ = features_.makeStatusItem(*this);
    statusItem_->setupStatusItem();
    // Quit's key works in our windows too: without a tray it is the only way to Quit.
    quitKey_ = std::make_unique<QuitKeyFilter>(StatusMenu::quitItem(), [self](const StatusMenuEntry& entry) {
        if (self)
            self->performMenuCommand(entry);
    });
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(quitKey_.get());
    registerHotKeys(settings);
    // The first menu was built before the keys were registered: a key another program holds
    // shows on its item from the start.
    if (!hotkeyConflicts().isEmpty())
        rebuildStatusMenu();
    connect(&services_.runningApplications(), &RunningApplications::changed, this,
            &BrenzaAppDelegate::siblingsChanged);
    recents_->loadFromDisk(BuildTarget::current());
    LaunchAtLoginController::apply(settings.launchAtLogin);
    updaterController_ = UpdaterController::makeIfSupported(ApplicationInfo::executableFolder());
    services_.scheduler().schedule(captureWarmerDelayMilliseconds / 1000.0, [self] {
        if (self && self->features_.startCaptureWarmer)
            self->features_.startCaptureWarmer();
        // What the settings window's first opening would otherwise load while the user waits.
        if (self)
            SettingsStyle::warmUp();
    });
    PreferencesStore& defaults = settingsStore_.defaults();
    bool greet = !defaults.boolForKey(onboardingCompletedKey);
    if (!services_.statusTray().isAvailable()) {
        // Nothing of ours shows without a tray: the guide teaches the keys and leads to
        // Settings. Once, so that a desktop that never has a tray is not greeted at every
        // login; from then on, starting the program again opens Settings.
        LaunchDiagnostics::log(QStringLiteral("tray"),
                               QStringLiteral("no tray on this desktop: the icon shows once one appears; "
                                              "starting %1 again opens its settings")
                                   .arg(BuildTarget::current().displayName()));
        if (!defaults.boolForKey(welcomeShownWithoutTrayKey)) {
            defaults.setBool(welcomeShownWithoutTrayKey, true);
            greet = true;
        }
    }
    if (greet)
        showOnboarding();
    launched_ = true;
    if (std::exchange(reopenPending_, false))
        reopen();
    LaunchDiagnostics::stage(QStringLiteral("brenza: launch complete"));
}

// What a launcher means when the program runs already: its window. Settings is where the
// rest is reached from; until the Welcome Guide is done, the guide is the first window.
void BrenzaAppDelegate::reopen() {
    if (!launched_) {
        reopenPending_ = true;
        return;
    }
    const bool onboarded = settingsStore_.defaults().boolForKey(onboardingCompletedKey);
    LaunchDiagnostics::log(QStringLiteral("launch"),
                           onboarded ? QStringLiteral("started again: opening the settings")
                                     : QStringLiteral("started again: showing the welcome guide"));
    if (onboarded)
        openSettings();
    else
        showOnboarding();
}

void BrenzaAppDelegate::siblingsChanged() {
    const bool running = SiblingApp::isRunning();
    if (running == siblingIsRunning_)
        return;
    siblingIsRunning_ = running;
    rebuildStatusMenu();
}

void BrenzaAppDelegate::rebuildStatusMenu() {
    if (statusItem_)
        statusItem_->rebuildStatusMenu();
}

// On the main loop's next turn, once for any number of changes: building the menu reads the
// list and forgets files that have gone, which is itself a change.
void BrenzaAppDelegate::scheduleStatusMenuRebuild() {
    if (statusMenuRebuildPending_)
        return;
    statusMenuRebuildPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            statusMenuRebuildPending_ = false;
            rebuildStatusMenu();
        },
        Qt::QueuedConnection);
}

void BrenzaAppDelegate::followStickers() {
    const CaptureCoordinating* coordinator = coordinator_.get();
    if (!coordinator || coordinator->stickerCount() == 0) {
        hotkeys_.holdStickerToggle({});
        return;
    }
    const QPointer<BrenzaAppDelegate> self(this);
    hotkeys_.holdStickerToggle([self] {
        if (self && self->coordinator_)
            self->coordinator_->toggleAllStickers();
    });
}

void BrenzaAppDelegate::registerHotKeys(const AppSettings& settings) {
    hotkeys_.registerHotKeys(settings);
}

void BrenzaAppDelegate::settingsDidChange(const AppSettings& newSettings) {
    features_.liveSettings->update(newSettings);
    CaptureLibraryPresenting& owner = library();
    if (owner.hasWindow())
        owner.applyAppearance(newSettings.appearanceMode);
    onboarding_->applyAppearance(newSettings.appearanceMode);
    if (features_.localization)
        features_.localization->apply(newSettings.appLanguage);
    LaunchAtLoginController::apply(newSettings.launchAtLogin);
    registerHotKeys(newSettings);
    rebuildStatusMenu();
}

void BrenzaAppDelegate::openSettings() {
    const QPointer<BrenzaAppDelegate> self(this);
    if (!settingsWindow_)
        settingsWindow_ = features_.makeSettingsWindow(
            [self] {
                if (self && self->settingsWindow_)
                    self->settingsWindow_->hide();
            },
            *presentation_);
    SettingsRootContext root;
    root.store = &settingsStore_;
    root.updater = updaterController_.get();
    root.conflicts = hotkeyConflicts();
    root.siblingIsRunning = siblingIsRunning_;
    root.conflictsProvider = [self] { return self ? self->hotkeyConflicts() : QSet<HotkeyAction>{}; };
    root.siblingProvider = [self] { return self && self->siblingIsRunning_; };
    root.onSettingsChanged = [self](const AppSettings& settings) {
        if (self)
            self->settingsDidChange(settings);
    };
    root.onClose = [self] {
        if (self && self->settingsWindow_)
            self->settingsWindow_->hide();
    };
    root.localization = features_.localization;
    settingsWindow_->show(root);
}

void BrenzaAppDelegate::openLibrary() {
    const QPointer<BrenzaAppDelegate> self(this);
    library().show(
        [self](const QUrl& file) {
            if (self)
                self->annotateFileAt(file);
        },
        [self](const QUrl& file) {
            if (self)
                self->pinFileAt(file);
        });
}

void BrenzaAppDelegate::showOnboarding() {
    const QPointer<BrenzaAppDelegate> self(this);
    onboarding_->show([self] {
        if (!self)
            return;
        self->openSettings();
        if (self->settingsWindow_)
            self->settingsWindow_->openShortcuts();
    });
}

void BrenzaAppDelegate::quit() {
    // exit(), not quit(): Qt's quit() first asks every window to close and gives up when one
    // declines, and the library, Settings and the welcome guide hide instead of closing.
    QCoreApplication::exit(0);
}

void BrenzaAppDelegate::annotateFileAt(const QUrl& fileURL) {
    const QString path = fileURL.toLocalFile();
    // Another program's file: Qt's allocation limit refuses pictures too large to decode.
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull()) {
        services_.systemSound().beep();
        return;
    }
    if (coordinator_)
        coordinator_->annotate(image, 1, false, false);
}

void BrenzaAppDelegate::pinFileAt(const QUrl& fileURL) {
    pinOrBeep(StickerPayloadResolver::payloadForSingleFilePath(fileURL.toLocalFile()));
}

// The clipboard is read and its picture decoded off the main thread, by the coordinator.
void BrenzaAppDelegate::pinFromClipboard() {
    if (coordinator_)
        coordinator_->pinClipboard();
    else
        services_.systemSound().beep();
}

void BrenzaAppDelegate::pinOrBeep(const std::optional<StickerPayload>& payload) {
    if (!payload) {
        services_.systemSound().beep();
        return;
    }
    if (coordinator_)
        coordinator_->pin({*payload});
}

// The presentation's own setting decides whether drawing starts at once.
void BrenzaAppDelegate::togglePresentation() {
    if (presentation_->isActive())
        presentation_->stop();
    else
        presentation_->start(std::nullopt);
}

void BrenzaAppDelegate::performHotkeyAction(HotkeyAction action) {
    switch (action) {
    case HotkeyAction::presentation:
        togglePresentation();
        return;
    case HotkeyAction::presentationAnnotate:
        presentation_->toggleAnnotate();
        return;
    default:
        break;
    }
    CaptureCoordinating* coordinator = coordinator_.get();
    if (!coordinator)
        return;
    switch (action) {
    case HotkeyAction::screenshot:
        coordinator->captureRegion(0);
        break;
    case HotkeyAction::captureText:
        coordinator->captureText(0);
        break;
    case HotkeyAction::translateRegion:
        coordinator->translateRegion(0);
        break;
    case HotkeyAction::recording:
        coordinator->toggleRecording();
        break;
    case HotkeyAction::scrollCapture:
        coordinator->captureScrolling(0);
        break;
    case HotkeyAction::delayedScreenshot:
        // A second press during the countdown cancels it and starts nothing.
        if (!coordinator->cancelDelayedCapture())
            coordinator->captureRegionAfterDelay(std::nullopt);
        break;
    case HotkeyAction::audioRecording:
        coordinator->toggleAudioRecording();
        break;
    case HotkeyAction::audioRecordingPause:
        coordinator->toggleAudioRecordingPause();
        break;
    case HotkeyAction::recordingPause:
        coordinator->toggleRecordingPause();
        break;
    case HotkeyAction::presentation:
    case HotkeyAction::presentationAnnotate:
        break;
    }
}

StatusMenuState BrenzaAppDelegate::statusMenuState() const {
    StatusMenuState state;
    state.settings = settingsStore_.load();
    state.conflicts = hotkeyConflicts();
    state.translationAvailable = features_.translationAvailable && features_.translationAvailable();
    if (const CaptureCoordinating* coordinator = coordinator_.get()) {
        state.hasCoordinator = true;
        state.isRecording = coordinator->isRecording();
        state.audioRecordingActive = coordinator->isAudioRecordingActive();
        const int stickers = coordinator->stickerCount();
        if (stickers == 0)
            state.stickers = StickerVisibility::none;
        else
            state.stickers = coordinator->hiddenStickerCount() >= stickers ? StickerVisibility::allHidden
                                                                           : StickerVisibility::someVisible;
    }
    state.presentationActive = presentation_->isActive();
    recents_->pruneMissing();
    for (const RecentCaptureEntry& entry : recents_->entries())
        state.recentCaptures.append(entry.url);
    state.siblingRunning = siblingIsRunning_;
    state.siblingName = SiblingApp::displayName();
    return state;
}

bool BrenzaAppDelegate::recordingLive() const {
    const CaptureCoordinating* coordinator = coordinator_.get();
    return coordinator && (coordinator->isRecording() || coordinator->isAudioRecordingActive());
}

bool BrenzaAppDelegate::recordingPaused() const {
    const CaptureCoordinating* coordinator = coordinator_.get();
    return coordinator && (coordinator->isRecordingPaused() || coordinator->isAudioRecordingPaused());
}

void BrenzaAppDelegate::performMenuCommand(const StatusMenuEntry& entry) {
    if (!entry.command)
        return;
    using C = StatusMenuCommand;
    switch (*entry.command) {
    case C::togglePresentation:
        togglePresentation();
        return;
    case C::openLibrary:
        openLibrary();
        return;
    case C::showOnboarding:
        showOnboarding();
        return;
    case C::openSettings:
        openSettings();
        return;
    case C::quit:
        quit();
        return;
    case C::openRecent:
        if (entry.url.isLocalFile())
            services_.desktopFiles().openURL(entry.url);
        return;
    case C::pinFromClipboard:
        pinFromClipboard();
        return;
    case C::revealCaptureFolder:
        // The product folder under Pictures, whatever save folder is chosen.
        try {
            services_.desktopFiles().openURL(
                QUrl::fromLocalFile(CaptureOutputPolicy::picturesFolder(BuildTarget::current())),
                [toast = features_.showToast](const QString& folder) {
                    if (toast)
                        toast(FileManagerReveal::unopenedFolderText(folder),
                              FileManagerReveal::unopenedToastSeconds);
                });
        } catch (const CaptureFolderError&) {
        }
        return;
    default:
        break;
    }
    CaptureCoordinating* coordinator = coordinator_.get();
    if (!coordinator)
        return;
    switch (*entry.command) {
    case C::captureScreenshot:
        coordinator->captureRegion(menuCaptureDelay);
        break;
    case C::captureFullScreen:
        coordinator->captureFullScreen(menuCaptureDelay);
        break;
    case C::delayedScreenshot:
        coordinator->captureRegionAfterDelay(std::nullopt);
        break;
    case C::scrollCapture:
        coordinator->captureScrolling(menuCaptureDelay);
        break;
    case C::captureText:
        coordinator->captureText(menuCaptureDelay);
        break;
    case C::translateRegion:
        coordinator->translateRegion(menuCaptureDelay);
        break;
    case C::toggleRecording:
        coordinator->toggleRecording();
        break;
    case C::recordFullScreen:
        coordinator->recordFullScreen();
        break;
    case C::toggleAudioRecording:
        coordinator->toggleAudioRecording();
        break;
    case C::toggleAllStickers:
        coordinator->toggleAllStickers();
        break;
    default:
        break;
    }
}
