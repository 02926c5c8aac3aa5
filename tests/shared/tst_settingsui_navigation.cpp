// The settings window's navigation: deep links, sub-tab rules, history and flashes.
#include "UiTestSupport.h"
#include "platform/NotificationCenter.h"
#include "shared/settingsui/SettingsDeepLinks.h"
#include "shared/settingsui/SettingsNavigator.h"

#include <QSignalSpy>
#include <QTest>

namespace {
SettingsTarget to(SettingsSection section) {
    return {section, {}, {}, {}, {}};
}
SettingsTarget toAnchor(SettingsSection section, SettingsAnchor anchor) {
    return {section, {}, {}, anchor, {}};
}
} // namespace

class TestSettingsNavigation : public QObject {
    Q_OBJECT
private slots:
    void rawValuesAreExact_data();
    void rawValuesAreExact();
    void sectionsAndTheirKeys();
    void initialState();
    void openingTheCurrentLocationAddsNoHistory();
    void newLocationAfterTwoBackStepsDropsTheForwardHistory();
    void stepsAtTheEndsPublishNothing();
    void subTabsFollowTheirRules();
    void targetWithoutAnchorClearsThePendingOne();
    void twoDeepLinksBeforeShowOpenOnlyTheSecond();
    void deepLinkWhileOnScreenEmptiesTheSlot();
    void otherNotificationObjectsAreIgnored();
    void laterFlashWinsAndLastsFromItsOwnCall();
    void shortcutFlashConsumesThePendingID();
};

void TestSettingsNavigation::rawValuesAreExact_data() {
    QTest::addColumn<QString>("raw");
    QTest::addColumn<bool>("known");
    QTest::newRow("case name") << "general" << true;
    QTest::newRow("letter case differs") << "General" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("anchor") << "aboutLinks" << true;
    QTest::newRow("sub-tab") << "history" << true;
}

void TestSettingsNavigation::rawValuesAreExact() {
    QFETCH(QString, raw);
    QFETCH(bool, known);
    const bool any = fromRawValue<SettingsSection>(raw) || fromRawValue<ClipboardSubTab>(raw) ||
                     fromRawValue<TranslationSubTab>(raw) || fromRawValue<SettingsAnchor>(raw);
    QCOMPARE(any, known);
}

void TestSettingsNavigation::sectionsAndTheirKeys() {
    QCOMPARE(allCases<SettingsSection>().size(), 11);
    QCOMPARE(SettingsSections::mainCases().size(), 10);
    QVERIFY(!SettingsSections::mainCases().contains(SettingsSection::privacy));
    QCOMPARE(SettingsSections::mainCases().last(), SettingsSection::about);
    QCOMPARE(allCases<SettingsAnchor>().size(), 33);
    QCOMPARE(SettingsSections::titleKey(SettingsSection::pin), QStringLiteral("tab.pin"));
    QCOMPARE(SettingsSections::symbolRotation(SettingsSection::pin), 45.0);
    QCOMPARE(SettingsSections::symbolRotation(SettingsSection::about), 0.0);
    QCOMPARE(titleKey(ClipboardSubTab::favorites), QStringLiteral("clipboard.sub.favorites"));
    QCOMPARE(titleKey(TranslationSubTab::history), QStringLiteral("translate.sub.history"));
}

void TestSettingsNavigation::initialState() {
    SettingsNavigator nav;
    QCOMPARE(nav.selection(), SettingsSection::general);
    QCOMPARE(nav.clipboardSubTab(), ClipboardSubTab::panel);
    QCOMPARE(nav.translationSubTab(), TranslationSubTab::settings);
    QVERIFY(!nav.pendingAnchor() && !nav.highlightedAnchor());
    QVERIFY(!nav.pendingShortcutID() && !nav.highlightedShortcutID());
    QVERIFY(!nav.canGoBack() && !nav.canGoForward());
}

