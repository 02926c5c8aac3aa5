// The application delegate with fake features: the launch order, settings changes
// and the hot-key registration with its conflicts.
#include "app/coordinator/CaptureCoordinator.h"
#include "app/delegate/BrenzaAppDelegate.h"
#include "app/delegate/FeatureControllers.h"
#include "app/delegate/LaunchFeatures.h"
#include "capture/output/CaptureOutputPolicy.h"
#include "diagnostics/LaunchDiagnostics.h"
#include "library/RecentCapturesStore.h"
#include "platform/ClipboardTypes.h"
#include "platform/KeyboardMonitorToken.h"
#include "platform/NotificationCenter.h"
#include "platform/Platform.h"
#include "platform/PlatformServices.h"
#include "platform/PreferencesStore.h"
#include "platform/fake/FakeClipboard.h"
#include "platform/fake/FakeHotkeyRegistrar.h"
#include "platform/fake/FakeLoginItem.h"
#include "platform/fake/FakeRunningApplications.h"
#include "platform/fake/FakeStatusTray.h"
#include "platform/fake/FakeSystemSound.h"
#include "platform/fake/ManualScheduler.h"
#include "platform/fake/RecordingDesktopFiles.h"
#include "screen/CaptureChromeRegistry.h"
#include "shared/build/BuildTarget.h"
#include "shared/localization/LocalizationManager.h"
#include "shared/presentation/PresentationControlling.h"
#include "shared/services/CaptureSaveFolder.h"
#include "shared/settings/LiveAppSettings.h"
#include "support/ScopedBackend.h"
#include "support/ScopedOverrides.h"

#include <QBuffer>
#include <QCloseEvent>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QtEndian>

