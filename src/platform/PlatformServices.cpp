#include "platform/PlatformServices.h"

#include "platform/AccessibilityTree.h"
#include "platform/ActivationPolicy.h"
#include "platform/ApplicationIcons.h"
#include "platform/AudioCapture.h"
#include "platform/CameraSource.h"
#include "platform/CaptureDevices.h"
#include "platform/CaptureDisplays.h"
#include "platform/Clipboard.h"
#include "platform/CursorTheme.h"
#include "platform/DesktopFiles.h"
#include "platform/DictionaryDatabases.h"
#include "platform/FolderChooser.h"
#include "platform/GlobalKeyboardEvents.h"
#include "platform/GlobalPointerEvents.h"
#include "platform/GlobalPreferences.h"
#include "platform/HotkeyRegistrar.h"
#include "platform/ImageAnalyzerEngine.h"
#include "platform/Keychain.h"
#include "platform/LanguageNames.h"
#include "platform/LanguageRecognizer.h"
#include "platform/LoginItem.h"
#include "platform/MediaDecoders.h"
#include "platform/ModalAlert.h"
#include "platform/OnDeviceTranslation.h"
#include "platform/PanelWindows.h"
#include "platform/PreferencesStore.h"
#include "platform/PrivacyAccess.h"
#include "platform/RunningApplications.h"
#include "platform/Scheduler.h"
#include "platform/ScreenStream.h"
#include "platform/Screens.h"
#include "platform/SecureInputFocus.h"
#include "platform/SleepWatcher.h"
#include "platform/SoftwareUpdateFramework.h"
#include "platform/SpeechSynthesis.h"
#include "platform/StatusTray.h"
#include "platform/SystemLocale.h"
#include "platform/SystemLog.h"
#include "platform/SystemSound.h"
#include "platform/TextRecognitionEngine.h"
#include "platform/ThumbnailGenerating.h"
#include "platform/TranslationPackInstaller.h"
#include "platform/Trash.h"
#include "platform/WindowFocusGrab.h"
#include "platform/WindowServer.h"

#include <mutex>

// A facility's backend, made once on first use. Services objects derived from one
// another share the entry, so they share the backend.
struct PlatformServices::Entry {
    std::function<std::shared_ptr<void>()> make;
    std::shared_ptr<void> instance;
    std::once_flag once;
};

PlatformServices::Builder::Builder(const PlatformServices& base)
    : entries_(base.entries_), updates_(base.updates_), name_(base.name_) {}

PlatformServices::Builder& PlatformServices::Builder::put(const void* key,
                                                          std::function<std::shared_ptr<void>()> make) {
    auto entry = std::make_shared<Entry>();
    entry->make = std::move(make);
    entries_[key] = std::move(entry);
    return *this;
}

PlatformServices::Builder&
PlatformServices::Builder::softwareUpdates(SoftwareUpdateFrameworkFactory factory) {
    updates_ = std::move(factory);
    return *this;
}

PlatformServices::Builder& PlatformServices::Builder::name(QString name) {
    name_ = std::move(name);
    return *this;
}

std::shared_ptr<PlatformServices> PlatformServices::Builder::build() {
    std::shared_ptr<PlatformServices> services(new PlatformServices);
    services->entries_ = entries_;
    services->updates_ = updates_;
    services->name_ = name_;
    return services;
}

PlatformServices::~PlatformServices() = default;

std::shared_ptr<void> PlatformServices::instance(const void* key) const {
    const auto found = entries_.find(key);
    if (found == entries_.end())
        qFatal("platform: the %s backend set lacks a facility", qPrintable(name_));
    Entry& entry = *found->second;
    std::call_once(entry.once, [&entry] { entry.instance = entry.make(); });
    if (!entry.instance)
        qFatal("platform: a factory of the %s backend set made nothing", qPrintable(name_));
    return entry.instance;
}

