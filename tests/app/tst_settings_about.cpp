// The about page's groups per build, its permission summary and its refresh, and the
// permissions sheet's rows, states and refresh.
#include "SettingsWindowFixture.h"
#include "app/settings/PanelSettingsUpdatesSection.h"
#include "app/settings/PermissionSnapshots.h"
#include "app/settings/SettingsAboutPage.h"
#include "app/settings/SettingsGeneralPage.h"
#include "app/settings/SettingsPermissionsSheet.h"
#include "diagnostics/UpdaterController.h"
#include "platform/fake/FakeSoftwareUpdateFramework.h"
#include "shared/build/BuildTarget.h"
#include "shared/localization/Localization.h"
#include "shared/settingsui/SettingsGroup.h"
#include "shared/settingsui/SettingsNavigator.h"
#include "shared/settingsui/SettingsRow.h"
#include "shared/settingsui/SettingsSwitch.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

Q_DECLARE_METATYPE(BuildTarget)

namespace {
SettingsAboutPage* openAbout(SettingsWindowFixture& f) {
    BrenzaSettingsRoot* root = f.show();
    root->navigator()->open({SettingsSection::about, {}, {}, {}, {}});
    return qobject_cast<SettingsAboutPage*>(root->currentPage());
}

// Waits for the snapshot queue and delivers its result.
void settle(PermissionSnapshots* snapshots) {
    snapshots->waitForPending();
}
} // namespace

class TestSettingsAbout : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { BuildTarget::overrideCurrentForTesting(std::nullopt); }
    void groupsPerBuild_data();
    void groupsPerBuild();
    void badgeCountsOnlyRequiredPermissions_data();
    void badgeCountsOnlyRequiredPermissions();
    void sheetRowsStatesAndRefresh();
    void updateStates_data();
    void updateStates();
    void updaterRowsAndTheSwitch();
};

void TestSettingsAbout::groupsPerBuild_data() {
    QTest::addColumn<BuildTarget>("target");
    QTest::addColumn<bool>("website");
    QTest::addColumn<bool>("permissions");
    QTest::newRow("direct") << BuildTarget::brenzaDirect << true << true;
    QTest::newRow("store") << BuildTarget::brenzaAppStore << false << true;
    QTest::newRow("yurla") << BuildTarget::yurlaDirect << true << false;
}

void TestSettingsAbout::groupsPerBuild() {
    QFETCH(BuildTarget, target);
    QFETCH(bool, website);
    QFETCH(bool, permissions);
    BuildTarget::overrideCurrentForTesting(target);
    SettingsWindowFixture f;
    SettingsAboutPage* page = openAbout(f);
    QVERIFY(page);
    QCOMPARE(page->websiteButton() != nullptr, website);
    QCOMPARE(page->linksGroup()->card()->findChildren<SettingsRowDivider*>().size(), website ? 1 : 0);
    QCOMPARE(page->permissionsGroup() != nullptr, permissions);
    if (website) {
        page->websiteButton()->click();
        QCOMPARE(f.fakes.desktopFiles->opened.size(), 1);
        QCOMPARE(f.fakes.desktopFiles->opened.first().scheme(), QStringLiteral("https"));
    }
}

void TestSettingsAbout::badgeCountsOnlyRequiredPermissions_data() {
    QTest::addColumn<bool>("accessibility");
    QTest::addColumn<bool>("screen");
    QTest::addColumn<int>("missing");
    QTest::newRow("both required granted") << true << true << 0;
    QTest::newRow("both refused") << false << false << 2;
    QTest::newRow("one refused") << true << false << 1;
}

void TestSettingsAbout::badgeCountsOnlyRequiredPermissions() {
    QFETCH(bool, accessibility);
    QFETCH(bool, screen);
    QFETCH(int, missing);
    BuildTarget::overrideCurrentForTesting(BuildTarget::brenzaDirect);
    SettingsWindowFixture f;
    // Microphone, camera and full disk access stay refused: they never count.
    SettingsAboutPage* page = openAbout(f);
    f.fakes.privacyAccess->accessibility = accessibility;
    f.fakes.privacyAccess->screen = screen;
    // Becoming visible again takes a new snapshot.
    page->hide();
    page->show();
    settle(page->snapshots());
    QCOMPARE(page->badge()->text(),
             missing == 0 ? L("about.permissions.allGranted") : L("about.permissions.missing", missing));
}

