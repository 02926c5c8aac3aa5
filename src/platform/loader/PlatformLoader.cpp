#include "platform/loader/PlatformLoader.h"

#include "platform/BuildInfo.h"
#include "platform/PlatformServices.h"
#include "platform/StandardFolders.h"
#include "platform/SystemLog.h"
#include "platform/UnavailableKeyboard.h"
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
#include "platform/fake/FakeMovieFiles.h"
#include "platform/fake/FakeOnDeviceTranslation.h"
#include "platform/fake/FakePanelWindows.h"
#include "platform/fake/FakePrivacyAccess.h"
#include "platform/fake/FakeRunningApplications.h"
#include "platform/fake/FakeScreenStreams.h"
#include "platform/fake/FakeScreens.h"
#include "platform/fake/FakeSecureInputFocus.h"
#include "platform/fake/FakeSessionInstance.h"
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
#include "platform/fake/RecordingDesktopFiles.h"
#include "platform/fake/RecordingScrollWheelEvents.h"
#include "platform/fake/ScriptedImageAnalyzerEngine.h"
#include "platform/fake/ScriptedModalAlert.h"
#include "platform/fake/ScriptedTextRecognitionEngine.h"
#include "platform/fake/ScriptedThumbnailGenerator.h"
#include "platform/fake/TableLanguageNames.h"
#include "platform/linux/ApertiumTranslation.h"
#include "platform/linux/AptTranslationPackInstaller.h"
#include "platform/linux/AtspiAccessibilityTree.h"
#include "platform/linux/AtspiBus.h"
#include "platform/linux/AtspiSecureInputFocus.h"
#include "platform/linux/Cld2LanguageRecognizer.h"
#include "platform/linux/ContentThumbnailGenerator.h"
#include "platform/linux/DesktopGlobalPreferences.h"
#include "platform/linux/DictdDatabases.h"
#include "platform/linux/EspeakSpeechSynthesis.h"
#include "platform/linux/FFmpegMediaDecoders.h"
#include "platform/linux/FFmpegMovieFiles.h"
#include "platform/linux/FilePreferencesStore.h"
#include "platform/linux/FreedesktopDesktopFiles.h"
#include "platform/linux/FreedesktopTrash.h"
#include "platform/linux/IcuLanguageNames.h"
#include "platform/linux/LinuxCaptureDevices.h"
#include "platform/linux/LinuxPrivacyAccess.h"
#include "platform/linux/LogindSleepWatcher.h"
#include "platform/linux/PulseAudioCapture.h"
#include "platform/linux/QtCameraSource.h"
#include "platform/linux/QtClipboard.h"
#include "platform/linux/QtFolderChooser.h"
#include "platform/linux/QtModalAlert.h"
#include "platform/linux/QtScheduler.h"
#include "platform/linux/QtScreens.h"
#include "platform/linux/QtStatusTray.h"
#include "platform/linux/QtSystemLocale.h"
#include "platform/linux/QtX11Connection.h"
#include "platform/linux/SecretServiceKeychain.h"
#include "platform/linux/SessionBusInstance.h"
#include "platform/linux/SessionBusRunningApplications.h"
#include "platform/linux/StderrSystemLog.h"
#include "platform/linux/SystemClock.h"
#include "platform/linux/TesseractImageAnalyzerEngine.h"
#include "platform/linux/TesseractTextRecognitionEngine.h"
#include "platform/linux/X11ActivationPolicy.h"
#include "platform/linux/X11PanelWindows.h"
#include "platform/linux/XInputGlobalKeyboardEvents.h"
#include "platform/linux/XInputGlobalPointerEvents.h"
#include "platform/linux/XcbCaptureDisplays.h"
#include "platform/linux/XcbHotkeyRegistrar.h"
#include "platform/linux/XcbScreenStreams.h"
#include "platform/linux/XcbScrollWheelEvents.h"
#include "platform/linux/XcbSystemSound.h"
#include "platform/linux/XcbWindowFocusGrab.h"
#include "platform/linux/XcbWindowServer.h"
#include "platform/linux/XcursorCursorTheme.h"
#include "platform/linux/XdgApplicationIcons.h"
#include "platform/linux/XdgAutostartLoginItem.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace {

