#include "clipboard/ClipboardReader.h"
#include "clipboard/GeneralClipboardSource.h"
#include "platform/ClipboardTypes.h"
#include "platform/fake/FakeActiveApplications.h"
#include "platform/fake/FakeClipboard.h"
#include "shared/appearance/AppearanceChoices.h"
#include "shared/build/BuildTarget.h"
#include "shared/settings/AppSettings.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QTest>
#include <cmath>

class TestAppSettings : public QObject {
    Q_OBJECT
private slots:
    void defaults();
    void pauseRemainingComponents_data();
    void pauseRemainingComponents();
    void clamping();
    void retentionPolicy_data();
    void retentionPolicy();
    void captureConfig();
    void effectiveDoubleTapModifiers();
    void equality();
    void blockedAppEntries();
    void passwordManagersAreNotRecorded_data();
    void passwordManagersAreNotRecorded();
    void appearanceChoices();
};

void TestAppSettings::defaults() {
    const AppSettings& d = AppSettings::defaultSettings();
    QCOMPARE(d.launchAtLogin, true);
    QCOMPARE(d.barHeight, 340.0);
    QCOMPARE(d.openPanelHotkey, GlobalHotkeyBinding({9, 0x300}));
    QCOMPARE(d.pinFirstItemHotkey, GlobalHotkeyBinding({35, 0x300}));
    QCOMPARE(d.screenshotHotkey, GlobalHotkeyBinding({19, 0x300}));
    QCOMPARE(d.recordingHotkey, GlobalHotkeyBinding({19, 0x1200}));
    QCOMPARE(d.translateRegionHotkey, GlobalHotkeyBinding({19, 0xA00}));
    QCOMPARE(d.captureTextHotkey, std::nullopt);
    QCOMPARE(d.captureCardDismissSeconds, 10);
    QCOMPARE(d.screenshotDelaySeconds, 5);
    QCOMPARE(d.recordingFPS, 30);
    QCOMPARE(d.recordingGIFFPS, 10);
    QCOMPARE(d.recordingScale, 2);
    QCOMPARE(d.recordingCountdown, 3);
    QCOMPARE(d.annotationDrawModifier, DoubleTapModifier::control);
    QCOMPARE(d.doubleTapModifier, DoubleTapModifier::off);
    QCOMPARE(d.textExpansionPrefix, ";");
    QCOMPARE(d.textExpansionDirectTextLimit, 512);
    QCOMPARE(d.audioRecordingQuality, AudioRecordingQuality::standard);
    QCOMPARE(d.recordingCameraQuality, RecordingCameraQuality::hd720);
    QCOMPARE(d.syncImageAssetLimitMB, 20);
    QCOMPARE(d.syncAssetPrefetchMB, 10);
    QCOMPARE(d.categories, FilterCategory::builtinDefaults());
    QCOMPARE(d.blockedApps, DefaultAppExclusions::entries());
}

void TestAppSettings::pauseRemainingComponents_data() {
    QTest::addColumn<double>("seconds");
    QTest::addColumn<qint64>("hours");
    QTest::addColumn<qint64>("minutes");
    QTest::newRow("zero") << 0.0 << qint64(0) << qint64(1);
    QTest::newRow("negative") << -30.0 << qint64(0) << qint64(1);
    QTest::newRow("nan") << std::nan("") << qint64(0) << qint64(1);
    QTest::newRow("61 s") << 61.0 << qint64(0) << qint64(2);
    QTest::newRow("3600 s") << 3600.0 << qint64(1) << qint64(0);
    QTest::newRow("3601 s") << 3601.0 << qint64(1) << qint64(1);
    constexpr qint64 maxMinutes = std::numeric_limits<qint64>::max();
    QTest::newRow("infinity") << double(INFINITY) << maxMinutes / 60 << maxMinutes % 60;
    QTest::newRow("too large") << 1e300 << maxMinutes / 60 << maxMinutes % 60;
}

void TestAppSettings::pauseRemainingComponents() {
    QFETCH(double, seconds);
    QFETCH(qint64, hours);
    QFETCH(qint64, minutes);
    QCOMPARE(AppSettings::pauseRemainingComponents(seconds), std::make_pair(hours, minutes));
}

void TestAppSettings::clamping() {
    QCOMPARE(AppSettings::clampedBarHeight(100), 240.0);
    QCOMPARE(AppSettings::clampedBarHeight(900), 560.0);
    QCOMPARE(AppSettings::clampedBarHeight(300), 300.0);
    QCOMPARE(AppSettings::clampedWindowSize(5000, 10), std::make_pair(1280.0, 300.0));
    QCOMPARE(AppSettings::clampedWindowSize(10, 5000), std::make_pair(200.0, 900.0));
}