void TestSettingsAbout::sheetRowsStatesAndRefresh() {
    BuildTarget::overrideCurrentForTesting(BuildTarget::brenzaDirect);
    SettingsWindowFixture f;
    SettingsAboutPage* page = openAbout(f);
    // No state is taken on the main thread: until the first snapshot the summary is hidden.
    QVERIFY(page->badge()->isHidden());
    settle(page->snapshots());
    QVERIFY(!page->badge()->isHidden());
    // The sheet starts from the page's states, then refreshes on its own.
    page->viewPermissionsButton()->click();
    SettingsPermissionsSheet* sheet = page->sheet();
    QVERIFY(sheet && sheet->isVisible());
    QCOMPARE(sheet->rows().size(), 5);
    QCOMPARE(sheet->dividerCount(), 4);
    QCOMPARE(sheet->stateBadge(QStringLiteral("accessibility"))->text(), L("permission.required"));
    QCOMPARE(sheet->stateBadge(QStringLiteral("camera"))->text(), L("permission.notGranted"));
    QVERIFY(sheet->findChild<QWidget*>(QStringLiteral("optional-camera")));
    QVERIFY(!sheet->findChild<QWidget*>(QStringLiteral("optional-screenRecording")));
    QVERIFY(sheet->findChild<QWidget*>(QStringLiteral("relaunch-screenRecording")));
    QVERIFY(!sheet->findChild<QWidget*>(QStringLiteral("relaunch-camera")));
    // Granted elsewhere: within the next second's refresh the row turns.
    f.fakes.privacyAccess->screen = true;
    f.fakes.scheduler->advance(1.0);
    settle(sheet->snapshots());
    QCOMPARE(sheet->stateBadge(QStringLiteral("screenRecording"))->text(), L("permission.granted"));
    QCOMPARE(sheet->actionButton(QStringLiteral("screenRecording"))->text(), L("permission.manage"));
    sheet->actionButton(QStringLiteral("camera"))->click();
    QCOMPARE(f.fakes.privacyAccess->openedPanes, QStringList{QStringLiteral("camera")});
    // A button with no settings page to open gives way to what the user does instead, also
    // through the next refresh.
    f.fakes.privacyAccess->hasSettingsPanes = false;
    QWidget* howTo = sheet->findChild<QWidget*>(QStringLiteral("howTo-accessibility"));
    QVERIFY(howTo && !howTo->isVisible());
    sheet->actionButton(QStringLiteral("accessibility"))->click();
    f.fakes.scheduler->advance(1.0);
    settle(sheet->snapshots());
    QVERIFY(howTo->isVisible());
    QVERIFY(!sheet->actionButton(QStringLiteral("accessibility"))->isVisible());
    QVERIFY(sheet->actionButton(QStringLiteral("camera"))->isVisible());
    QTest::keyClick(sheet, Qt::Key_Return);
    QVERIFY(!sheet->isVisible());
}

void TestSettingsAbout::updateStates_data() {
    QTest::addColumn<QString>("found");
    QTest::addColumn<bool>("downloaded");
    QTest::addColumn<bool>("canCheck");
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("enabled");
    using S = PanelSettingsUpdatesSection::State;
    QTest::newRow("nothing found") << QString() << false << true << int(S::idle) << true;
    QTest::newRow("found, cannot check") << "2.0" << false << false << int(S::available) << false;
    QTest::newRow("ready, cannot check") << "2.0" << true << false << int(S::readyToInstall) << true;
}

void TestSettingsAbout::updateStates() {
    QFETCH(QString, found);
    QFETCH(bool, downloaded);
    QFETCH(bool, canCheck);
    QFETCH(int, state);
    QFETCH(bool, enabled);
    FakePlatform fakes;
    fakes.install();
    auto framework = std::make_unique<FakeSoftwareUpdateFramework>();
    FakeSoftwareUpdateFramework* fake = framework.get();
    UpdaterController updater(std::move(framework));
    PanelSettingsUpdatesSection section(&updater);
    QCOMPARE(section.stateText()->text(), L("update.neverChecked"));
    if (!found.isEmpty())
        fake->delegate->didFindValidUpdate(found);
    if (downloaded)
        fake->delegate->didDownloadUpdate(found);
    fake->setCanCheck(canCheck);
    QCOMPARE(int(section.state()), state);
    QCOMPARE(section.actionButton()->isEnabled(), enabled);
    section.actionButton()->click();
    QCOMPARE(fake->calls.count(QStringLiteral("check")), enabled ? 1 : 0);
    if (state == int(PanelSettingsUpdatesSection::State::available))
        QVERIFY(section.stateText()->text().contains(QStringLiteral("2.0")));
}

void TestSettingsAbout::updaterRowsAndTheSwitch() {
    BuildTarget::overrideCurrentForTesting(BuildTarget::brenzaDirect);
    SettingsWindowFixture f;
    auto framework = std::make_unique<FakeSoftwareUpdateFramework>();
    FakeSoftwareUpdateFramework* fake = framework.get();
    fake->lastCheck = QDateTime(QDate(2026, 3, 4), QTime(9, 30));
    UpdaterController updater(std::move(framework));
    SettingsRootContext context = f.context();
    context.updater = &updater;
    f.presenter.show(context);
    BrenzaSettingsRoot* root = f.presenter.root();
    root->navigator()->open({SettingsSection::about, {}, {}, SettingsAnchor::aboutUpdates, {}});
    auto* about = qobject_cast<SettingsAboutPage*>(root->currentPage());
    QVERIFY(about->updatesGroup());
    auto* section = about->updatesGroup()->findChild<PanelSettingsUpdatesSection*>();
    QVERIFY(section->stateText()->text().contains(QStringLiteral("2026")) ||
            section->stateText()->text().contains(QStringLiteral("26")));
    section->autoToggle()->toggle()->click();
    QVERIFY(fake->calls.contains(QStringLiteral("setAutomaticChecks:false")));
    QCOMPARE(int(section->state()), int(PanelSettingsUpdatesSection::State::idle));
    f.fakes.scheduler->advance(0.4);
    QCOMPARE(root->navigator()->highlightedAnchor(), SettingsAnchor::aboutUpdates);
    root->navigator()->open({SettingsSection::general, {}, {}, {}, {}});
    auto* general = qobject_cast<SettingsGeneralPage*>(root->currentPage());
    QVERIFY(general->autoUpdateToggle());
    QVERIFY(!general->autoUpdateToggle()->toggle()->isChecked());
}

QTEST_MAIN(TestSettingsAbout)
#include "tst_settings_about.moc"