using Builder = PlatformServices::Builder;

QString applicationID() {
    return BuildInfo::applicationID().value_or(QStringLiteral("app.tovra"));
}

// Apertium pairs installed for this user, in the product's data folder.
QString userApertiumFolder() {
    const QString name = QCoreApplication::applicationName();
    return StandardFolders::applicationSupport(name.isEmpty() ? QStringLiteral("Brenza") : name) +
           QStringLiteral("/apertium");
}

// Lines of the loader, written to the set's own log once it is chosen.
class ChoiceLog {
public:
    ChoiceLog(SystemLog& log, bool enabled) : log_(log), enabled_(enabled) {}
    void choice(const QString& facility, const QString& backend) {
        if (enabled_)
            log_.write(QStringLiteral("platform: %1 = %2").arg(facility, backend));
    }
    void line(const QString& text) {
        if (enabled_)
            log_.write(QStringLiteral("platform: ") + text);
    }

private:
    SystemLog& log_;
    bool enabled_;
};

void loadLinux(Builder& builder, ChoiceLog& log, const PlatformLoader::Options& options) {
    builder.make<PreferencesStore>([] {
        return std::make_unique<FilePreferencesStore>(StandardFolders::configuration(applicationID()) +
                                                      "/defaults.json");
    });
    log.choice(QStringLiteral("user defaults"), QStringLiteral("file in the XDG configuration folder"));
    builder.make<SystemLocale>([] { return std::make_unique<QtSystemLocale>(); });
    builder.make<LanguageNames>([] { return std::make_unique<IcuLanguageNames>(); });
    log.choice(QStringLiteral("locale"), QStringLiteral("Qt locale, ICU language names"));
    builder.make<Scheduler>([] { return std::make_unique<QtScheduler>(); });
    builder.make<Screens>([] { return std::make_unique<QtScreens>(); });
    log.choice(QStringLiteral("screens"), QStringLiteral("Qt screens"));
    builder.make<ApplicationIcons>([] { return std::make_unique<XdgApplicationIcons>(); });
    builder.make<GlobalPreferences>([] { return std::make_unique<DesktopGlobalPreferences>(); });
    log.choice(QStringLiteral("application icons"), QStringLiteral("XDG desktop entries"));
    builder.make<CursorTheme>([] { return std::make_unique<XcursorCursorTheme>(); });
    log.choice(QStringLiteral("pointer images"),
               QStringLiteral("X cursor theme (libXcursor), drawn where it has none"));
    builder.make<StatusTray>([] { return std::make_unique<QtStatusTray>(); });
    log.choice(QStringLiteral("tray icon"),
               QStringLiteral("Qt system tray (StatusNotifierItem, else XEmbed)"));

    builder.make<Clipboard>([] {
        auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
        auto clipboard = std::make_unique<QtClipboard>(gui ? QGuiApplication::clipboard() : nullptr);
        if (const auto reason = clipboard->unavailableReason())
            consoleLine(QStringLiteral("platform: clipboard = not available here (") + *reason + ')');
        return clipboard;
    });
    log.choice(QStringLiteral("clipboard"), QStringLiteral("Qt clipboard"));

    builder.make<ActivationPolicy>([] { return std::make_unique<X11ActivationPolicy>(); });
    builder.make<LoginItem>([] {
        const QString name = QCoreApplication::applicationName();
        return std::make_unique<XdgAutostartLoginItem>(
            XdgAutostartLoginItem::defaultEntryPath(applicationID()),
            XdgAutostartLoginItem::installedProgram(BuildInfo::installedExecutablePath(),
                                                    BuildInfo::buildFolder()),
            name.isEmpty() ? QStringLiteral("Brenza") : name);
    });
    log.choice(QStringLiteral("login item"), QStringLiteral("XDG autostart entry"));
    builder.make<RunningApplications>([] { return std::make_unique<SessionBusRunningApplications>(); });
    log.choice(QStringLiteral("running applications"), QStringLiteral("session bus names"));
    builder.make<SessionInstance>([] { return std::make_unique<SessionBusInstance>(); });
    log.choice(QStringLiteral("one copy per login"), QStringLiteral("session bus name"));
    builder.make<PrivacyAccess>([] { return std::make_unique<LinuxPrivacyAccess>(); });
    builder.make<CaptureDevices>([] { return std::make_unique<LinuxCaptureDevices>(); });
    log.choice(QStringLiteral("capture devices"), QStringLiteral("PulseAudio sources, V4L2 nodes"));
    builder.make<CameraSource>([] { return std::make_unique<QtCameraSource>(); });
    log.choice(QStringLiteral("camera"),
               QStringLiteral("Qt Multimedia (GStreamer V4L2), OpenCV person segmentation"));
    log.choice(QStringLiteral("file bookmarks"), QStringLiteral("not available here (plain paths)"));
    builder.softwareUpdates({});
    log.choice(QStringLiteral("software updates"),
               QStringLiteral("not available here (the package manager updates)"));

    builder.make<CaptureDisplays>([] { return std::make_unique<XcbCaptureDisplays>(); });
    builder.make<WindowServer>([] { return std::make_unique<XcbWindowServer>(); });
    builder.make<ScrollWheelEvents>([] { return std::make_unique<XcbScrollWheelEvents>(); });
    builder.make<Clock>([] { return std::make_unique<SystemClock>(); });
    log.choice(QStringLiteral("synthetic scroll wheel"), QStringLiteral("XTEST and sent core button events"));
    log.choice(QStringLiteral("capture"), QStringLiteral("xcb (shared-memory grabs, RandR, Composite)"));
    // Both AT-SPI backends ask the one bus object whether the bus answers before libatspi
    // is used: it is asked once, on first use.
    const auto atspiBus = std::make_shared<AtspiBus>();
    builder.make<AccessibilityTree>(
        [atspiBus] { return std::make_unique<AtspiAccessibilityTree>(atspiBus); });
    log.choice(QStringLiteral("accessibility"), QStringLiteral("AT-SPI, once its bus answers"));
    builder.make<SleepWatcher>([] { return std::make_unique<LogindSleepWatcher>(); });
    log.choice(QStringLiteral("sleep"), QStringLiteral("logind"));

    // X11 backends ride Qt's own connection, which exists once the application object
    // does; so whether there is one is known, and logged, on first use.
    builder.make<HotkeyRegistrar>([]() -> std::unique_ptr<HotkeyRegistrar> {
        QString reason;
        if (const auto x11 = QtX11Connection::find(reason)) {
            consoleLine(QStringLiteral("platform: hot keys = X11 key grabs"));
            return std::make_unique<XcbHotkeyRegistrar>(x11->connection, x11->root);
        }
        consoleLine(QStringLiteral("platform: hot keys = not available here (%1)").arg(reason));
        return std::make_unique<UnavailableHotkeyRegistrar>(reason);
    });
    builder.make<GlobalKeyboardEvents>([]() -> std::unique_ptr<GlobalKeyboardEvents> {
        QString reason;
        if (const auto x11 = QtX11Connection::find(reason)) {
            consoleLine(QStringLiteral("platform: desktop key events = XInput 2 raw events"));
            return std::make_unique<XInputGlobalKeyboardEvents>(x11->connection, x11->root);
        }
        consoleLine(QStringLiteral("platform: desktop key events = not available here (%1)").arg(reason));
        return std::make_unique<UnavailableGlobalKeyboardEvents>(reason);
    });
    log.choice(QStringLiteral("hot keys"),
               QStringLiteral("X11 key grabs and XInput 2 events, on Qt's X connection"));
    builder.make<GlobalPointerEvents>([] {
        QString reason;
        const auto x11 = QtX11Connection::find(reason);
        consoleLine(
            x11 ? QStringLiteral("platform: desktop pointer events = XInput 2 raw events")
                : QStringLiteral("platform: desktop pointer events = this program's only (%1)").arg(reason));
        return std::make_unique<XInputGlobalPointerEvents>(x11 ? qgetenv("DISPLAY") : QByteArray(),
                                                           x11 ? QString() : reason);
    });
    builder.make<SecureInputFocus>([atspiBus] { return std::make_unique<AtspiSecureInputFocus>(atspiBus); });
    log.choice(QStringLiteral("password focus"), QStringLiteral("AT-SPI focus events"));
    builder.make<PanelWindows>([] { return std::make_unique<X11PanelWindows>(); });
    log.choice(QStringLiteral("floating panels"), QStringLiteral("Qt windows, X11 shapes and window states"));
    builder.make<WindowFocusGrab>([]() -> std::unique_ptr<WindowFocusGrab> {
        QString reason;
        const auto x11 = QtX11Connection::find(reason);
        consoleLine(x11 ? QStringLiteral("platform: overlay focus = X11 focus and grabs")
                        : QStringLiteral("platform: overlay focus = Qt activation only (%1)").arg(reason));
        return std::make_unique<XcbWindowFocusGrab>(x11 ? x11->connection : nullptr,
                                                    x11 ? QString() : reason);
    });
    builder.make<SystemSound>([]() -> std::unique_ptr<SystemSound> {
        QString reason;
        const auto x11 = QtX11Connection::find(reason);
        return std::make_unique<XcbSystemSound>(x11 ? x11->connection : nullptr, x11 ? QString() : reason);
    });
    log.choice(QStringLiteral("overlay focus and bell"),
               QStringLiteral("X11 grabs and bell, on Qt's X connection"));
    builder.make<ModalAlert>([] { return std::make_unique<QtModalAlert>(); });
    log.choice(QStringLiteral("alerts"), QStringLiteral("Qt message boxes"));
    builder.make<FolderChooser>([] { return std::make_unique<QtFolderChooser>(); });
    log.choice(QStringLiteral("folder chooser"), QStringLiteral("Qt file dialog"));

    builder.make<Keychain>([] { return std::make_unique<SecretServiceKeychain>(); });
    log.choice(QStringLiteral("keychain"), QStringLiteral("Secret Service"));
    builder.make<LanguageRecognizer>([] { return std::make_unique<Cld2LanguageRecognizer>(); });
    log.choice(QStringLiteral("language recognition"), QStringLiteral("CLD2"));
    builder.make<OnDeviceTranslation>([] {
        auto apertium = std::make_unique<ApertiumTranslation>(QStringList{
            QString::fromLatin1(AptTranslationPackInstaller::systemFolder), userApertiumFolder()});
        consoleLine(QStringLiteral("platform: on-device translation = ") + apertium->backendDescription());
        return apertium;
    });
    builder.make<TranslationPackInstaller>([] {
        return std::make_unique<AptTranslationPackInstaller>(userApertiumFolder(),
                                                             PackageCommandRunner::processes());
    });
    log.choice(QStringLiteral("language pairs"),
               QStringLiteral("Apertium packages fetched with apt-get download, unpacked for this user"));
    builder.make<DictionaryDatabases>([] {
        auto dictionaries = std::make_unique<DictdDatabases>();
        consoleLine(QStringLiteral("platform: dictionaries = ") + dictionaries->backendDescription());
        return dictionaries;
    });
    log.choice(QStringLiteral("dictionaries"),
               QStringLiteral("dictd databases in /usr/share/dictd, read directly"));
    builder.make<SpeechSynthesis>([] { return std::make_unique<EspeakSpeechSynthesis>(); });
    log.choice(QStringLiteral("speech"), QStringLiteral("espeak-ng, played by Qt Multimedia"));

    builder.make<DesktopFiles>([] { return std::make_unique<FreedesktopDesktopFiles>(); });
    log.choice(QStringLiteral("desktop files"), QStringLiteral("freedesktop file manager and openers"));
    builder.make<Trash>([] { return std::make_unique<FreedesktopTrash>(); });
    log.choice(QStringLiteral("trash"), QStringLiteral("freedesktop trash"));
    builder.make<MediaDecoders>([] { return std::make_unique<FFmpegMediaDecoders>(); });
    log.choice(QStringLiteral("media"), QStringLiteral("FFmpeg, Qt Multimedia"));
    builder.make<MovieFiles>([] { return std::make_unique<FFmpegMovieFiles>(); });
    log.choice(QStringLiteral("movie files"), QStringLiteral("FFmpeg (libx264, AAC, mov and mp4)"));
    builder.make<TextRecognitionEngine>([] { return std::make_shared<TesseractTextRecognitionEngine>(); });
    log.choice(QStringLiteral("text recognition"), QStringLiteral("Tesseract"));
    builder.make<ThumbnailGenerating>(
        [decode = options.decodeImage] { return std::make_shared<ContentThumbnailGenerator>(decode); });
    log.choice(QStringLiteral("thumbnails"), QStringLiteral("content pictures, icon theme"));
}

