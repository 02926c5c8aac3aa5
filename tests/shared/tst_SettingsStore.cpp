#include "core/cliphistory/CategorySeeding.h"
#include "platform/fake/InMemoryPreferencesStore.h"
#include "platform/linux/FilePreferencesStore.h"
#include "shared/settings/SettingsStore.h"
#include "support/ScopedOverrides.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// A value in which every field differs from its default.
AppSettings everyFieldChanged() {
    AppSettings s = AppSettings::defaultSettings();
    s.launchAtLogin = false;
    s.showPanelAtStartup = false;
    s.playSoundOnCopy = true;
    s.panelDisplayMode = PanelDisplayMode::topBar;
    s.barHeight = 400;
    s.openWindowPosition = OpenWindowPosition::lastPosition;
    s.windowOriginX = 12.5;
    s.windowOriginY = -40;
    s.returnToTopAfterPaste = false;
    s.historyLimit = 500;
    s.retentionDays = 30;
    s.paused = true;
    s.pausedUntil = 1.7e9;
    s.appearanceMode = AppearanceMode::dark;
    s.accentColor = AccentColor::indigo;
    s.appLanguage = AppLanguage::zhHant;
    s.windowWidth = 5000;
    s.windowHeight = 1;
    s.listWidth = 250;
    s.openPanelHotkey = GlobalHotkeyBinding{1, 0x800};
    s.pinFirstItemHotkey = std::nullopt;
    s.screenshotHotkey = GlobalHotkeyBinding{20, 0x1100};
    s.captureTextHotkey = GlobalHotkeyBinding{21, 0x100};
    s.scrollCaptureHotkey = GlobalHotkeyBinding{22, 0x900};
    s.delayedScreenshotHotkey = GlobalHotkeyBinding{23, 0x1000};
    s.screenshotDelaySeconds = 9;
    s.captureCardEnabled = false;
    s.captureCardCorner = CaptureCardCorner::topLeft;
    s.captureCardDismissSeconds = 0;
    s.captureLibraryLimit = 25;
    s.captureHandledBySiblingApp = true;
    s.screenshotElementSnap = false;
    s.scrollCaptureAutoScroll = true;
    s.recordingHotkey = std::nullopt;
    s.recordingFPS = 60;
    s.recordingGIFFPS = 15;
    s.recordingScale = 1;
    s.recordingShowsCursor = false;
    s.recordingCountdown = 0;
    s.recordingCaptureSystemAudio = true;
    s.recordingCaptureMic = true;
    s.recordingCameraEnabled = true;
    s.recordingCameraDeviceID = "camera-1";
    s.recordingCameraSize = 144;
    s.recordingCameraShape = RecordingCameraShape::classic;
    s.recordingCameraMirrored = true;
    s.recordingCameraBackground = RecordingCameraBackground::remove;
    s.recordingCameraQuality = RecordingCameraQuality::hd1080;
    s.recordingPauseHotkey = GlobalHotkeyBinding{35, 0x1200};
    s.audioRecordingHotkey = GlobalHotkeyBinding{0, 0x100};
    s.audioRecordingPauseHotkey = GlobalHotkeyBinding{4294967295u, 0xFFFFFFFFu};
    s.audioRecordingInputDeviceID = "mic-2";
    s.audioRecordingMaxMinutes = 45;
    s.audioRecordingQuality = AudioRecordingQuality::high;
    s.audioRecordingCapturesSystemAudio = true;
    s.annotationDrawModifier = DoubleTapModifier::option;
    s.presentationHotkey = GlobalHotkeyBinding{5, 0x100};
    s.presentationAnnotateHotkey = GlobalHotkeyBinding{6, 0x100};
    s.translateRegionHotkey = std::nullopt;
    s.autoTranslateClipboard = true;
    s.autoTranslateAllowsCloud = true;
    s.presentationDrawModifier = DoubleTapModifier::command;
    s.doubleTapModifier = DoubleTapModifier::command;
    s.pinFirstItemDoubleTapModifier = DoubleTapModifier::option;
    s.textSnippetExpansionEnabled = false;
    s.textExpansionPrefix = "::";
    s.textExpansionCaseSensitive = true;
    s.blockedApps = {{"com.example.one", QString("One")}, {"com.example.two", std::nullopt}};
    s.captureMode = CaptureConfig::Mode::whitelist;
    s.categories = CategorySeeding::resolve(FilterCategory::builtinDefaults().mid(0, 5));
    s.previewVisible = false;
    s.resetSearchOnPanelHide = false;
    s.syncEnabled = true;
    s.syncImageAssetLimitMB = 1;
    s.syncAssetPrefetchMB = 2;
    s.syncFileContentMB = 3;
    return s;
}

} // namespace

