#pragma once
// A platform made only of fakes, for tests that drive every backend. Swap a member for
// a scripted fake first, then install (or build) the services and construct the code
// under test; the fakes stay reachable through the members.
#include "platform/CameraSource.h"
#include "platform/Platform.h"
#include "platform/PlatformServices.h"
#include "platform/SoftwareUpdateFramework.h"
#include "platform/fake/FakeAccessibilityTree.h"
#include "platform/fake/FakeActivationPolicy.h"
#include "platform/fake/FakeApplicationIcons.h"
#include "platform/fake/FakeAudioCapture.h"
#include "platform/fake/FakeCameraSource.h"
#include "platform/fake/FakeCaptureDevices.h"
#include "platform/fake/FakeCaptureDisplays.h"
#include "platform/fake/FakeClipboard.h"
#include "platform/fake/FakeCursorTheme.h"
#include "platform/fake/FakeDictionaryDatabases.h"
#include "platform/fake/FakeFolderChooser.h"
#include "platform/fake/FakeGlobalKeyboardEvents.h"
#include "platform/fake/FakeGlobalPointerEvents.h"
#include "platform/fake/FakeGlobalPreferences.h"
#include "platform/fake/FakeHotkeyRegistrar.h"
#include "platform/fake/FakeLoginItem.h"
#include "platform/fake/FakeMediaDecoders.h"
#include "platform/fake/FakeOnDeviceTranslation.h"
#include "platform/fake/FakePanelWindows.h"
#include "platform/fake/FakePrivacyAccess.h"
#include "platform/fake/FakeRunningApplications.h"
#include "platform/fake/FakeScreenStreams.h"
#include "platform/fake/FakeScreens.h"
#include "platform/fake/FakeSecureInputFocus.h"
#include "platform/fake/FakeSleepWatcher.h"
#include "platform/fake/FakeSpeechSynthesis.h"
#include "platform/fake/FakeStatusTray.h"
#include "platform/fake/FakeSystemSound.h"
#include "platform/fake/FakeTranslationPackInstaller.h"
#include "platform/fake/FakeTrash.h"
#include "platform/fake/FakeWindowFocusGrab.h"
#include "platform/fake/FakeWindowServer.h"
#include "platform/fake/FixedLanguageRecognizer.h"
#include "platform/fake/FixedSystemLocale.h"
#include "platform/fake/InMemoryKeychain.h"
#include "platform/fake/InMemoryPreferencesStore.h"
#include "platform/fake/ManualClock.h"
#include "platform/fake/ManualScheduler.h"
#include "platform/fake/RecordingDesktopFiles.h"
#include "platform/fake/RecordingScrollWheelEvents.h"
#include "platform/fake/RecordingSystemLog.h"
#include "platform/fake/ScriptedImageAnalyzerEngine.h"
#include "platform/fake/ScriptedModalAlert.h"
#include "platform/fake/ScriptedTextRecognitionEngine.h"
#include "platform/fake/ScriptedThumbnailGenerator.h"
#include "platform/fake/TableLanguageNames.h"

#include <optional>

class FakePlatform {
public:
    FakePlatform() = default;
    FakePlatform(const FakePlatform&) = delete;
    FakePlatform& operator=(const FakePlatform&) = delete;

