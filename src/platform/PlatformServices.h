#pragma once
// Every operating-system backend of the process, owned by one object. The loader
// (PlatformLoader) or a test builder fills it once; nothing in it is replaced later, so
// a reference handed out stays valid for as long as the object lives. A backend is made
// on first use by the factory the loader chose. Backends are held shared: a derived
// services object (a test's one swapped fake) and work in flight keep theirs alive.
#include "platform/Platform.h"

#include <QString>
#include <functional>
#include <map>
#include <memory>

// The facility interfaces are declared by platform/Platform.h.
class CameraSource;
class GlobalPointerEvents;
class SecureInputFocus;
class PanelWindows;
class Trash;
class ScreenStreams;
class AudioCapture;
class DictionaryDatabases;
class SpeechSynthesis;
class TranslationPackInstaller;

class PlatformServices {
    struct Entry;

public:
    using SoftwareUpdateFrameworkFactory = std::function<std::unique_ptr<SoftwareUpdateFramework>()>;

    // Fills a services object: from nothing (the loader) or from every backend of another
    // one (tests that swap one facility).
    class Builder {
    public:
        Builder() = default;
        explicit Builder(const PlatformServices& base);

        // The backend of the facility `Interface`, made already.
        template <typename Interface, typename Backend> Builder& use(std::shared_ptr<Backend> backend) {
            Interface* facility = backend.get();
            return put(key<Interface>(), [shared = std::shared_ptr<Interface>(std::move(backend), facility)] {
                return std::shared_ptr<void>(shared);
            });
        }
        // The backend of the facility `Interface`, made by `make` on first use.
        template <typename Interface, typename Make> Builder& make(Make make) {
            return put(key<Interface>(), [make = std::move(make)]() mutable {
                return std::shared_ptr<void>(std::shared_ptr<Interface>(make()));
            });
        }
        // New software-update frameworks; an empty function where the system has none.
        Builder& softwareUpdates(SoftwareUpdateFrameworkFactory factory);
        // The name of the backend set, for the log.
        Builder& name(QString name);

        std::shared_ptr<PlatformServices> build();

    private:
        Builder& put(const void* key, std::function<std::shared_ptr<void>()> make);

        std::map<const void*, std::shared_ptr<Entry>> entries_;
        SoftwareUpdateFrameworkFactory updates_;
        QString name_;
    };

    PlatformServices(const PlatformServices&) = delete;
    PlatformServices& operator=(const PlatformServices&) = delete;
    ~PlatformServices();

    // The backend set's name ("linux", "fake", or a test's).
    QString name() const { return name_; }

    PreferencesStore& preferencesStore() const;
    SystemLocale& systemLocale() const;
    LanguageNames& languageNames() const;
    SystemLog& systemLog() const;
    Scheduler& scheduler() const;
    Screens& screens() const;
    ApplicationIcons& applicationIcons() const;
    CursorTheme& cursorTheme() const;
    StatusTray& statusTray() const;
    GlobalPreferences& globalPreferences() const;
    Clipboard& generalClipboard() const;

    ActivationPolicy& activationPolicy() const;
    LoginItem& loginItem() const;
    RunningApplications& runningApplications() const;
    PrivacyAccess& privacyAccess() const;
    // Blocking device lists: read them through CaptureDevices::readLists on the main thread.
    CaptureDevices& captureDevices() const;
    // Camera frames; ids are those of captureDevices().cameras().
    CameraSource& cameraSource() const;
    FolderChooser& folderChooser() const;
    // A new software-update framework; none where the system has none (Linux).
    std::unique_ptr<SoftwareUpdateFramework> makeSoftwareUpdateFramework() const;

    CaptureDisplays& captureDisplays() const;
    WindowServer& windowServer() const;
    AccessibilityTree& accessibilityTree() const;
    SleepWatcher& sleepWatcher() const;

    HotkeyRegistrar& hotkeyRegistrar() const;
    GlobalKeyboardEvents& globalKeyboardEvents() const;
    GlobalPointerEvents& globalPointerEvents() const;
    SecureInputFocus& secureInputFocus() const;
    // Floating panels: stickers and the panels that belong to them.
    PanelWindows& panelWindows() const;
    WindowFocusGrab& windowFocusGrab() const;
    SystemSound& systemSound() const;
    ModalAlert& modalAlert() const;

    Keychain& keychain() const;
    LanguageRecognizer& languageRecognizer() const;
    OnDeviceTranslation& onDeviceTranslation() const;
    // The installed dictionaries of the word lookup (any thread may read them).
    DictionaryDatabases& dictionaryDatabases() const;
    // Spoken words; made on first use, on the main thread.
    SpeechSynthesis& speechSynthesis() const;
    // Installs the on-device engine's language pairs for this user.
    TranslationPackInstaller& translationPackInstaller() const;

    DesktopFiles& desktopFiles() const;
    Trash& trash() const;
    MediaDecoders& mediaDecoders() const;
    // Engines are shared: work in flight keeps the one it started with.
    std::shared_ptr<TextRecognitionEngine> textRecognitionEngine() const;
    std::shared_ptr<ImageAnalyzerEngine> imageAnalyzerEngine() const;
    std::shared_ptr<ThumbnailGenerating> thumbnailGenerator() const;
    // Live streams of a display's pixels (recording, scroll capture).
    ScreenStreams& screenStreams() const;
    // The system's sound output and the microphone, captured as they play.
    AudioCapture& audioCapture() const;

    // The facility `Interface`'s backend, made on first use.
    template <typename Interface> std::shared_ptr<Interface> backend() const {
        return std::static_pointer_cast<Interface>(instance(key<Interface>()));
    }

private:
    PlatformServices() = default;

    // One address per facility type; it needs no complete type.
    template <typename Interface> static const void* key() {
        static const char tag = 0;
        return &tag;
    }
    std::shared_ptr<void> instance(const void* key) const;

    std::map<const void*, std::shared_ptr<Entry>> entries_;
    SoftwareUpdateFrameworkFactory updates_;
    QString name_;
};