class TestSettingsStore : public QObject {
    Q_OBJECT
private slots:
    void freshStoreLoadsDefaults();
    void saveThenLoadRoundTrips();
    void saveThenLoadAdjustments();
    void barHeight_data();
    void barHeight();
    void illTypedValuesFallBack();
    void hotkeyRules();
    void windowOriginWrittenOnlyInPairs();
    void categoriesInjectedOnce();
    void corruptDefaultsFileLoadsDefaultsAndIsKept();
};

void TestSettingsStore::freshStoreLoadsDefaults() {
    InMemoryPreferencesStore defaults;
    SettingsStore store(defaults);
    AppSettings loaded = store.load();
    QCOMPARE(loaded.captureCardDismissSeconds, 6);
    AppSettings expected = AppSettings::defaultSettings();
    expected.captureCardDismissSeconds = 6;
    expected.categories = CategorySeeding::injectingNewBuiltins(CategorySeeding::resolve(std::nullopt));
    QCOMPARE(loaded, expected);
    QCOMPARE(FilterCategoryCoding::decodeList(*defaults.dataForKey("filterCategories")), expected.categories);
    QCOMPARE(defaults.boolForKey("categoriesSeededLinkColor"), true);
    // Registration never writes stored values.
    QCOMPARE(defaults.storedKeys(), QStringList({"categoriesSeededLinkColor", "filterCategories"}));
}

void TestSettingsStore::saveThenLoadRoundTrips() {
    InMemoryPreferencesStore defaults;
    SettingsStore store(defaults);
    store.load(); // the one-time injection of newer built-in categories happens here
    const AppSettings saved = everyFieldChanged();
    store.save(saved);
    QCOMPARE(store.load(), saved);
    // And through a real file, as a new process would read it.
    QTemporaryDir dir;
    {
        FilePreferencesStore file(dir.filePath("defaults.json"));
        SettingsStore(file).load();
        SettingsStore(file).save(saved);
    }
    FilePreferencesStore reopened(dir.filePath("defaults.json"));
    QCOMPARE(SettingsStore(reopened).load(), saved);
}

void TestSettingsStore::saveThenLoadAdjustments() {
    InMemoryPreferencesStore defaults;
    SettingsStore store(defaults);
    AppSettings s = everyFieldChanged();
    s.ocrEnabled = false;
    s.textExpansionDirectTextLimit = 7;
    s.barHeight = 9000;
    s.textExpansionPrefix = "";
    s.recordingCameraSize = 30;
    s.captureTextHotkey = GlobalHotkeyBinding{21, 0x200};
    s.scrollCaptureHotkey = GlobalHotkeyBinding{22, 0x200};
    store.save(s);
    AppSettings loaded = store.load();
    QCOMPARE(loaded.ocrEnabled, true);
    QCOMPARE(loaded.textExpansionDirectTextLimit, 512);
    QCOMPARE(loaded.barHeight, 560.0);
    QCOMPARE(loaded.textExpansionPrefix, ";");
    QCOMPARE(loaded.recordingCameraSize, 72);
    QCOMPARE(loaded.captureTextHotkey, std::nullopt);
    QCOMPARE(loaded.scrollCaptureHotkey, std::nullopt);
    s.recordingCameraSize = -4;
    store.save(s);
    QCOMPARE(store.load().recordingCameraSize, 0);
}