    std::shared_ptr<InMemoryPreferencesStore> preferences = std::make_shared<InMemoryPreferencesStore>();
    std::shared_ptr<FixedSystemLocale> systemLocale =
        std::make_shared<FixedSystemLocale>(QStringList{QStringLiteral("en-US")});
    std::shared_ptr<TableLanguageNames> languageNames = std::make_shared<TableLanguageNames>();
    std::shared_ptr<RecordingSystemLog> systemLog = std::make_shared<RecordingSystemLog>();
    std::shared_ptr<ManualScheduler> scheduler = std::make_shared<ManualScheduler>();
    std::shared_ptr<FakeScreens> screens = std::make_shared<FakeScreens>(
        QList<ScreenDescription>{FakeScreens::display(QRectF(0, 0, 1440, 900), 25, 70)});
    std::shared_ptr<FakeApplicationIcons> applicationIcons = std::make_shared<FakeApplicationIcons>();
    std::shared_ptr<FakeCursorTheme> cursorTheme = std::make_shared<FakeCursorTheme>();
    std::shared_ptr<FakeGlobalPreferences> globalPreferences = std::make_shared<FakeGlobalPreferences>();
    std::shared_ptr<FakeClipboard> clipboard = std::make_shared<FakeClipboard>();
    std::shared_ptr<FakeActivationPolicy> activationPolicy = std::make_shared<FakeActivationPolicy>();
    std::shared_ptr<FakeLoginItem> loginItem = std::make_shared<FakeLoginItem>();
    std::shared_ptr<FakeRunningApplications> runningApplications =
        std::make_shared<FakeRunningApplications>();
    std::shared_ptr<FakePrivacyAccess> privacyAccess = std::make_shared<FakePrivacyAccess>();
    std::shared_ptr<FakeCaptureDevices> captureDevices = std::make_shared<FakeCaptureDevices>();
    std::shared_ptr<FakeCameraSource> cameraSource = std::make_shared<FakeCameraSource>();
    std::shared_ptr<FakeCaptureDisplays> captureDisplays = std::make_shared<FakeCaptureDisplays>();
    std::shared_ptr<FakeWindowServer> windowServer = std::make_shared<FakeWindowServer>();
    std::shared_ptr<FakeAccessibilityTree> accessibilityTree = std::make_shared<FakeAccessibilityTree>();
    std::shared_ptr<FakeSleepWatcher> sleepWatcher = std::make_shared<FakeSleepWatcher>();
    std::shared_ptr<FakeHotkeyRegistrar> hotkeyRegistrar = std::make_shared<FakeHotkeyRegistrar>();
    std::shared_ptr<FakeGlobalKeyboardEvents> globalKeyboardEvents =
        std::make_shared<FakeGlobalKeyboardEvents>();
    std::shared_ptr<FakeGlobalPointerEvents> globalPointerEvents =
        std::make_shared<FakeGlobalPointerEvents>();
    std::shared_ptr<FakeSecureInputFocus> secureInputFocus = std::make_shared<FakeSecureInputFocus>();
    std::shared_ptr<FakePanelWindows> panelWindows = std::make_shared<FakePanelWindows>();
    std::shared_ptr<FakeWindowFocusGrab> windowFocusGrab = std::make_shared<FakeWindowFocusGrab>();
    std::shared_ptr<FakeSystemSound> systemSound = std::make_shared<FakeSystemSound>();
    std::shared_ptr<FakeStatusTray> statusTray = std::make_shared<FakeStatusTray>();
    std::shared_ptr<ScriptedModalAlert> modalAlert = std::make_shared<ScriptedModalAlert>();
    std::shared_ptr<FakeFolderChooser> folderChooser = std::make_shared<FakeFolderChooser>();
    std::shared_ptr<InMemoryKeychain> keychain = std::make_shared<InMemoryKeychain>();
    std::shared_ptr<FixedLanguageRecognizer> languageRecognizer = std::make_shared<FixedLanguageRecognizer>();
    std::shared_ptr<FakeOnDeviceTranslation> onDeviceTranslation =
        std::make_shared<FakeOnDeviceTranslation>();
    std::shared_ptr<FakeDictionaryDatabases> dictionaryDatabases =
        std::make_shared<FakeDictionaryDatabases>();
    std::shared_ptr<FakeSpeechSynthesis> speechSynthesis = std::make_shared<FakeSpeechSynthesis>();
    std::shared_ptr<FakeTranslationPackInstaller> translationPackInstaller =
        std::make_shared<FakeTranslationPackInstaller>();
    std::shared_ptr<RecordingDesktopFiles> desktopFiles = std::make_shared<RecordingDesktopFiles>();
    std::shared_ptr<FakeTrash> trash = std::make_shared<FakeTrash>();
    std::shared_ptr<FakeMediaDecoders> mediaDecoders = std::make_shared<FakeMediaDecoders>();
    std::shared_ptr<ScriptedTextRecognitionEngine> textRecognitionEngine =
        std::make_shared<ScriptedTextRecognitionEngine>();
    std::shared_ptr<ScriptedImageAnalyzerEngine> imageAnalyzerEngine =
        std::make_shared<ScriptedImageAnalyzerEngine>(
            [](const QImage&) { return std::optional<ImageAnalysis>(); });
    std::shared_ptr<ScriptedThumbnailGenerator> thumbnailGenerator =
        std::make_shared<ScriptedThumbnailGenerator>();
    std::shared_ptr<FakeScreenStreams> screenStreams = std::make_shared<FakeScreenStreams>();
    std::shared_ptr<FakeAudioCapture> audioCapture = std::make_shared<FakeAudioCapture>();
    std::shared_ptr<RecordingScrollWheelEvents> scrollWheel = std::make_shared<RecordingScrollWheelEvents>();
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    PlatformServices::SoftwareUpdateFrameworkFactory softwareUpdates;