void loadFakes(Builder& builder, ChoiceLog& log) {
    builder.use<PreferencesStore>(std::make_shared<InMemoryPreferencesStore>());
    builder.use<SystemLocale>(std::make_shared<FixedSystemLocale>(QStringList{QStringLiteral("en-US")}));
    builder.use<LanguageNames>(std::make_shared<TableLanguageNames>());
    builder.make<Scheduler>([] { return std::make_unique<QtScheduler>(); });
    builder.use<Screens>(std::make_shared<FakeScreens>(
        QList<ScreenDescription>{FakeScreens::display(1, QRectF(0, 0, 1440, 900), 25, 70)}));
    builder.use<ApplicationIcons>(std::make_shared<FakeApplicationIcons>());
    builder.use<CursorTheme>(std::make_shared<FakeCursorTheme>());
    builder.make<StatusTray>([] { return std::make_unique<FakeStatusTray>(); });
    builder.use<GlobalPreferences>(std::make_shared<FakeGlobalPreferences>());
    builder.make<Clipboard>([] { return std::make_unique<FakeClipboard>(); });
    builder.use<ActivationPolicy>(std::make_shared<FakeActivationPolicy>());
    builder.use<LoginItem>(std::make_shared<FakeLoginItem>());
    builder.make<RunningApplications>([] { return std::make_unique<FakeRunningApplications>(); });
    builder.make<SessionInstance>([] { return std::make_unique<FakeSessionInstance>(); });
    builder.use<PrivacyAccess>(std::make_shared<FakePrivacyAccess>());
    builder.use<CaptureDevices>(std::make_shared<FakeCaptureDevices>());
    builder.use<CameraSource>(std::make_shared<FakeCameraSource>());
    builder.softwareUpdates({});
    auto displays = std::make_shared<FakeCaptureDisplays>();
    displays->addScreen(CaptureScreen{1, QRectF(0, 0, 1440, 900), 1, QStringLiteral("Fake display")});
    builder.use<CaptureDisplays>(displays);
    builder.use<WindowServer>(std::make_shared<FakeWindowServer>());
    builder.use<ScrollWheelEvents>(std::make_shared<RecordingScrollWheelEvents>());
    builder.use<Clock>(std::make_shared<ManualClock>());
    builder.use<AccessibilityTree>(std::make_shared<FakeAccessibilityTree>());
    builder.make<SleepWatcher>([] { return std::make_unique<FakeSleepWatcher>(); });
    builder.use<HotkeyRegistrar>(std::make_shared<FakeHotkeyRegistrar>());
    builder.use<GlobalKeyboardEvents>(std::make_shared<FakeGlobalKeyboardEvents>());
    builder.use<GlobalPointerEvents>(std::make_shared<FakeGlobalPointerEvents>());
    builder.use<SecureInputFocus>(std::make_shared<FakeSecureInputFocus>());
    builder.use<PanelWindows>(std::make_shared<FakePanelWindows>());
    builder.use<WindowFocusGrab>(std::make_shared<FakeWindowFocusGrab>());
    builder.use<SystemSound>(std::make_shared<FakeSystemSound>());
    builder.use<ModalAlert>(std::make_shared<ScriptedModalAlert>());
    builder.use<FolderChooser>(std::make_shared<FakeFolderChooser>());
    builder.use<Keychain>(std::make_shared<InMemoryKeychain>());
    builder.use<LanguageRecognizer>(std::make_shared<FixedLanguageRecognizer>(
        QList<LanguageRecognizer::Hypothesis>{{QStringLiteral("en"), 0.9}}));
    builder.use<OnDeviceTranslation>(std::make_shared<FakeOnDeviceTranslation>());
    builder.use<DictionaryDatabases>(std::make_shared<FakeDictionaryDatabases>());
    builder.use<TranslationPackInstaller>(std::make_shared<FakeTranslationPackInstaller>());
    builder.use<SpeechSynthesis>(std::make_shared<FakeSpeechSynthesis>());
    builder.use<DesktopFiles>(std::make_shared<RecordingDesktopFiles>());
    builder.use<Trash>(std::make_shared<FakeTrash>());
    builder.use<MediaDecoders>(std::make_shared<FakeMediaDecoders>());
    builder.use<MovieFiles>(std::make_shared<FakeMovieFiles>());
    builder.use<TextRecognitionEngine>(std::make_shared<ScriptedTextRecognitionEngine>());
    builder.use<ImageAnalyzerEngine>(std::make_shared<ScriptedImageAnalyzerEngine>(
        [](const QImage&) { return std::optional<ImageAnalysis>(); }));
    builder.use<ThumbnailGenerating>(std::make_shared<ScriptedThumbnailGenerator>());
    builder.use<ScreenStreams>(std::make_shared<FakeScreenStreams>());
    builder.use<AudioCapture>(std::make_shared<FakeAudioCapture>());
    log.line(QStringLiteral("fake backends; no desktop service, clipboard, key grab, screen grab or "
                            "session bus is used (screens: one fake 1440x900 display)"));
}

} // namespace

