#include "platform/Platform.h"

#include "platform/AudioTrackReader.h"
#include "platform/MediaDecoders.h"
#include "platform/PlatformServices.h"
#include "platform/PreviewPlayer.h"
#include "platform/SoftwareUpdateFramework.h"
#include "platform/SystemLog.h"
#include "platform/Trash.h"

#include <QMutex>
#include <algorithm>
#include <vector>

namespace {

QMutex installedMutex;

// Installed services, the latest last. Each entry keeps its services alive until its
// installation ends.
std::vector<std::shared_ptr<PlatformServices>>& installed() {
    static std::vector<std::shared_ptr<PlatformServices>> stack;
    return stack;
}

} // namespace

Platform::Installation::Installation(std::shared_ptr<PlatformServices> services)
    : services_(std::move(services)) {
    QMutexLocker lock(&installedMutex);
    installed().push_back(services_);
}

Platform::Installation::~Installation() {
    std::shared_ptr<PlatformServices> ending;
    {
        QMutexLocker lock(&installedMutex);
        auto& stack = installed();
        const auto it = std::find(stack.rbegin(), stack.rend(), services_);
        if (it != stack.rend()) {
            ending = std::move(*it);
            stack.erase(std::next(it).base());
        }
    }
    // Destroyed outside the lock: a backend's destructor may log through the services.
    ending.reset();
    services_.reset();
}

bool Platform::hasServices() {
    QMutexLocker lock(&installedMutex);
    return !installed().empty();
}

PlatformServices& Platform::services() {
    QMutexLocker lock(&installedMutex);
    if (installed().empty())
        qFatal("platform: no platform services are installed");
    return *installed().back();
}

PreferencesStore& Platform::preferencesStore() {
    return services().preferencesStore();
}
SystemLocale& Platform::systemLocale() {
    return services().systemLocale();
}
LanguageNames& Platform::languageNames() {
    return services().languageNames();
}
SystemLog& Platform::systemLog() {
    return services().systemLog();
}
Scheduler& Platform::scheduler() {
    return services().scheduler();
}
Screens& Platform::screens() {
    return services().screens();
}
ApplicationIcons& Platform::applicationIcons() {
    return services().applicationIcons();
}
CursorTheme& Platform::cursorTheme() {
    return services().cursorTheme();
}
StatusTray& Platform::statusTray() {
    return services().statusTray();
}
GlobalPreferences& Platform::globalPreferences() {
    return services().globalPreferences();
}
Clipboard& Platform::generalClipboard() {
    return services().generalClipboard();
}
ActivationPolicy& Platform::activationPolicy() {
    return services().activationPolicy();
}
LoginItem& Platform::loginItem() {
    return services().loginItem();
}
RunningApplications& Platform::runningApplications() {
    return services().runningApplications();
}
PrivacyAccess& Platform::privacyAccess() {
    return services().privacyAccess();
}

CaptureDevices& Platform::captureDevices() {
    return services().captureDevices();
}

FolderChooser& Platform::folderChooser() {
    return services().folderChooser();
}
std::unique_ptr<SoftwareUpdateFramework> Platform::makeSoftwareUpdateFramework() {
    return services().makeSoftwareUpdateFramework();
}
CaptureDisplays& Platform::captureDisplays() {
    return services().captureDisplays();
}
WindowServer& Platform::windowServer() {
    return services().windowServer();
}
AccessibilityTree& Platform::accessibilityTree() {
    return services().accessibilityTree();
}
SleepWatcher& Platform::sleepWatcher() {
    return services().sleepWatcher();
}
HotkeyRegistrar& Platform::hotkeyRegistrar() {
    return services().hotkeyRegistrar();
}
GlobalKeyboardEvents& Platform::globalKeyboardEvents() {
    return services().globalKeyboardEvents();
}
WindowFocusGrab& Platform::windowFocusGrab() {
    return services().windowFocusGrab();
}
SystemSound& Platform::systemSound() {
    return services().systemSound();
}
ModalAlert& Platform::modalAlert() {
    return services().modalAlert();
}
Keychain& Platform::keychain() {
    return services().keychain();
}
LanguageRecognizer& Platform::languageRecognizer() {
    return services().languageRecognizer();
}
OnDeviceTranslation& Platform::onDeviceTranslation() {
    return services().onDeviceTranslation();
}
DesktopFiles& Platform::desktopFiles() {
    return services().desktopFiles();
}
Trash& Platform::trash() {
    return services().trash();
}
MediaDecoders& Platform::mediaDecoders() {
    return services().mediaDecoders();
}
std::shared_ptr<TextRecognitionEngine> Platform::textRecognitionEngine() {
    return services().textRecognitionEngine();
}
std::shared_ptr<ImageAnalyzerEngine> Platform::imageAnalyzerEngine() {
    return services().imageAnalyzerEngine();
}
std::shared_ptr<ThumbnailGenerating> Platform::thumbnailGenerator() {
    return services().thumbnailGenerator();
}

std::unique_ptr<PreviewPlayer> PreviewPlayers::create() {
    return Platform::mediaDecoders().previewPlayer();
}
std::unique_ptr<AudioTrackReader> AudioTrackReaders::create() {
    return Platform::mediaDecoders().audioTrackReader();
}
std::optional<AudioTrackReaders::Streams> AudioTrackReaders::probe(const QString& path) {
    return Platform::mediaDecoders().probe(path);
}

// Without installed services (early start-up, a program that never installs any) a
// console line goes straight to standard error.
void consoleLine(const QString& text) {
    const QString line = QStringLiteral("[Tovra] ") + text;
    if (Platform::hasServices())
        Platform::systemLog().write(line);
    else
        fprintf(stderr, "%s\n", qPrintable(line));
}