namespace {

// Every fake writes what happens to it into one list, so the order shows.
QStringList calls;

class FakeRecents final : public RecentCapturesStore {
public:
    void record(const QUrl&) override {}
    int enforceRetentionLimit(qint64 limit) override {
        calls << QStringLiteral("retention %1").arg(limit);
        return 0;
    }
    void loadFromDisk(const BuildTarget&) override { calls << "recents.loadFromDisk"; }
    QList<RecentCaptureEntry> entries() const override { return {}; }
    void pruneMissing() override {}
};

class FakeCoordinator final : public CaptureCoordinating {
public:
    bool countdown = false;
    // Presentation snapshots are wired in start(): the controller must be handed over first.
    void start() override { calls << (presentation ? "coordinator.start" : "coordinator.start unpresented"); }
    void captureRegion(double delay) override { calls << QStringLiteral("captureRegion %1").arg(delay); }
    void captureText(double) override { calls << "captureText"; }
    void translateRegion(double) override { calls << "translateRegion"; }
    void captureScrolling(double) override { calls << "captureScrolling"; }
    void toggleRecording() override { calls << "toggleRecording"; }
    void toggleRecordingPause() override { calls << "toggleRecordingPause"; }
    void toggleAudioRecording() override { calls << "toggleAudioRecording"; }
    void toggleAudioRecordingPause() override { calls << "toggleAudioRecordingPause"; }
    bool cancelDelayedCapture() override { return std::exchange(countdown, false); }
    void captureRegionAfterDelay(std::optional<int>) override {
        countdown = true;
        calls << "captureRegionAfterDelay";
    }
    void captureFullScreen(double) override {}
    void recordFullScreen() override {}
    bool isRecording() const override { return false; }
    bool isRecordingPaused() const override { return false; }
    bool isAudioRecordingActive() const override { return false; }
    bool isAudioRecordingPaused() const override { return false; }
    void pin(const QList<StickerPayload>& payloads) override {
        calls << QStringLiteral("pin %1").arg(payloads.size());
    }
    void annotate(const QImage& image, double scale, bool translating, bool fresh) override {
        calls << QStringLiteral("annotate %1x%2 %3 %4 %5")
                     .arg(image.width())
                     .arg(image.height())
                     .arg(scale)
                     .arg(translating)
                     .arg(fresh);
    }
    void annotateClipboardImage() override {}
    void pinClipboard() override { calls << "pinClipboard"; }
    void toggleAllStickers() override {}
    int stickerCount() const override { return 0; }
    int hiddenStickerCount() const override { return 0; }
};

class FakeStatusItem final : public StatusItemControlling {
public:
    void setupStatusItem() override { calls << "statusItem.setup"; }
    void rebuildStatusMenu() override { calls << "statusMenu.rebuild"; }
    void updateStatusItemRecordingAppearance() override { calls << "statusItem.recordingAppearance"; }
    void showRecordingTitle(double) override {}
};

class FakeOnboarding final : public OnboardingPresenting {
public:
    void show(std::function<void()>) override { calls << "onboarding.show"; }
    void applyAppearance(AppearanceMode mode) override {
        calls << "onboarding.appearance " + toRawValue(mode);
    }
};

class FakeLibrary final : public CaptureLibraryPresenting {
public:
    bool hasWindow() const override { return true; }
    void applyAppearance(AppearanceMode mode) override { calls << "library.appearance " + toRawValue(mode); }
    void show(std::function<void(const QUrl&)>, std::function<void(const QUrl&)>) override {}
};

class FakePresentation final : public PresentationControlling {
public:
    std::optional<QString> exitName;
    std::optional<ModifierFlags> drawModifier;
    bool isActive() const override { return false; }
    void start(std::optional<bool>) override { calls << "presentation.start"; }
    void stop() override {}
    void toggleAnnotate() override { calls << "presentation.toggleAnnotate"; }
    void setExitHotkeyName(const std::optional<QString>& name) override { exitName = name; }
    void setDrawModifier(const std::optional<ModifierFlags>& modifier) override { drawModifier = modifier; }
    void settingsDidChange() override { calls << "presentation.settingsDidChange"; }
    void setScope(PresentationScope) override {}
    void setBackdrop(LiveAnnotationBackdrop) override {}
};

// Notes the first registration of each round of hot keys.
class NotingRegistrar final : public HotkeyRegistrar {
public:
    FakeHotkeyRegistrar inner;
    bool installPressHandler(PressHandler handler) override {
        return inner.installPressHandler(std::move(handler));
    }
    bool hasPressHandler() const override { return inner.hasPressHandler(); }
    Result registerHotKey(quint32 keyCode, quint32 mask, HotkeyIdentifier identifier) override {
        if (calls.isEmpty() || calls.last() != "hotkeys")
            calls << "hotkeys";
        return inner.registerHotKey(keyCode, mask, identifier);
    }
    void unregisterHotKey(quint64 reference) override { inner.unregisterHotKey(reference); }
};

FakePresentation* presentation = nullptr;
FakeCoordinator* coordinator = nullptr;

// The live settings the composition root would hand the delegate.
LiveAppSettings& liveSettings() {
    static LiveAppSettings live{AppSettings::defaultSettings()};
    return live;
}

// The delegate's own string table: it applies the chosen language there, not elsewhere.
LocalizationManager& localization() {
    static LocalizationManager manager;
    return manager;
}

LaunchFeatures fakeFeatures() {
    LaunchFeatures features;
    features.makeRecents = [] { return std::make_unique<FakeRecents>(); };
    features.makeCoordinator = [](CaptureRecents&, CaptureHost&, std::function<AppSettings()>) {
        auto made = std::make_unique<FakeCoordinator>();
        coordinator = made.get();
        return made;
    };
    features.makeStatusItem = [](StatusMenuHost&) { return std::make_unique<FakeStatusItem>(); };
    features.makeOnboarding = [] { return std::make_unique<FakeOnboarding>(); };
    features.makeLibrary = [] {
        calls << "library.made";
        return std::make_unique<FakeLibrary>();
    };
    features.makeSettingsWindow = [](std::function<void()>, PresentationControlling& presentation) {
        return FeatureControllers::standardSettingsWindow({}, presentation);
    };
    features.makePresentation = [] {
        auto made = std::make_unique<FakePresentation>();
        presentation = made.get();
        return made;
    };
    features.startCaptureWarmer = [] { calls << "warmer.start"; };
    features.liveSettings = &liveSettings();
    features.localization = &localization();
    return features;
}

QByteArray pngOf(QSize size) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

quint32 crc32Of(const QByteArray& bytes) {
    quint32 crc = 0xffffffff;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320 & (0u - (crc & 1)));
    }
    return ~crc;
}

