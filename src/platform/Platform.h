#pragma once
// The process's platform services, installed by the application at start-up (or by a
// test for its duration), and thin accessors of its backends for deep callers. Objects
// the application builds receive the PlatformServices object instead.
#include <memory>

class AccessibilityTree;
class ActivationPolicy;
class ApplicationIcons;
class CaptureDevices;
class CaptureDisplays;
class CursorTheme;
class StatusTray;
class DesktopFiles;
class FolderChooser;
class GlobalKeyboardEvents;
class GlobalPreferences;
class HotkeyRegistrar;
class ImageAnalyzerEngine;
class WindowFocusGrab;
class Keychain;
class LanguageNames;
class LanguageRecognizer;
class LoginItem;
class MediaDecoders;
class ModalAlert;
class OnDeviceTranslation;
class Clipboard;
class PlatformServices;
class PrivacyAccess;
class RunningApplications;
class Scheduler;
class Screens;
class SleepWatcher;
class SoftwareUpdateFramework;
class SystemLocale;
class SystemLog;
class SystemSound;
class TextRecognitionEngine;
class ThumbnailGenerating;
class PreferencesStore;
class WindowServer;

namespace Platform {

// Keeps a services object installed while it lives; the one installed before it
// returns when it ends. Installations nest (a test's inside the test program's).
class Installation {
public:
    explicit Installation(std::shared_ptr<PlatformServices> services);
    Installation(const Installation&) = delete;
    Installation& operator=(const Installation&) = delete;
    ~Installation();

private:
    std::shared_ptr<PlatformServices> services_;
};

// The installed services; stops the program when none is installed.
PlatformServices& services();
bool hasServices();

PreferencesStore& preferencesStore();
SystemLocale& systemLocale();
LanguageNames& languageNames();
SystemLog& systemLog();
Scheduler& scheduler();
Screens& screens();
ApplicationIcons& applicationIcons();
CursorTheme& cursorTheme();
// Made on first use, which needs the widget application.
StatusTray& statusTray();
GlobalPreferences& globalPreferences();
Clipboard& generalClipboard();
ActivationPolicy& activationPolicy();
LoginItem& loginItem();
RunningApplications& runningApplications();
PrivacyAccess& privacyAccess();
CaptureDevices& captureDevices();
FolderChooser& folderChooser();
std::unique_ptr<SoftwareUpdateFramework> makeSoftwareUpdateFramework();
CaptureDisplays& captureDisplays();
WindowServer& windowServer();
AccessibilityTree& accessibilityTree();
SleepWatcher& sleepWatcher();
HotkeyRegistrar& hotkeyRegistrar();
GlobalKeyboardEvents& globalKeyboardEvents();
WindowFocusGrab& windowFocusGrab();
SystemSound& systemSound();
ModalAlert& modalAlert();
Keychain& keychain();
LanguageRecognizer& languageRecognizer();
OnDeviceTranslation& onDeviceTranslation();
DesktopFiles& desktopFiles();
MediaDecoders& mediaDecoders();
std::shared_ptr<TextRecognitionEngine> textRecognitionEngine();
std::shared_ptr<ImageAnalyzerEngine> imageAnalyzerEngine();
std::shared_ptr<ThumbnailGenerating> thumbnailGenerator();

} // namespace Platform