void TestSettingsStore::barHeight_data() {
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<double>("loaded");
    QTest::newRow("-5") << QVariant(-5.0) << 340.0;
    QTest::newRow("0") << QVariant(0.0) << 340.0;
    QTest::newRow("1000") << QVariant(1000.0) << 560.0;
    QTest::newRow("100") << QVariant(100.0) << 240.0;
    QTest::newRow("300") << QVariant(300.0) << 300.0;
    QTest::newRow("nan") << QVariant(std::nan("")) << 340.0;
    QTest::newRow("text") << QVariant(QString("400")) << 340.0;
}

void TestSettingsStore::barHeight() {
    QFETCH(QVariant, stored);
    QFETCH(double, loaded);
    InMemoryPreferencesStore defaults;
    defaults.setObject("barHeight", stored);
    QCOMPARE(SettingsStore(defaults).load().barHeight, loaded);
}

void TestSettingsStore::illTypedValuesFallBack() {
    InMemoryPreferencesStore defaults;
    SettingsStore store(defaults);
    defaults.setString("captureCardDismissSeconds", "7");
    defaults.setString("screenshotDelaySeconds", "3");
    defaults.setInteger("captureCardEnabled", 0);
    defaults.setString("recordingCameraQuality", "HD1080");
    defaults.setString("appearanceMode", "Dark");
    defaults.setString("appLanguage", "pt");
    defaults.setString("captureMode", "WHITELIST");
    defaults.setString("textExpansionPrefix", "");
    defaults.setInteger("recordingCameraSize", 5);
    defaults.setData("blockedApps", "not json");
    defaults.setData("filterCategories", "{ invalid");
    AppSettings loaded = store.load();
    QCOMPARE(loaded.captureCardDismissSeconds, 6);
    QCOMPARE(loaded.screenshotDelaySeconds, 5);
    QCOMPARE(loaded.captureCardEnabled, true);
    QCOMPARE(loaded.recordingCameraQuality, RecordingCameraQuality::hd720);
    QCOMPARE(loaded.appearanceMode, AppearanceMode::system);
    QCOMPARE(loaded.appLanguage, AppLanguage::system);
    QCOMPARE(loaded.captureMode, CaptureConfig::Mode::blacklist);
    QCOMPARE(loaded.textExpansionPrefix, ";");
    QCOMPARE(loaded.recordingCameraSize, 72);
    QVERIFY(loaded.blockedApps.isEmpty());
    QCOMPARE(loaded.categories, CategorySeeding::injectingNewBuiltins(FilterCategory::builtinDefaults()));
    defaults.setInteger("captureCardDismissSeconds", 0);
    QCOMPARE(store.load().captureCardDismissSeconds, 0);
}