    // A services object of the members as they are now.
    std::shared_ptr<PlatformServices> build() const {
        PlatformServices::Builder builder;
        builder.name(QStringLiteral("test fakes"))
            .use<PreferencesStore>(preferences)
            .use<SystemLocale>(systemLocale)
            .use<LanguageNames>(languageNames)
            .use<SystemLog>(systemLog)
            .use<Scheduler>(scheduler)
            .use<Screens>(screens)
            .use<ApplicationIcons>(applicationIcons)
            .use<CursorTheme>(cursorTheme)
            .use<GlobalPreferences>(globalPreferences)
            .use<Clipboard>(clipboard)
            .use<ActivationPolicy>(activationPolicy)
            .use<LoginItem>(loginItem)
            .use<RunningApplications>(runningApplications)
            .use<PrivacyAccess>(privacyAccess)
            .use<CaptureDevices>(captureDevices)
            .use<CameraSource>(cameraSource)
            .use<CaptureDisplays>(captureDisplays)
            .use<WindowServer>(windowServer)
            .use<AccessibilityTree>(accessibilityTree)
            .use<SleepWatcher>(sleepWatcher)
            .use<HotkeyRegistrar>(hotkeyRegistrar)
            .use<GlobalKeyboardEvents>(globalKeyboardEvents)
            .use<GlobalPointerEvents>(globalPointerEvents)
            .use<SecureInputFocus>(secureInputFocus)
            .use<PanelWindows>(panelWindows)
            .use<WindowFocusGrab>(windowFocusGrab)
            .use<SystemSound>(systemSound)
            .use<StatusTray>(statusTray)
            .use<ModalAlert>(modalAlert)
            .use<FolderChooser>(folderChooser)
            .use<Keychain>(keychain)
            .use<LanguageRecognizer>(languageRecognizer)
            .use<OnDeviceTranslation>(onDeviceTranslation)
            .use<DictionaryDatabases>(dictionaryDatabases)
            .use<SpeechSynthesis>(speechSynthesis)
            .use<TranslationPackInstaller>(translationPackInstaller)
            .use<DesktopFiles>(desktopFiles)
            .use<Trash>(trash)
            .use<MediaDecoders>(mediaDecoders)
            .use<TextRecognitionEngine>(textRecognitionEngine)
            .use<ImageAnalyzerEngine>(imageAnalyzerEngine)
            .use<ThumbnailGenerating>(thumbnailGenerator)
            .use<ScreenStreams>(screenStreams)
            .use<AudioCapture>(audioCapture)
            .use<ScrollWheelEvents>(scrollWheel)
            .use<Clock>(clock)
            .softwareUpdates(softwareUpdates);
        return builder.build();
    }

    // Builds the services and installs them until this object ends.
    PlatformServices& install() {
        services_ = build();
        installation_.emplace(services_);
        return *services_;
    }

private:
    std::shared_ptr<PlatformServices> services_;
    std::optional<Platform::Installation> installation_;
};