PreferencesStore& PlatformServices::preferencesStore() const {
    return *backend<PreferencesStore>();
}
SystemLocale& PlatformServices::systemLocale() const {
    return *backend<SystemLocale>();
}
LanguageNames& PlatformServices::languageNames() const {
    return *backend<LanguageNames>();
}
SystemLog& PlatformServices::systemLog() const {
    return *backend<SystemLog>();
}
Scheduler& PlatformServices::scheduler() const {
    return *backend<Scheduler>();
}
Screens& PlatformServices::screens() const {
    return *backend<Screens>();
}
ApplicationIcons& PlatformServices::applicationIcons() const {
    return *backend<ApplicationIcons>();
}
CursorTheme& PlatformServices::cursorTheme() const {
    return *backend<CursorTheme>();
}
StatusTray& PlatformServices::statusTray() const {
    return *backend<StatusTray>();
}
GlobalPreferences& PlatformServices::globalPreferences() const {
    return *backend<GlobalPreferences>();
}
Clipboard& PlatformServices::generalClipboard() const {
    return *backend<Clipboard>();
}
ActivationPolicy& PlatformServices::activationPolicy() const {
    return *backend<ActivationPolicy>();
}
LoginItem& PlatformServices::loginItem() const {
    return *backend<LoginItem>();
}
RunningApplications& PlatformServices::runningApplications() const {
    return *backend<RunningApplications>();
}
PrivacyAccess& PlatformServices::privacyAccess() const {
    return *backend<PrivacyAccess>();
}

CaptureDevices& PlatformServices::captureDevices() const {
    return *backend<CaptureDevices>();
}
CameraSource& PlatformServices::cameraSource() const {
    return *backend<CameraSource>();
}

FolderChooser& PlatformServices::folderChooser() const {
    return *backend<FolderChooser>();
}
CaptureDisplays& PlatformServices::captureDisplays() const {
    return *backend<CaptureDisplays>();
}
WindowServer& PlatformServices::windowServer() const {
    return *backend<WindowServer>();
}
AccessibilityTree& PlatformServices::accessibilityTree() const {
    return *backend<AccessibilityTree>();
}
SleepWatcher& PlatformServices::sleepWatcher() const {
    return *backend<SleepWatcher>();
}
HotkeyRegistrar& PlatformServices::hotkeyRegistrar() const {
    return *backend<HotkeyRegistrar>();
}
GlobalKeyboardEvents& PlatformServices::globalKeyboardEvents() const {
    return *backend<GlobalKeyboardEvents>();
}
GlobalPointerEvents& PlatformServices::globalPointerEvents() const {
    return *backend<GlobalPointerEvents>();
}

SecureInputFocus& PlatformServices::secureInputFocus() const {
    return *backend<SecureInputFocus>();
}
PanelWindows& PlatformServices::panelWindows() const {
    return *backend<PanelWindows>();
}
WindowFocusGrab& PlatformServices::windowFocusGrab() const {
    return *backend<WindowFocusGrab>();
}
SystemSound& PlatformServices::systemSound() const {
    return *backend<SystemSound>();
}
ModalAlert& PlatformServices::modalAlert() const {
    return *backend<ModalAlert>();
}
Keychain& PlatformServices::keychain() const {
    return *backend<Keychain>();
}
LanguageRecognizer& PlatformServices::languageRecognizer() const {
    return *backend<LanguageRecognizer>();
}
OnDeviceTranslation& PlatformServices::onDeviceTranslation() const {
    return *backend<OnDeviceTranslation>();
}
DictionaryDatabases& PlatformServices::dictionaryDatabases() const {
    return *backend<DictionaryDatabases>();
}
SpeechSynthesis& PlatformServices::speechSynthesis() const {
    return *backend<SpeechSynthesis>();
}
TranslationPackInstaller& PlatformServices::translationPackInstaller() const {
    return *backend<TranslationPackInstaller>();
}
DesktopFiles& PlatformServices::desktopFiles() const {
    return *backend<DesktopFiles>();
}
Trash& PlatformServices::trash() const {
    return *backend<Trash>();
}
MediaDecoders& PlatformServices::mediaDecoders() const {
    return *backend<MediaDecoders>();
}

std::shared_ptr<TextRecognitionEngine> PlatformServices::textRecognitionEngine() const {
    return backend<TextRecognitionEngine>();
}
std::shared_ptr<ImageAnalyzerEngine> PlatformServices::imageAnalyzerEngine() const {
    return backend<ImageAnalyzerEngine>();
}
std::shared_ptr<ThumbnailGenerating> PlatformServices::thumbnailGenerator() const {
    return backend<ThumbnailGenerating>();
}

ScreenStreams& PlatformServices::screenStreams() const {
    return *backend<ScreenStreams>();
}
AudioCapture& PlatformServices::audioCapture() const {
    return *backend<AudioCapture>();
}

std::unique_ptr<SoftwareUpdateFramework> PlatformServices::makeSoftwareUpdateFramework() const {
    return updates_ ? updates_() : nullptr;
}