void TestSettingsStore::hotkeyRules() {
    InMemoryPreferencesStore defaults;
    SettingsStore store(defaults);
    // Disabled with a key code stored: none; removing the flag brings the binding back.
    defaults.setInteger("screenshotHotkeyKeyCode", 20);
    defaults.setInteger("screenshotHotkeyModifiers", 0x900);
    defaults.setBool("screenshotHotkeyEnabled", false);
    QCOMPARE(store.load().screenshotHotkey, std::nullopt);
    defaults.removeObject("screenshotHotkeyEnabled");
    QCOMPARE(store.load().screenshotHotkey, GlobalHotkeyBinding({20, 0x900}));
    // No key code and no flag: the fallback.
    QCOMPARE(store.load().translateRegionHotkey, GlobalHotkeyBinding({19, 0xA00}));
    QCOMPARE(store.load().captureTextHotkey, std::nullopt);
    // Shift alone is not a modifier: the fallback (none for this key).
    defaults.setInteger("captureTextHotkeyKeyCode", 8);
    defaults.setInteger("captureTextHotkeyModifiers", 0x200);
    QCOMPARE(store.load().captureTextHotkey, std::nullopt);
    // Values outside an unsigned 32-bit number: the fallback.
    defaults.setInteger("recordingHotkeyKeyCode", -1);
    QCOMPARE(store.load().recordingHotkey, GlobalHotkeyBinding({19, 0x1200}));
    defaults.setInteger("recordingHotkeyKeyCode", 3);
    defaults.setInteger("recordingHotkeyModifiers", 0x1'0000'0100LL);
    QCOMPARE(store.load().recordingHotkey, GlobalHotkeyBinding({19, 0x1200}));
    // A missing modifiers key reads as 0.
    defaults.setInteger("presentationHotkeyKeyCode", 3);
    QCOMPARE(store.load().presentationHotkey, std::nullopt);
    // Saving none writes only the flag.
    AppSettings s = store.load();
    s.screenshotHotkey = std::nullopt;
    store.save(s);
    QCOMPARE(defaults.integerForKey("screenshotHotkeyKeyCode"), 20);
    QCOMPARE(defaults.boolForKey("screenshotHotkeyEnabled"), false);
    // The clip panel's hot key keeps its historical key names.
    s.openPanelHotkey = GlobalHotkeyBinding{7, 0x100};
    store.save(s);
    QCOMPARE(defaults.integerForKey("globalHotkeyKeyCode"), 7);
    QCOMPARE(defaults.integerForKey("globalHotkeyModifiers"), 0x100);
    QCOMPARE(defaults.boolForKey("openPanelHotkeyEnabled"), true);
}

void TestSettingsStore::windowOriginWrittenOnlyInPairs() {
    InMemoryPreferencesStore defaults;
    SettingsStore store(defaults);
    AppSettings s = store.load();
    s.windowOriginX = 10;
    s.windowOriginY = 20;
    s.pausedUntil = 5;
    store.save(s);
    s.windowOriginX = std::nullopt;
    s.windowOriginY = 99;
    s.pausedUntil = std::nullopt;
    store.save(s);
    AppSettings loaded = store.load();
    QCOMPARE(loaded.windowOriginX, 10.0);
    QCOMPARE(loaded.windowOriginY, 20.0);
    QCOMPARE(loaded.pausedUntil, std::nullopt);
    QVERIFY(!defaults.storedObjectForKey("pausedUntil"));
}

void TestSettingsStore::categoriesInjectedOnce() {
    InMemoryPreferencesStore defaults;
    SettingsStore store(defaults);
    // A list stored before "link" and "color" existed gets them once.
    QList<FilterCategory> old;
    for (const FilterCategory& c : FilterCategory::builtinDefaults())
        if (c.id != "link" && c.id != "color")
            old.append(c);
    defaults.setData("filterCategories", *FilterCategoryCoding::encodeList(old));
    AppSettings loaded = store.load();
    QVERIFY(std::any_of(loaded.categories.begin(), loaded.categories.end(),
                        [](const FilterCategory& c) { return c.id == "link"; }));
    // The user deletes "link" afterwards: it stays deleted.
    loaded.categories.removeIf([](const FilterCategory& c) { return c.id == "link"; });
    store.save(loaded);
    const AppSettings again = store.load();
    QVERIFY(std::none_of(again.categories.begin(), again.categories.end(),
                         [](const FilterCategory& c) { return c.id == "link"; }));
}

void TestSettingsStore::corruptDefaultsFileLoadsDefaultsAndIsKept() {
    ScopedSystemLog log;
    QTemporaryDir dir;
    const QString path = dir.filePath("defaults.json");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("\x01\x02garbage");
    }
    FilePreferencesStore defaults(path);
    const AppSettings loaded = SettingsStore(defaults).load();
    QCOMPARE(loaded.screenshotHotkey, AppSettings::defaultSettings().screenshotHotkey);
    QCOMPARE(loaded.barHeight, 340.0);
    QFile aside(defaults.setAsidePath());
    QVERIFY(aside.open(QIODevice::ReadOnly));
    QCOMPARE(aside.readAll(), QByteArray("\x01\x02garbage"));
    QVERIFY(!log.lines().isEmpty());
}

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_SettingsStore.moc"