QString PlatformLoader::requestedSet() {
    const QString named = qEnvironmentVariable(environmentVariable).trimmed().toLower();
    return named.isEmpty() ? linuxSet : named;
}

std::shared_ptr<PlatformServices> PlatformLoader::load(const QString& set, const Options& options) {
    // The log comes first, so that every other choice is written to it.
    std::shared_ptr<SystemLog> log = options.log;
    if (!log)
        log = std::make_shared<StderrSystemLog>();
    ChoiceLog choices(*log, options.logChoices);
    Builder builder;
    builder.use<SystemLog>(log);
    const bool fake = set == fakeSet;
    if (!fake && set != linuxSet)
        choices.line(QStringLiteral("unknown backend set \"%1\" in %2; loading \"%3\"")
                         .arg(set, QString::fromLatin1(environmentVariable), linuxSet));
    choices.choice(QStringLiteral("backend set"), fake ? fakeSet : linuxSet);
    // The image analyzer's factory reaches the services object it belongs to; the
    // object outlives every call of its own factories.
    auto self = std::make_shared<std::weak_ptr<PlatformServices>>();
    if (fake) {
        loadFakes(builder, choices);
    } else {
        loadLinux(builder, choices, options);
        builder.make<ImageAnalyzerEngine>([self, languages = options.recognitionLanguages] {
            const auto services = self->lock();
            return std::make_shared<TesseractImageAnalyzerEngine>(services->textRecognitionEngine(),
                                                                  languages);
        });
        choices.choice(QStringLiteral("live text"), QStringLiteral("Tesseract, zxing-cpp"));
        builder.make<ScreenStreams>([] { return std::make_unique<XcbScreenStreams>(); });
        choices.choice(QStringLiteral("screen streams"),
                       QStringLiteral("xcb (shared-memory grabs, Composite pixmaps, XFixes pointer)"));
        builder.make<AudioCapture>([self] {
            const auto services = self->lock();
            return std::make_unique<PulseAudioCapture>(services->backend<CaptureDevices>());
        });
        choices.choice(QStringLiteral("sound capture"),
                       QStringLiteral("PulseAudio (output monitor, default microphone)"));
    }
    builder.name(fake ? fakeSet : linuxSet);
    auto services = builder.build();
    *self = services;
    return services;
}