void TestSettingsNavigation::openingTheCurrentLocationAddsNoHistory() {
    ScopedManualScheduler clock;
    SettingsNavigator nav;
    nav.setRootOnScreen(true);
    nav.open(to(SettingsSection::general));
    QVERIFY(!nav.canGoBack());
    nav.open(to(SettingsSection::about));
    QVERIFY(nav.canGoBack());
    nav.goBack();
    QCOMPARE(nav.selection(), SettingsSection::general);
    // The back step's own location change is not recorded: forward still leads to about.
    QVERIFY(nav.canGoForward());
    clock->advance(0);
    nav.goForward();
    QCOMPARE(nav.selection(), SettingsSection::about);
}

void TestSettingsNavigation::newLocationAfterTwoBackStepsDropsTheForwardHistory() {
    ScopedManualScheduler clock;
    SettingsNavigator nav;
    nav.setRootOnScreen(true);
    for (auto section : {SettingsSection::screenshot, SettingsSection::recording, SettingsSection::audio})
        nav.open(to(section));
    nav.goBack();
    clock->advance(0);
    nav.goBack();
    clock->advance(0);
    QCOMPARE(nav.selection(), SettingsSection::screenshot);
    QVERIFY(nav.canGoForward());
    nav.open(to(SettingsSection::pin));
    QVERIFY(!nav.canGoForward());
    QVERIFY(nav.canGoBack());
    nav.goBack();
    clock->advance(0);
    QCOMPARE(nav.selection(), SettingsSection::screenshot);
    nav.goBack();
    clock->advance(0);
    QCOMPARE(nav.selection(), SettingsSection::general);
}

void TestSettingsNavigation::stepsAtTheEndsPublishNothing() {
    ScopedManualScheduler clock;
    SettingsNavigator nav;
    nav.setRootOnScreen(true);
    nav.open(to(SettingsSection::about));
    QSignalSpy moved(&nav, &SettingsNavigator::currentLocationChanged);
    QSignalSpy flags(&nav, &SettingsNavigator::historyFlagsChanged);
    nav.goForward();
    nav.goBack();
    clock->advance(0);
    nav.goBack();
    QCOMPARE(moved.size(), 1);
    QCOMPARE(flags.size(), 1);
    QCOMPARE(nav.selection(), SettingsSection::general);
}

void TestSettingsNavigation::subTabsFollowTheirRules() {
    SettingsNavigator nav;
    nav.open({SettingsSection::translation, ClipboardSubTab::history, TranslationSubTab::history, {}, {}});
    QCOMPARE(nav.translationSubTab(), TranslationSubTab::history);
    // Another section keeps the translation sub-tab; the translation section resets it.
    nav.open(to(SettingsSection::general));
    QCOMPARE(nav.translationSubTab(), TranslationSubTab::history);
    QCOMPARE(nav.clipboardSubTab(), ClipboardSubTab::history);
    nav.open(to(SettingsSection::translation));
    QCOMPARE(nav.translationSubTab(), TranslationSubTab::settings);
    QCOMPARE(nav.clipboardSubTab(), ClipboardSubTab::history);
}

void TestSettingsNavigation::targetWithoutAnchorClearsThePendingOne() {
    SettingsNavigator nav;
    nav.open(
        {SettingsSection::shortcuts, {}, {}, SettingsAnchor::shortcutsGlobal, QStringLiteral("screenshot")});
    QCOMPARE(nav.pendingAnchor(), SettingsAnchor::shortcutsGlobal);
    QCOMPARE(nav.pendingShortcutID(), QStringLiteral("screenshot"));
    nav.open(to(SettingsSection::shortcuts));
    QVERIFY(!nav.pendingAnchor());
    QVERIFY(!nav.pendingShortcutID());
}

