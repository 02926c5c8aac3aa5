// The shortcuts page: its rows and notices, one recorder at a time, resets, and
// notices and "taken" rows that follow the registration's latest result.
#include "SettingsWindowFixture.h"
#include "app/settings/BrenzaShortcutsPage.h"
#include "shared/hotkeys/HotkeyPillRecorder.h"
#include "shared/hotkeys/HotkeyRecorderGroup.h"
#include "shared/localization/Localization.h"
#include "shared/settingsui/SettingsGroup.h"
#include "shared/settingsui/SettingsHotkeyField.h"
#include "shared/settingsui/SettingsNavigator.h"
#include "shared/settingsui/SettingsRow.h"

#include <QLabel>
#include <QLayout>
#include <QTest>
#include <QToolButton>

namespace {
BrenzaShortcutsPage* openShortcuts(SettingsWindowFixture& f) {
    BrenzaSettingsRoot* root = f.show();
    root->navigator()->open({SettingsSection::shortcuts, {}, {}, {}, {}});
    return qobject_cast<BrenzaShortcutsPage*>(root->currentPage());
}
} // namespace

class TestSettingsShortcuts : public QObject {
    Q_OBJECT
private slots:
    void rowsDividersAndTitles();
    void noticesFollowTheFacts();
    void oneRecorderAtATime();
    void resetsAndClears();
    void aRecordedShortcutIsSavedAndRefusalShows();
};

void TestSettingsShortcuts::rowsDividersAndTitles() {
    SettingsWindowFixture f;
    BrenzaShortcutsPage* page = openShortcuts(f);
    QVERIFY(page);
    QVERIFY(page->siblingBanner()->isHidden());
    QVERIFY(page->conflictBanner()->isHidden());
    QCOMPARE(page->group()->anchor(), SettingsAnchor::shortcutsGlobal);
    QCOMPARE(page->group()->card()->findChildren<SettingsHotkeyField*>().size(), 11);
    QCOMPARE(page->group()->card()->findChildren<SettingsRowDivider*>().size(), 10);
    QCOMPARE(page->field(HotkeyAction::delayedScreenshot)->row()->label()->titleLabel()->text(),
             LCount("menu.screenshotDelayed", 5));
    QCOMPARE(page->field(HotkeyAction::screenshot)->recorder()->pillText(), QStringLiteral("Ctrl+Shift+2"));
    QCOMPARE(BrenzaShortcutsPage::rowActions().at(1), HotkeyAction::delayedScreenshot);
}

void TestSettingsShortcuts::noticesFollowTheFacts() {
    SettingsWindowFixture f;
    f.conflicts = {HotkeyAction::recording};
    f.siblingIsRunning = true;
    BrenzaShortcutsPage* page = openShortcuts(f);
    QVERIFY(!page->siblingBanner()->isHidden());
    QVERIFY(!page->conflictBanner()->isHidden());
    QVERIFY(page->field(HotkeyAction::recording)->isTaken());
    QVERIFY(!page->field(HotkeyAction::screenshot)->isTaken());
    // The user picks other keys; registering again succeeds.
    f.conflicts.clear();
    page->field(HotkeyAction::recording)->recorder()->clear();
    QVERIFY(page->conflictBanner()->isHidden());
    QVERIFY(!page->field(HotkeyAction::recording)->isTaken());
}

void TestSettingsShortcuts::oneRecorderAtATime() {
    SettingsWindowFixture f;
    BrenzaShortcutsPage* page = openShortcuts(f);
    HotkeyPillRecorder* first = page->field(HotkeyAction::screenshot)->recorder();
    HotkeyPillRecorder* third = page->field(HotkeyAction::scrollCapture)->recorder();
    first->toggle();
    QVERIFY(first->isRecording());
    third->toggle();
    QVERIFY(third->isRecording());
    QVERIFY(!first->isRecording());
    QCOMPARE(page->recorders()->activeRecorder(), QStringLiteral("scrollCapture"));
}

void TestSettingsShortcuts::resetsAndClears() {
    SettingsWindowFixture f;
    AppSettings settings = f.store.load();
    settings.screenshotHotkey = GlobalHotkeyBinding{20, 0x300};
    settings.recordingHotkey = GlobalHotkeyBinding{20, 0x300};
    f.store.save(settings);
    BrenzaShortcutsPage* page = openShortcuts(f);
    page->field(HotkeyAction::screenshot)->recorder()->reset();
    page->field(HotkeyAction::recording)->recorder()->reset();
    QCOMPARE(f.store.load().screenshotHotkey, GlobalHotkeyBinding::defaultScreenshot);
    QCOMPARE(f.store.load().recordingHotkey, GlobalHotkeyBinding::defaultRecording);
    // Translate has a stored default but offers clear only.
    HotkeyPillRecorder* translate = page->field(HotkeyAction::translateRegion)->recorder();
    QCOMPARE(translate->trailingControl(), HotkeyPillRecorder::TrailingControl::clear);
    translate->clear();
    QVERIFY(!f.store.load().translateRegionHotkey);
}

void TestSettingsShortcuts::aRecordedShortcutIsSavedAndRefusalShows() {
    SettingsWindowFixture f;
    BrenzaShortcutsPage* page = openShortcuts(f);
    // The owner registers again after each change; this one is refused.
    f.onChange = [&f](const AppSettings& s) {
        if (s.captureTextHotkey)
            f.conflicts = {HotkeyAction::captureText};
    };
    page->field(HotkeyAction::captureText)->recorder()->setBinding(GlobalHotkeyBinding{18, 0x300});
    emit page->field(HotkeyAction::captureText)->recorder()->bindingChanged(GlobalHotkeyBinding{18, 0x300});
    QCOMPARE(f.store.load().captureTextHotkey, (GlobalHotkeyBinding{18, 0x300}));
    QVERIFY(page->field(HotkeyAction::captureText)->isTaken());
    QVERIFY(!page->conflictBanner()->isHidden());
    // Its search entry appears with it.
    bool listed = false;
    for (const auto& entry : f.presenter.root()->searchEntries())
        listed |= entry.title == L("brenza.shortcuts.conflict.title");
    QVERIFY(listed);
}

QTEST_MAIN(TestSettingsShortcuts)
#include "tst_settings_shortcuts.moc"
