// The first-launch greeting: what completes it and what does not, its permission rows
// and their refresh, its shortcut rows, and a second show.
#include "app/onboarding/BrenzaOnboarding.h"
#include "shared/build/BuildTarget.h"
#include "shared/localization/Localization.h"
#include "shared/settings/SettingsStore.h"
#include "support/FakePlatform.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

class TestOnboarding : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { BuildTarget::overrideCurrentForTesting(BuildTarget::brenzaDirect); }
    void cleanupTestCase() { BuildTarget::overrideCurrentForTesting(std::nullopt); }
    void returnCompletesAndCloseDoesNot();
    void settingsLinkCompletesFirst();
    void secondShowKeepsTheWindow();
    void permissionRowsAndTheirRefresh();
    void unsetShortcutSaysSo();
};

void TestOnboarding::returnCompletesAndCloseDoesNot() {
    FakePlatform fakes;
    fakes.install();
    BrenzaOnboarding onboarding(*fakes.preferences, *fakes.screens);
    onboarding.show({});
    BrenzaOnboardingWindow* window = onboarding.window();
    QVERIFY(window->isVisible());
    QVERIFY(!window->close());
    QVERIFY(!window->isVisible());
    QVERIFY(!fakes.preferences->boolForKey(BrenzaOnboarding::completedKey));
    onboarding.show({});
    QTest::keyClick(window, Qt::Key_Return);
    QVERIFY(fakes.preferences->boolForKey(BrenzaOnboarding::completedKey));
    QVERIFY(!window->isVisible());
    QCOMPARE(window->size(), QSize(520, 560));
}

void TestOnboarding::settingsLinkCompletesFirst() {
    FakePlatform fakes;
    fakes.install();
    bool hiddenAndStoredFirst = false;
    auto onboarding = std::make_unique<BrenzaOnboarding>(*fakes.preferences, *fakes.screens);
    onboarding->show([&] {
        hiddenAndStoredFirst = !onboarding->window()->isVisible() &&
                               fakes.preferences->boolForKey(BrenzaOnboarding::completedKey);
    });
    onboarding->window()->openShortcutsButton()->click();
    QVERIFY(hiddenAndStoredFirst);
}

void TestOnboarding::secondShowKeepsTheWindow() {
    FakePlatform fakes;
    fakes.install();
    BrenzaOnboarding onboarding(*fakes.preferences, *fakes.screens);
    onboarding.show({});
    BrenzaOnboardingWindow* first = onboarding.window();
    first->move(40, 50);
    const QStringList keys = first->shortcutTexts();
    AppSettings changed = SettingsStore(*fakes.preferences).load();
    changed.screenshotHotkey.reset();
    SettingsStore(*fakes.preferences).save(changed);
    onboarding.show({});
    QCOMPARE(onboarding.window(), first);
    QCOMPARE(first->pos(), QPoint(40, 50));
    QCOMPARE(first->shortcutTexts(), keys);
}

void TestOnboarding::permissionRowsAndTheirRefresh() {
    FakePlatform fakes;
    fakes.install();
    BrenzaOnboarding onboarding(*fakes.preferences, *fakes.screens);
    onboarding.show({});
    BrenzaOnboardingWindow* window = onboarding.window();
    QVERIFY(window->permissionRow(QStringLiteral("accessibility")));
    QVERIFY(window->permissionRow(QStringLiteral("screenRecording")));
    QVERIFY(!window->permissionRow(QStringLiteral("microphone")));
    QVERIFY(window->relaunchNote());
    fakes.privacyAccess->accessibility = true;
    fakes.privacyAccess->screen = true;
    window->refreshPermissions();
    QVERIFY(!window->relaunchNote());
    QVERIFY(window->permissionRow(QStringLiteral("screenRecording"))->findChildren<QPushButton*>().isEmpty());
}

void TestOnboarding::unsetShortcutSaysSo() {
    FakePlatform fakes;
    fakes.install();
    BrenzaOnboarding onboarding(*fakes.preferences, *fakes.screens);
    onboarding.show({});
    const QStringList texts = onboarding.window()->shortcutTexts();
    QCOMPARE(texts.size(), 4);
    QCOMPARE(texts.first(), QStringLiteral("Ctrl+Shift+2"));
    QCOMPARE(texts.at(2), L("onboarding.noShortcut"));
}

QTEST_MAIN(TestOnboarding)
#include "tst_onboarding.moc"
