// The first-launch greeting: what completes it and what does not, its permission rows
// and their refresh, its shortcut rows, and a second show.
#include "app/onboarding/BrenzaOnboarding.h"
#include "diagnostics/TovraSystemPermission.h"
#include "shared/build/BuildTarget.h"
#include "shared/localization/Localization.h"
#include "shared/localization/LocalizationManager.h"
#include "shared/settings/SettingsStore.h"
#include "support/FakePlatform.h"
#include "support/StaleTexts.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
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
    void grantWithoutASettingsPageSaysWhatToDo_data();
    void grantWithoutASettingsPageSaysWhatToDo();
    void unsetShortcutSaysSo();
    void followsTheAppearance();
    void followsTheLanguageWhileOpen_data();
    void followsTheLanguageWhileOpen();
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

void TestOnboarding::grantWithoutASettingsPageSaysWhatToDo_data() {
    QTest::addColumn<bool>("hasSettingsPanes");
    QTest::addColumn<QString>("permission");
    QTest::newRow("accessibility, no page") << false << "accessibility";
    QTest::newRow("screen recording, no page") << false << "screenRecording";
    QTest::newRow("accessibility, a page opens") << true << "accessibility";
}

// A Grant button that can open nothing gives way to what the user does instead, and stays
// so when the rows are made again; one that opens the desktop's page stays a button.
void TestOnboarding::grantWithoutASettingsPageSaysWhatToDo() {
    QFETCH(bool, hasSettingsPanes);
    QFETCH(QString, permission);
    FakePlatform fakes;
    fakes.install();
    fakes.privacyAccess->hasSettingsPanes = hasSettingsPanes;
    BrenzaOnboarding onboarding(*fakes.preferences, *fakes.screens);
    onboarding.show({});
    BrenzaOnboardingWindow* window = onboarding.window();
    const auto grant = [&] { return window->permissionRow(permission)->findChild<QPushButton*>(); };
    const auto howTo = [&] {
        return window->permissionRow(permission)->findChild<QLabel*>(QStringLiteral("howTo-") + permission);
    };
    QVERIFY(grant()->isVisible());
    QVERIFY(!howTo() || !howTo()->isVisible());
    grant()->click();
    const auto id = fromRawValue<TovraSystemPermission>(permission);
    QVERIFY(id);
    for (int pass = 0; pass < 2; ++pass) {
        QCOMPARE(grant()->isVisible(), hasSettingsPanes);
        QCOMPARE(howTo() && howTo()->isVisible(), !hasSettingsPanes);
        if (!hasSettingsPanes)
            QCOMPARE(howTo()->text(), howToGrant(*id));
        window->refreshPermissions();
        // Rows made again show once their layout has had its turn.
        QTRY_VERIFY(window->permissionRow(permission)->isVisible());
    }
    QCOMPARE(fakes.privacyAccess->openedPanes, hasSettingsPanes ? QStringList{permission} : QStringList{});
    if (permission == QStringLiteral("accessibility"))
        QVERIFY(howToGrant(*id).contains(QStringLiteral("toolkit-accessibility true")));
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

void TestOnboarding::followsTheAppearance() {
    FakePlatform fakes;
    fakes.install();
    AppearanceMode mode = AppearanceMode::dark;
    BrenzaOnboarding onboarding(*fakes.preferences, *fakes.screens, [&mode] { return mode; });
    // Told before its window is made: the window reads the settings when made.
    onboarding.applyAppearance(AppearanceMode::light);
    onboarding.show({});
    BrenzaOnboardingWindow* window = onboarding.window();
    const auto dark = [window] {
        const QImage image = window->grab().toImage();
        return QColor(image.pixel(image.width() / 2, image.height() - 2)).lightness() < 80 &&
               window->doneButton()->palette().color(QPalette::ButtonText).lightness() > 180;
    };
    QVERIFY(dark());
    // The settings change while it is open.
    onboarding.applyAppearance(AppearanceMode::light);
    QVERIFY(!dark());
    QVERIFY(window->palette().color(QPalette::Window).lightness() > 200);
    onboarding.applyAppearance(AppearanceMode::dark);
    QVERIFY(dark());
}

void TestOnboarding::followsTheLanguageWhileOpen_data() {
    QTest::addColumn<QString>("language");
    QTest::newRow("German") << "de";
    QTest::newRow("Japanese") << "ja";
}

// The guide is made once and kept: a language chosen while it exists shows in it at once,
// in the same window at the same place, and again when it is shown next.
void TestOnboarding::followsTheLanguageWhileOpen() {
    QFETCH(QString, language);
    FakePlatform fakes;
    fakes.install();
    LocalizationManager& localization = LocalizationManager::shared();
    localization.apply(AppLanguage::en);
    const auto restore = qScopeGuard([&] { localization.apply(AppLanguage::en); });
    AppSettings unset = SettingsStore(*fakes.preferences).load();
    unset.audioRecordingHotkey.reset();
    SettingsStore(*fakes.preferences).save(unset);
    BrenzaOnboarding onboarding(*fakes.preferences, *fakes.screens, {}, {}, &localization);
    onboarding.show({});
    BrenzaOnboardingWindow* window = onboarding.window();
    window->move(40, 50);
    QCOMPARE(window->doneButton()->text(), QStringLiteral("Done"));

    localization.apply(*fromRawValue<AppLanguage>(language));
    QCOMPARE(onboarding.window(), window);
    QVERIFY(window->isVisible());
    QCOMPARE(window->pos(), QPoint(40, 50));
    const QHash<QString, QString> table = shippedTable(language);
    QCOMPARE(window->doneButton()->text(), table.value("onboarding.done"));
    QCOMPARE(window->openShortcutsButton()->text(), table.value("onboarding.openShortcuts"));
    QCOMPARE(window->windowTitle(), L("onboarding.title", QStringLiteral("Brenza")));
    QCOMPARE(window->shortcutTexts().at(2), table.value("onboarding.noShortcut"));
    QVERIFY(window->permissionRow(QStringLiteral("accessibility"))
                ->findChild<QPushButton*>()
                ->text()
                .startsWith(table.value("permission.grant")));
    const QStringList left = englishTextsLeft(*window, language);
    QVERIFY2(left.isEmpty(), qPrintable(left.join(" | ")));

    window->close();
    localization.apply(AppLanguage::en);
    onboarding.show({});
    QCOMPARE(onboarding.window(), window);
    QCOMPARE(window->doneButton()->text(), QStringLiteral("Done"));
    QVERIFY2(englishTextsLeft(*window, language).size() > 5, "the English window's texts are seen");
}

QTEST_MAIN(TestOnboarding)
#include "tst_onboarding.moc"