void TestAppSettings::retentionPolicy_data() {
    QTest::addColumn<qint64>("historyLimit");
    QTest::addColumn<qint64>("retentionDays");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("age");
    using C = RetentionPolicy::Count;
    using A = RetentionPolicy::Age;
    QTest::newRow("100/7") << qint64(100) << qint64(7) << int(C::n100) << int(A::d7);
    QTest::newRow("500/30") << qint64(500) << qint64(30) << int(C::n500) << int(A::d30);
    QTest::newRow("2000/90") << qint64(2000) << qint64(90) << int(C::n2000) << int(A::d90);
    QTest::newRow("1000/1") << qint64(1000) << qint64(1) << int(C::unlimited) << int(A::forever);
    QTest::newRow("0/0") << qint64(0) << qint64(0) << int(C::unlimited) << int(A::forever);
}

void TestAppSettings::retentionPolicy() {
    QFETCH(qint64, historyLimit);
    QFETCH(qint64, retentionDays);
    QFETCH(int, count);
    QFETCH(int, age);
    AppSettings s;
    s.historyLimit = historyLimit;
    s.retentionDays = retentionDays;
    const RetentionPolicy policy = s.retentionPolicy();
    QCOMPARE(int(policy.count), count);
    QCOMPARE(int(policy.age), age);
    QCOMPARE(policy.attachmentByteCap, 1073741824);
}

void TestAppSettings::captureConfig() {
    AppSettings s;
    s.blockedApps = {{"a.one", std::nullopt}, {"b.two", QString("Two")}};
    s.captureMode = CaptureConfig::Mode::whitelist;
    s.paused = true;
    CaptureConfig config = s.captureConfig();
    QVERIFY(config.blacklist.isEmpty());
    QCOMPARE(config.whitelist, QSet<QString>({"a.one", "b.two"}));
    QCOMPARE(config.isPaused, true);
    QCOMPARE(config.activeInterval, 0.2);
    QCOMPARE(config.idleInterval, 1.0);
    QCOMPARE(config.idleAfter, 20.0);
    s.captureMode = CaptureConfig::Mode::blacklist;
    config = s.captureConfig();
    QCOMPARE(config.blacklist.size(), 2);
    QVERIFY(config.whitelist.isEmpty());
}

void TestAppSettings::effectiveDoubleTapModifiers() {
    AppSettings s;
    s.doubleTapModifier = DoubleTapModifier::option;
    s.pinFirstItemDoubleTapModifier = DoubleTapModifier::command;
    QCOMPARE(s.effectiveDoubleTapModifier(), DoubleTapModifier::option);
    BuildTarget::overrideCurrentForTesting(BuildTarget::tovraAppStore);
    QCOMPARE(s.effectiveDoubleTapModifier(), DoubleTapModifier::off);
    QCOMPARE(s.effectivePinFirstItemDoubleTapModifier(), DoubleTapModifier::off);
    BuildTarget::overrideCurrentForTesting(std::nullopt);
    QCOMPARE(s.effectivePinFirstItemDoubleTapModifier(), DoubleTapModifier::command);
}

void TestAppSettings::equality() {
    AppSettings a = AppSettings::defaultSettings();
    AppSettings b = a;
    QCOMPARE(a, b);
    std::swap(b.categories[0], b.categories[1]);
    QVERIFY(a != b);
    b = a;
    b.windowOriginX = 0.0;
    QVERIFY(a != b);
}

void TestAppSettings::blockedAppEntries() {
    const BlockedAppEntry blank{"com.example.app", QString("   \n")};
    QCOMPARE(blank.displayName(), "com.example.app");
    QCOMPARE(BlockedAppEntry({"x", QString(" Name ")}).displayName(), "Name");
    QVERIFY(BlockedAppEntry({"x", std::nullopt}) != BlockedAppEntry({"x", QString("")}));
    QVERIFY(qHash(BlockedAppEntry({"x", std::nullopt})) != qHash(BlockedAppEntry({"x", QString("")})));
    const BlockedAppEntry unnamed{"com.example.app", std::nullopt};
    QCOMPARE(unnamed.toJson().keys(), QStringList({"bundleID"}));
    QCOMPARE(BlockedAppEntry::fromJson(unnamed.toJson()), unnamed);
    QCOMPARE(BlockedAppEntry::fromJson(QJsonObject{{"bundleID", "a"}, {"name", QJsonValue()}}),
             BlockedAppEntry({"a", std::nullopt}));
    QCOMPARE(BlockedAppEntry::decodeList(R"([{"bundleID":"a"},{"name":"no id"}])"), std::nullopt);
    QCOMPARE(BlockedAppEntry::decodeList(R"([{"bundleID":5}])"), std::nullopt);
    QCOMPARE(unnamed.sourceApp(), SourceApp({QString("com.example.app"), std::nullopt}));
    QCOMPARE(DefaultAppExclusions::applicationIDs(),
             QStringList({"org.keepassxc.KeePassXC", "KeePassXC", "org.gnome.seahorse.Application",
                          "Seahorse", "bitwarden", "Bitwarden", "1password", "1Password",
                          "org.kde.kwalletmanager5", "kwalletmanager5"}));
}