void TestSettingsNavigation::twoDeepLinksBeforeShowOpenOnlyTheSecond() {
    NotificationCenter notifications;
    SettingsDeepLinks links(notifications);
    int shown = 0;
    links.showWindow = [&] { ++shown; };
    links.open(toAnchor(SettingsSection::about, SettingsAnchor::aboutLinks));
    links.open(toAnchor(SettingsSection::general, SettingsAnchor::generalAppearance));
    QCOMPARE(shown, 2);
    SettingsNavigator nav(&links);
    QSignalSpy anchors(&nav, &SettingsNavigator::pendingAnchorChanged);
    nav.setRootOnScreen(true);
    QCOMPARE(nav.selection(), SettingsSection::general);
    QCOMPARE(nav.pendingAnchor(), SettingsAnchor::generalAppearance);
    QCOMPARE(anchors.size(), 1);
    QVERIFY(!links.takePendingInitialTarget());
}

void TestSettingsNavigation::deepLinkWhileOnScreenEmptiesTheSlot() {
    ScopedManualScheduler clock;
    NotificationCenter notifications;
    SettingsDeepLinks links(notifications);
    SettingsNavigator hidden(&links);
    SettingsNavigator nav(&links);
    nav.setRootOnScreen(true);
    links.open(toAnchor(SettingsSection::about, SettingsAnchor::aboutUpdates));
    QCOMPARE(nav.selection(), SettingsSection::about);
    QCOMPARE(nav.pendingAnchor(), SettingsAnchor::aboutUpdates);
    QCOMPARE(hidden.selection(), SettingsSection::general);
    QVERIFY(nav.canGoBack());
    // Shown again later, the root finds nothing waiting.
    nav.setRootOnScreen(false);
    nav.open(to(SettingsSection::pin));
    nav.setRootOnScreen(true);
    QCOMPARE(nav.selection(), SettingsSection::pin);
}

void TestSettingsNavigation::otherNotificationObjectsAreIgnored() {
    NotificationCenter notifications;
    SettingsDeepLinks links(notifications);
    SettingsNavigator nav(&links);
    nav.setRootOnScreen(true);
    notifications.post(SettingsDeepLinks::openTargetNotification);
    notifications.post(SettingsDeepLinks::openTargetNotification, QStringLiteral("about"));
    QCOMPARE(nav.selection(), SettingsSection::general);
}

void TestSettingsNavigation::laterFlashWinsAndLastsFromItsOwnCall() {
    ScopedManualScheduler clock;
    SettingsNavigator nav;
    nav.open(toAnchor(SettingsSection::general, SettingsAnchor::generalBehavior));
    nav.flash(SettingsAnchor::generalBehavior);
    QVERIFY(!nav.pendingAnchor());
    QCOMPARE(nav.highlightedAnchor(), SettingsAnchor::generalBehavior);
    clock->advance(1.0);
    nav.flash(SettingsAnchor::generalAppearance);
    QCOMPARE(nav.highlightedAnchor(), SettingsAnchor::generalAppearance);
    clock->advance(1.5);
    QCOMPARE(nav.highlightedAnchor(), SettingsAnchor::generalAppearance);
    clock->advance(0.11);
    QVERIFY(!nav.highlightedAnchor());
}

void TestSettingsNavigation::shortcutFlashConsumesThePendingID() {
    ScopedManualScheduler clock;
    auto nav = std::make_unique<SettingsNavigator>();
    nav->open({SettingsSection::shortcuts, {}, {}, {}, QStringLiteral("recording")});
    nav->flashShortcut(QStringLiteral("recording"));
    QVERIFY(!nav->pendingShortcutID());
    QCOMPARE(nav->highlightedShortcutID(), QStringLiteral("recording"));
    clock->advance(1.61);
    QVERIFY(!nav->highlightedShortcutID());
    // A navigator gone before its flash ends leaves a harmless task behind.
    nav->flash(SettingsAnchor::aboutLinks);
    nav.reset();
    clock->advance(2);
}

QTEST_MAIN(TestSettingsNavigation)
#include "tst_settingsui_navigation.moc"