// A valid small PNG whose header claims a picture of the given size: decoding it would
// need far more memory than Qt allows an image.
QByteArray pngClaiming(quint32 width, quint32 height) {
    QByteArray png = pngOf(QSize(2, 2));
    // The header chunk follows the 8-byte signature: length, "IHDR", width, height, ..., CRC.
    qToBigEndian(width, png.data() + 16);
    qToBigEndian(height, png.data() + 20);
    qToBigEndian(crc32Of(png.mid(12, 17)), png.data() + 29);
    return png;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class TestAppDelegate : public QObject {
    Q_OBJECT
    std::unique_ptr<ScopedPreferencesStore> defaults;
    std::unique_ptr<QTemporaryDir> logs;
    NotingRegistrar* registrar = nullptr;
    FakeLoginItem* loginItem = nullptr;
    // Time moves only when a test advances it.
    ManualScheduler* scheduler = nullptr;
    std::unique_ptr<ScopedBackend<HotkeyRegistrar, NotingRegistrar>> registrarInstalled;
    std::unique_ptr<ScopedBackend<LoginItem, FakeLoginItem>> loginItemInstalled;
    std::unique_ptr<ScopedBackend<Scheduler, ManualScheduler>> schedulerInstalled;
    std::unique_ptr<ScopedBackend<RunningApplications, FakeRunningApplications>> applicationsInstalled;
    // A desktop with a tray: without one the launch would greet.
    std::unique_ptr<ScopedBackend<StatusTray, FakeStatusTray>> trayInstalled;

    QString launchLog() const {
        QFile file(LaunchDiagnostics::logURL());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private slots:
    void init() {
        calls.clear();
        BuildTarget::overrideCurrentForTesting(BuildTarget::brenzaDirect);
        defaults = std::make_unique<ScopedPreferencesStore>();
        logs = std::make_unique<QTemporaryDir>();
        LaunchDiagnostics::resetForTesting(logs->path());
        LaunchDiagnostics::begin(); // opens the log the delegate writes its stages to
        registrarInstalled = std::make_unique<ScopedBackend<HotkeyRegistrar, NotingRegistrar>>();
        registrar = registrarInstalled->get();
        loginItemInstalled = std::make_unique<ScopedBackend<LoginItem, FakeLoginItem>>();
        loginItem = loginItemInstalled->get();
        schedulerInstalled = std::make_unique<ScopedBackend<Scheduler, ManualScheduler>>();
        scheduler = schedulerInstalled->get();
        applicationsInstalled =
            std::make_unique<ScopedBackend<RunningApplications, FakeRunningApplications>>();
        trayInstalled = std::make_unique<ScopedBackend<StatusTray, FakeStatusTray>>();
    }
    void cleanup() {
        trayInstalled.reset();
        applicationsInstalled.reset();
        schedulerInstalled.reset();
        loginItemInstalled.reset();
        registrarInstalled.reset();
        scheduler = nullptr;
        registrar = nullptr;
        loginItem = nullptr;
        defaults.reset();
        BuildTarget::overrideCurrentForTesting(std::nullopt);
    }

    void quitEndsTheProgramThoughAWindowHidesInsteadOfClosing() {
        BrenzaAppDelegate delegate(Platform::services(), fakeFeatures());
        // As the library, Settings and the welcome guide do.
        class HidingWindow final : public QWidget {
        protected:
            void closeEvent(QCloseEvent* event) override {
                event->ignore();
                hide();
            }
        };
        HidingWindow library, settings;
        library.show();
        settings.show();
        QTimer::singleShot(0, &delegate, [&delegate] { delegate.quit(); });
        // Not ended within the wait: the run returns 1.
        QTimer::singleShot(5000, &delegate, [] { QCoreApplication::exit(1); });
        QCOMPARE(QCoreApplication::exec(), 0);
    }

    void launchRunsItsStepsInOrder() {
        BrenzaAppDelegate delegate(Platform::services(), fakeFeatures());
        QVERIFY(!delegate.coordinator());
        QVERIFY(!delegate.hasLibrary());
        delegate.finishLaunching();
        QCOMPARE(calls,
                 (QStringList{"coordinator.start", "statusItem.setup", "hotkeys",
                              "presentation.settingsDidChange", "recents.loadFromDisk", "onboarding.show"}));
        QVERIFY(delegate.coordinator());
        QVERIFY(delegate.hotkeys().hotKey(HotkeyAction::screenshot));
        QVERIFY(delegate.hotkeys().hotKey(HotkeyAction::recording));
        QVERIFY(delegate.hotkeys().hotKey(HotkeyAction::translateRegion));
        QVERIFY(delegate.hotkeyConflicts().isEmpty());
        const QString log = launchLog();
        QVERIFY(log.indexOf("stage: brenza: finishing launch") <
                log.indexOf("stage: brenza: launch complete"));
        // The warm-up comes a second later, not during the launch.
        QVERIFY(!calls.contains("warmer.start"));
        scheduler->advance(0.99);
        QVERIFY(!calls.contains("warmer.start"));
        scheduler->advance(0.02);
        QCOMPARE(calls.count("warmer.start"), 1);
    }

    void completedOnboardingIsNotShownAgain() {
        (*defaults)->setBool(BrenzaAppDelegate::onboardingCompletedKey, true);
        BrenzaAppDelegate delegate(Platform::services(), fakeFeatures());
        delegate.finishLaunching();
        QVERIFY(!calls.contains("onboarding.show"));
        delegate.showOnboarding();
        QVERIFY(calls.contains("onboarding.show"));
    }

    void settingsChangeAppliesInOrder() {
        BrenzaAppDelegate delegate(Platform::services(), fakeFeatures());
        delegate.finishLaunching();
        calls.clear();
        auto token = liveSettings().observe([](const AppSettings&) { calls << "live"; });
        QObject context;
        connect(&localization(), &LocalizationManager::languageChanged, &context,
                [] { calls << "language"; });
        // An entry an installed copy registered; switching the setting off removes it.
        loginItem->currentStatus = LoginItem::Status::enabled;
        loginItem->calls.clear();
        AppSettings changed = delegate.settingsStore().load();
        changed.appearanceMode = AppearanceMode::dark;
        changed.launchAtLogin = false;
        delegate.settingsDidChange(changed);
        QCOMPARE(calls, (QStringList{"live", "library.made", "library.appearance dark",
                                     "onboarding.appearance dark", "language", "hotkeys",
                                     "presentation.settingsDidChange", "statusMenu.rebuild"}));
        QCOMPARE(loginItem->calls, QStringList{"unregister"});
    }

    void conflictsAreCollectedAndLogged() {
        registrar->inner.takenByOthers.insert({19, 0x300});
        registrar->inner.takenByOthers.insert({8, 0x1100});
        AppSettings settings = AppSettings::defaultSettings();
        settings.captureTextHotkey = GlobalHotkeyBinding{8, 0x1100};
        // Shift alone makes no hot key and no conflict.
        settings.scrollCaptureHotkey = GlobalHotkeyBinding{1, 0x200};
        // The same combination twice: the later action in registration order loses.
        settings.presentationHotkey = GlobalHotkeyBinding{19, 0xA00};
        BrenzaAppDelegate delegate(Platform::services(), fakeFeatures());
        delegate.registerHotKeys(settings);
        QCOMPARE(delegate.hotkeyConflicts(),
                 (QSet<HotkeyAction>{HotkeyAction::screenshot, HotkeyAction::captureText,
                                     HotkeyAction::presentation}));
        QVERIFY(!delegate.hotkeys().hotKey(HotkeyAction::scrollCapture));
        QVERIFY(delegate.hotkeys().hotKey(HotkeyAction::translateRegion));
        QVERIFY(launchLog().contains("[hotkey] taken by another app: captureText,presentation,screenshot"));
        QCOMPARE(presentation->exitName, std::nullopt);
        QCOMPARE(presentation->drawModifier, ModifierFlags::control());

        // Freed combinations register at the next round and the conflicts clear.
        registrar->inner.takenByOthers.clear();
        settings.presentationHotkey = GlobalHotkeyBinding{35, 0x1000};
        delegate.registerHotKeys(settings);
        QVERIFY(delegate.hotkeyConflicts().isEmpty());
        QCOMPARE(presentation->exitName, QStringLiteral("Super+P"));
    }

    void hotKeysRunTheirActions() {
        AppSettings settings = AppSettings::defaultSettings();
        settings.delayedScreenshotHotkey = GlobalHotkeyBinding{20, 0x300};
        settings.presentationHotkey = GlobalHotkeyBinding{35, 0x1000};
        BrenzaAppDelegate delegate(Platform::services(), fakeFeatures());
        delegate.finishLaunching();
        calls.clear();
        QVERIFY(registrar->inner.press(19, 0x300));
        QVERIFY(registrar->inner.press(19, 0x1200));
        QCOMPARE(calls, (QStringList{"captureRegion 0", "toggleRecording"}));
        calls.clear();
        delegate.registerHotKeys(settings);
        calls.clear();
        // Re-registered keys still fire once; a second delayed press cancels the countdown.
        registrar->inner.press(19, 0x300);
        registrar->inner.press(20, 0x300);
        registrar->inner.press(20, 0x300);
        registrar->inner.press(35, 0x1000);
        QCOMPARE(calls, (QStringList{"captureRegion 0", "captureRegionAfterDelay", "presentation.start"}));
    }

    // What the scrolling capture is handed: Return, keypad Enter and Escape with every
    // modifier, taken system-wide while the token lives, and let go with it.
    void captureKeysAreHeldWithEveryModifierWhileTheTokenLives() {
        LaunchFeatures features = fakeFeatures();
        LaunchFeatures::CaptureKeyHold hold;
        features.attachCaptureKeys = [&hold](LaunchFeatures::CaptureKeyHold given) {
            hold = std::move(given);
        };
        auto delegate = std::make_unique<BrenzaAppDelegate>(Platform::services(), std::move(features));
        delegate->finishLaunching();
        QVERIFY(hold);
        const qsizetype hotKeys = registrar->inner.registrations().size();
        QList<quint32> pressed;
        auto token = hold([&pressed](quint32 keyCode) { pressed << keyCode; });
        QVERIFY(token);
        QCOMPARE(registrar->inner.registrations().size(), hotKeys + 3 * 16);
        QVERIFY(registrar->inner.press(36, 0));
        QVERIFY(registrar->inner.press(76, 0x200));
        QVERIFY(registrar->inner.press(53, 0x100 | 0x200 | 0x800 | 0x1000));
        QCOMPARE(pressed, (QList<quint32>{36, 76, 53}));
        token.reset();
        QCOMPARE(registrar->inner.registrations().size(), hotKeys);
        QVERIFY(!registrar->inner.press(36, 0));
        // A token that outlives the delegate lets nothing go twice.
        token = hold([](quint32) {});
        QVERIFY(token);
        delegate.reset();
        QVERIFY(!hold);
        token.reset();
    }

    void storeBuildsHaveNoDrawModifier() {
        BuildTarget::overrideCurrentForTesting(BuildTarget::brenzaAppStore);
        BrenzaAppDelegate delegate(Platform::services(), fakeFeatures());
        presentation->drawModifier = ModifierFlags::command();
        delegate.registerHotKeys(AppSettings::defaultSettings());
        QCOMPARE(presentation->drawModifier, std::nullopt);
    }

    void prepareForCaptureWaitsOnlyWhenAsked() {
        BrenzaAppDelegate delegate(Platform::services(), fakeFeatures());
        bool ran = false;
        delegate.prepareForCapture(0, [&] { ran = true; });
        QVERIFY(ran);
        ran = false;
        delegate.prepareForCapture(0.2, [&] { ran = true; });
        QVERIFY(!ran);
        scheduler->advance(0.19);
        QVERIFY(!ran);
        scheduler->advance(0.02);
        QVERIFY(ran);
        // The wait is the coordinator's delay on the scheduler, not a timer of the
        // delegate's: it runs out even when the delegate has gone, and the capture's own
        // callbacks decide what still happens.
        ran = false;
        {
            BrenzaAppDelegate gone(Platform::services(), fakeFeatures());
            gone.prepareForCapture(0.2, [&] { ran = true; });
        }
        QCOMPARE(scheduler->pendingCount(), 1);
        scheduler->advance(1);
        QVERIFY(ran);
        QVERIFY(!BrenzaAppDelegate::applicationShouldTerminateAfterLastWindowClosed());
    }

    // The program's own features make the real coordinator, holding the delegate as host.
    void standardFeaturesMakeTheRealCoordinator() {
        BrenzaAppDelegate delegate(Platform::services(), fakeFeatures());
        FeatureControllers controllers(Platform::services(), LocalizationManager::shared());
        auto made = controllers.launchFeatures().makeCoordinator(
            delegate.recents(), delegate, [] { return AppSettings::defaultSettings(); });
        QVERIFY(dynamic_cast<CaptureCoordinator*>(made.get()));
    }

    // With no presentation running, the settings' scope and backdrop are only stored.
    void standardPresentationStoresScopeAndBackdrop() {
        PreferencesStore& defaults = Platform::preferencesStore();
        CaptureChromeRegistry chrome;
        NotificationCenter notifications;
        auto presentation =
            FeatureControllers::standardPresentation(Platform::services(), chrome, notifications);
        presentation->setScope(PresentationScope::allScreens);
        presentation->setBackdrop(LiveAnnotationBackdrop::whiteboard);
        QCOMPARE(defaults.stringForKey("presentation.scope"), QStringLiteral("allScreens"));
        QCOMPARE(defaults.stringForKey("presentation.backdrop"), QStringLiteral("whiteboard"));
        QVERIFY(!presentation->isActive());
        defaults.removeObject("presentation.scope");
        defaults.removeObject("presentation.backdrop");
    }

    // Library files open in the editor at scale 1 as no fresh capture, or as stickers;
    // what gives the editor no picture, or one too large to decode, beeps. A sticker shows
    // any file that exists (a file card where there is no picture); a missing one beeps.
    void libraryFiles() {
        ScopedBackend<SystemSound, FakeSystemSound> sound;
        QTemporaryDir folder;
        BrenzaAppDelegate delegate(Platform::services(), fakeFeatures());
        delegate.finishLaunching();
        calls.clear();
        const QString picture = folder.filePath("picture.png");
        writeFile(picture, pngOf(QSize(7, 5)));
        delegate.annotateFileAt(QUrl::fromLocalFile(picture));
        delegate.pinFileAt(QUrl::fromLocalFile(picture));
        QCOMPARE(calls, (QStringList{"annotate 7x5 1 0 0", "pin 1"}));

        const QString text = folder.filePath("notes.png");
        writeFile(text, "just words");
        const QString huge = folder.filePath("huge.png");
        writeFile(huge, pngClaiming(40000, 40000));
        QVERIFY(QImage(huge).isNull());
        calls.clear();
        delegate.annotateFileAt(QUrl::fromLocalFile(text));
        delegate.annotateFileAt(QUrl::fromLocalFile(huge));
        delegate.annotateFileAt(QUrl::fromLocalFile(folder.filePath("missing.png")));
        delegate.pinFileAt(QUrl::fromLocalFile(folder.filePath("missing.png")));
        QCOMPARE(sound->beeps, 4);
        QVERIFY(calls.isEmpty());
        delegate.pinFileAt(QUrl::fromLocalFile(text));
        QCOMPARE(calls, QStringList{"pin 1"});
        QCOMPARE(sound->beeps, 4);
    }

    void pinFromClipboard() {
        ScopedBackend<SystemSound, FakeSystemSound> sound;
        ScopedBackend<Clipboard, FakeClipboard> clipboard;
        BrenzaAppDelegate delegate(Platform::services(), fakeFeatures());
        delegate.finishLaunching();
        calls.clear();
        StatusMenuEntry pin;
        pin.command = StatusMenuCommand::pinFromClipboard;
        delegate.performMenuCommand(pin);
        QCOMPARE(calls, QStringList{"pinClipboard"});
        QCOMPARE(sound->beeps, 0);
    }

    // Reveal shows the product folder under Pictures, whatever save folder is chosen.
    void revealIgnoresACustomSaveFolder() {
        ScopedBackend<DesktopFiles, RecordingDesktopFiles> files;
        QTemporaryDir custom;
        QVERIFY(CaptureSaveFolder::captures().setFolder(custom.path(), **defaults));
        BrenzaAppDelegate delegate(Platform::services(), fakeFeatures());
        StatusMenuEntry reveal;
        reveal.command = StatusMenuCommand::revealCaptureFolder;
        delegate.performMenuCommand(reveal);
        QCOMPARE(files->opened.size(), qsizetype(1));
        QCOMPARE(files->opened.first().toLocalFile(),
                 CaptureOutputPolicy::picturesFolder(BuildTarget::current()));
        QVERIFY(files->opened.first().toLocalFile().endsWith(QLatin1String("/Brenza")));
    }
};

QTEST_MAIN(TestAppDelegate)
#include "tst_app_delegate.moc"