void TestAppSettings::passwordManagersAreNotRecorded_data() {
    QTest::addColumn<QString>("activeApp");
    QTest::addColumn<QString>("marker");
    QTest::addColumn<bool>("recorded");
    // Window classes as X11 attribution reads them from WM_CLASS.
    QTest::newRow("KeePassXC in front") << "KeePassXC" << QString() << false;
    QTest::newRow("Seahorse in front") << "Seahorse" << QString() << false;
    QTest::newRow("Bitwarden in front") << "Bitwarden" << QString() << false;
    QTest::newRow("1Password in front") << "1Password" << QString() << false;
    QTest::newRow("KDE wallet in front") << "kwalletmanager5" << QString() << false;
    QTest::newRow("marker names KeePassXC") << "Gedit"
                                            << "org.keepassxc.KeePassXC" << false;
    QTest::newRow("an editor") << "Gedit" << QString() << true;
    QTest::newRow("marker names an editor") << "KeePassXC"
                                            << "org.gnome.gedit" << false;
    QTest::newRow("case differs") << "keepassxc" << QString() << true;
}

// A copy is read the way the clipboard monitor reads it: the source from the clipboard
// and the active window, filtered by the default settings' application list.
void TestAppSettings::passwordManagersAreNotRecorded() {
    QFETCH(QString, activeApp);
    QFETCH(QString, marker);
    QFETCH(bool, recorded);
    FakeClipboard clipboard;
    FakeActiveApplications applications;
    applications.setActiveApp(ApplicationIdentity{activeApp, std::nullopt});
    GeneralClipboardSource source(clipboard, applications);
    QList<ClipboardItem::Representation> copied{{ClipboardTypes::plainText, "correct horse battery staple"}};
    if (!marker.isEmpty())
        copied.append({ClipboardTypes::source, marker.toUtf8()});
    clipboard.simulateForeignWrite({ClipboardItem(copied)});
    // Another program's content arrives through the event loop.
    QTRY_COMPARE(source.changeCount(), clipboard.changeCount());
    const CaptureConfig config = AppSettings::defaultSettings().captureConfig();
    const auto clip = ClipboardReader{}.makeClip(source.snapshot(), config, QDateTime::currentDateTimeUtc());
    QCOMPARE(clip.has_value(), recorded);
}

void TestAppSettings::appearanceChoices() {
    QCOMPARE(inkHex(*fromRawValue<AccentColor>("amber")), 0x3D2E00u);
    for (AccentColor accent : {AccentColor::graphite, AccentColor::indigo, AccentColor::blue})
        QCOMPARE(inkHex(accent), 0xFFFFFFu);
    QCOMPARE(softOpacity(AccentColor::graphite), 0.2);
    QCOMPARE(softOpacity(AccentColor::amber), 0.2);
    QCOMPARE(softOpacity(AccentColor::indigo), 0.18);
    QCOMPARE(softOpacity(AccentColor::blue), 0.18);
    QCOMPARE(lineOpacity(AccentColor::blue), 0.55);
    QCOMPARE(hex(AccentColor::blue), 0x2A99FEu);
    QCOMPARE(barEdge(PanelDisplayMode::window), BarEdge::bottom);
    QCOMPARE(barEdge(PanelDisplayMode::topBar), BarEdge::top);
    QVERIFY(!isBar(PanelDisplayMode::window));
    QVERIFY(resolvedIsDark(AppearanceMode::system, true));
    QVERIFY(!resolvedIsDark(AppearanceMode::light, true));
    QVERIFY(resolvedIsDark(AppearanceMode::dark, false));
    QCOMPARE(fromRawValue<AppearanceMode>("Dark"), std::nullopt);
    QCOMPARE(windowAppearance(AppearanceMode::system), std::nullopt);
    QCOMPARE(label(AppearanceMode::dark), "Dark");
    QCOMPARE(label(OpenWindowPosition::nearMouse), "Near Pointer");
    QCOMPARE(SystemAppearance::isDark(), false);
}

QTEST_GUILESS_MAIN(TestAppSettings)
#include "tst_AppSettings.moc"
