#include "app/settingspages/CaptureSaveFolderPicker.h"
#include "app/settingspages/CaptureSettingsRows.h"
#include "app/settingspages/OCRLanguagePicker.h"
#include "app/settingspages/SettingsPermissionBanner.h"
#include "app/settingspages/SettingsScreenshotPage.h"
#include "shared/build/BuildTarget.h"
#include "shared/hotkeys/GlobalHotkeyBinding.h"
#include "shared/localization/LanguageDisplayName.h"
#include "shared/localization/Localization.h"
#include "shared/settingsui/KeyCapsule.h"
#include "shared/settingsui/SettingsGroup.h"
#include "shared/settingsui/SettingsPopUp.h"
#include "shared/settingsui/SettingsRow.h"
#include "shared/settingsui/SettingsStyle.h"
#include "shared/settingsui/SettingsSwitch.h"
#include "support/FakePlatform.h"

#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <atomic>

// The screenshot page over fakes: a settings value edited in place, the fake defaults
// store, a manual clock and a scripted screen check.
class TestSettingsScreenshotPage : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { BuildTarget::overrideCurrentForTesting(std::nullopt); }
    void buildShapesTheGroups_data();
    void buildShapesTheGroups();
    void defaultsSwitchesWriteTheirKeys();
    void cardRowsFollowTheSwitch();
    void pickersStoreTheirTags();
    void unsetShortcutJumpsToItsIdentifier();
    void ocrSummaryAndMarking_data();
    void ocrSummaryAndMarking();
    void bannerFollowsTheCheck();
    void hiddenBannerTakesNoSpace();
    void saveFolderButtonNamesTheFolder();
};

namespace {

struct Fixture {
    FakePlatform fakes;
    AppSettings settings;
    std::atomic<bool> screenReadable{true};
    std::unique_ptr<SettingsBinding> binding;
    std::unique_ptr<SettingsScreenshotPage> page;

    explicit Fixture(const QStringList& supported = {}) {
        fakes.textRecognitionEngine =
            std::make_shared<ScriptedTextRecognitionEngine>(QList<TextObservation>{}, supported);
        fakes.install();
        const QString locale = LanguageDisplayName::uiLocale();
        for (const auto& [code, name] : {std::pair{"zh-Hans", "Chinese, Simplified"},
                                         {"zh-Hant", "Chinese, Traditional"},
                                         {"en", "English"},
                                         {"fr", "French"},
                                         {"de", "German"}})
            fakes.languageNames->add(locale, code, name);
    }
    SettingsScreenshotPage* build() {
        binding = std::make_unique<SettingsBinding>([this] { return settings; },
                                                    [this](const std::function<void(AppSettings&)>& change) {
                                                        change(settings);
                                                        emit binding->changed();
                                                    });
        SettingsPageContext context;
        context.binding = binding.get();
        page = std::make_unique<SettingsScreenshotPage>(context, [this] { return screenReadable.load(); });
        return page.get();
    }
    PreferencesStore& defaults() { return *fakes.preferences; }
};

// The rows of a group's card, dividers included.
int rowCount(SettingsGroup* group) {
    return group->card()->rows()->count();
}

void pick(SettingsPopUp* picker, const QVariant& tag) {
    const int index = picker->findData(tag);
    QVERIFY(index >= 0);
    emit picker->activated(index);
}

} // namespace

void TestSettingsScreenshotPage::buildShapesTheGroups_data() {
    QTest::addColumn<BuildTarget>("build");
    QTest::addColumn<int>("screenshotRows");
    QTest::addColumn<int>("saveFolderRows");
    // Direct builds add element snap and auto scroll with their dividers; only this
    // product keeps a capture library.
    QTest::newRow("brenza direct") << BuildTarget::brenzaDirect << 7 << 3;
    QTest::newRow("brenza store") << BuildTarget::brenzaAppStore << 3 << 3;
    QTest::newRow("tovra direct") << BuildTarget::tovraDirect << 7 << 1;
}

void TestSettingsScreenshotPage::buildShapesTheGroups() {
    QFETCH(BuildTarget, build);
    QFETCH(int, screenshotRows);
    QFETCH(int, saveFolderRows);
    BuildTarget::overrideCurrentForTesting(build);
    Fixture fixture;
    SettingsScreenshotPage* page = fixture.build();
    QCOMPARE(rowCount(page->screenshotGroup()), screenshotRows);
    QCOMPARE(page->elementSnapSwitch() != nullptr, (build.channel == BuildChannel::direct));
    QCOMPARE(page->autoScrollSwitch() != nullptr, (build.channel == BuildChannel::direct));
    QCOMPARE(rowCount(page->saveFolderGroup()), saveFolderRows);
    QCOMPARE(page->libraryLimitPicker() != nullptr, build.product == BuildProduct::brenza);
    QVERIFY(page->group(SettingsAnchor::captureOCR));
    QVERIFY(page->group(SettingsAnchor::captureDelay));
}

void TestSettingsScreenshotPage::defaultsSwitchesWriteTheirKeys() {
    Fixture fixture;
    SettingsScreenshotPage* page = fixture.build();
    // Fresh store: no shadow, hint panel shown.
    QVERIFY(!page->dropShadowSwitch()->isChecked());
    QVERIFY(page->hintPanelSwitch()->isChecked());

    page->hintPanelSwitch()->click();
    QCOMPARE(fixture.defaults().storedObjectForKey("screenshot.hintPanelHidden"),
             std::optional<QVariant>(true));
    page->hintPanelSwitch()->click();
    QCOMPARE(fixture.defaults().storedObjectForKey("screenshot.hintPanelHidden"),
             std::optional<QVariant>(false));

    page->dropShadowSwitch()->click();
    QVERIFY(fixture.defaults().boolForKey("screenshotDropShadow"));
    // Switched off elsewhere while the page was away: it shows on the next showing.
    fixture.defaults().setBool("screenshotDropShadow", false);
    page->show();
    QVERIFY(!page->dropShadowSwitch()->isChecked());
}

void TestSettingsScreenshotPage::cardRowsFollowTheSwitch() {
    Fixture fixture;
    fixture.settings.captureCardEnabled = false;
    SettingsScreenshotPage* page = fixture.build();
    page->show();
    QVERIFY(!page->cornerPicker()->isVisibleTo(page));
    QVERIFY(!page->dismissPicker()->isVisibleTo(page));
    page->cardToggleRow()->toggle()->click();
    QVERIFY(fixture.settings.captureCardEnabled);
    QVERIFY(page->cornerPicker()->isVisibleTo(page));
    QVERIFY(page->dismissPicker()->isVisibleTo(page));
    page->cardToggleRow()->toggle()->click();
    QVERIFY(!fixture.settings.captureCardEnabled);
    QVERIFY(!page->cornerPicker()->isVisibleTo(page));
}

void TestSettingsScreenshotPage::pickersStoreTheirTags() {
    Fixture fixture;
    fixture.settings.screenshotDelaySeconds = 7;
    fixture.settings.captureLibraryLimit = 200;
    SettingsScreenshotPage* page = fixture.build();
    // A delay written by other means matches no choice and stays stored.
    QCOMPARE(page->delayPicker()->currentIndex(), -1);
    QCOMPARE(fixture.settings.screenshotDelaySeconds, 7);
    pick(page->delayPicker(), qint64(10));
    QCOMPARE(fixture.settings.screenshotDelaySeconds, 10);
    QCOMPARE(page->delayPicker()->currentText(), QStringLiteral("10 seconds"));

    QCOMPARE(page->libraryLimitPicker()->itemText(0), QStringLiteral("All captures"));
    pick(page->libraryLimitPicker(), qint64(0));
    QCOMPARE(fixture.settings.captureLibraryLimit, 0);
    QCOMPARE(page->dismissPicker()->currentText(), QStringLiteral("10 seconds"));
    QCOMPARE(page->dismissPicker()->itemText(0), QStringLiteral("Never"));
    pick(page->dismissPicker(), qint64(0));
    QCOMPARE(fixture.settings.captureCardDismissSeconds, 0);
    pick(page->cornerPicker(), QStringLiteral("topLeft"));
    QCOMPARE(fixture.settings.captureCardCorner, CaptureCardCorner::topLeft);
}

void TestSettingsScreenshotPage::unsetShortcutJumpsToItsIdentifier() {
    Fixture fixture;
    fixture.settings.captureTextHotkey.reset();
    SettingsScreenshotPage* page = fixture.build();
    const QList<ShortcutJumpRow*> rows = page->shortcutRows();
    QCOMPARE(rows.size(), 3);
    QVERIFY(rows[0]->capsule());
    QCOMPARE(rows[0]->capsule()->text(), QStringLiteral("Ctrl+Shift+2"));
    QVERIFY(!rows[1]->capsule());
    QVERIFY(rows[1]->plainKey());
    QCOMPARE(rows[1]->plainKey()->text(), GlobalHotkeyBinding::notSetLabel());
    // Each action goes by the name the tray and the Shortcuts page give it.
    QStringList titles;
    for (const ShortcutJumpRow* row : rows)
        titles << row->row()->label()->titleLabel()->text();
    QCOMPARE(titles, (QStringList{L("menu.screenshot"), L("menu.captureText"), L("menu.translateRegion")}));
}

void TestSettingsScreenshotPage::ocrSummaryAndMarking_data() {
    QTest::addColumn<QStringList>("supported");
    QTest::addColumn<std::optional<QStringList>>("stored");
    QTest::addColumn<QString>("toggled");
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("summaryBefore");
    QTest::addColumn<QStringList>("storedAfter");
    QTest::addColumn<QString>("summaryAfter");
    const QStringList three{"zh-Hans", "zh-Hant", "en-US"};
    const QStringList wide{"fr-FR", "de-DE", "en-US", "zh-Hans", "zh-Hant"};
    QTest::newRow("nothing stored counts three")
        << three << std::optional<QStringList>() << "zh-Hant" << false << "3 languages"
        << QStringList{"zh-Hans", "en-US"} << "Chinese, Simplified\u3001English";
    QTest::newRow("last one stays and is written again")
        << wide << std::optional(QStringList{"en-US"}) << "en-US" << false << "English"
        << QStringList{"en-US"} << "English";
    QTest::newRow("supported order, not choosing order")
        << wide << std::optional(QStringList{"en-US"}) << "fr-FR" << true << "English"
        << QStringList{"fr-FR", "en-US"} << "French\u3001English";
    QTest::newRow("unsupported tags are dropped at the first change")
        << wide << std::optional(QStringList{"ko-KR", "en-GB"}) << "de-DE" << true << "\u2014"
        << QStringList{"de-DE"} << "German";
}

void TestSettingsScreenshotPage::ocrSummaryAndMarking() {
    QFETCH(QStringList, supported);
    QFETCH(std::optional<QStringList>, stored);
    QFETCH(QString, toggled);
    QFETCH(bool, on);
    QFETCH(QString, summaryBefore);
    QFETCH(QStringList, storedAfter);
    QFETCH(QString, summaryAfter);
    Fixture fixture(supported);
    if (stored)
        fixture.defaults().setObject("ocrRecognitionLanguages", *stored);
    OCRLanguagePicker picker;
    QCOMPARE(picker.text(), summaryBefore);
    for (QAction* action : picker.languageMenu()->actions())
        QCOMPARE(action->isEnabled(), action->data().toString() != QStringLiteral("en-US"));
    picker.toggle(toggled, on);
    QCOMPARE(fixture.defaults().storedObjectForKey("ocrRecognitionLanguages")->toStringList(), storedAfter);
    QCOMPARE(picker.text(), summaryAfter);
    for (QAction* action : picker.languageMenu()->actions())
        QCOMPARE(action->isChecked(), storedAfter.contains(action->data().toString()));
}

void TestSettingsScreenshotPage::bannerFollowsTheCheck() {
    Fixture fixture;
    fixture.screenReadable = false;
    SettingsScreenshotPage* page = fixture.build();
    SettingsPermissionBanner* banner = page->banner();
    // Nothing shown before the first answer.
    QVERIFY(banner->isGranted());
    page->show();
    banner->waitForChecks();
    QVERIFY(!banner->isGranted());
    QVERIFY(banner->findChild<QPushButton*>("grantButton")->isVisible());
    // With no settings page to open, the button gives way to what the user does instead.
    QVERIFY(!banner->findChild<QLabel*>("howTo")->isVisible());
    fixture.fakes.privacyAccess->hasSettingsPanes = false;
    banner->findChild<QPushButton*>("grantButton")->click();
    banner->waitForChecks();
    QVERIFY(!banner->findChild<QPushButton*>("grantButton")->isVisible());
    QVERIFY(banner->findChild<QLabel*>("howTo")->isVisible());
    QCOMPARE(banner->findChild<QLabel*>("howTo")->text(), howToGrant(TovraSystemPermission::screenRecording));

    fixture.screenReadable = true;
    fixture.fakes.scheduler->advance(1.9);
    banner->waitForChecks();
    QVERIFY(!banner->isGranted());
    fixture.fakes.scheduler->advance(0.2);
    banner->waitForChecks();
    QVERIFY(banner->isGranted());
    QVERIFY(banner->isHidden());

    // Revoked while the page is open: back within two seconds.
    fixture.screenReadable = false;
    fixture.fakes.scheduler->advance(2.0);
    banner->waitForChecks();
    QVERIFY(!banner->isGranted());

    // Off screen, the polling stops.
    page->hide();
    fixture.screenReadable = true;
    fixture.fakes.scheduler->advance(4.0);
    banner->waitForChecks();
    QVERIFY(!banner->isGranted());
}

void TestSettingsScreenshotPage::hiddenBannerTakesNoSpace() {
    Fixture fixture;
    SettingsScreenshotPage* page = fixture.build();
    page->resize(600, 500);
    page->show();
    SettingsPermissionBanner* banner = page->banner();
    banner->waitForChecks();
    QVERIFY(banner->isGranted());
    QLayout* column = page->widget()->layout();
    QCOMPARE(column->itemAt(0)->widget(), banner);
    QWidget* first = column->itemAt(1)->widget();
    QVERIFY(first);
    // Granted: the first group sits where it would on a page without a banner.
    column->activate();
    QCOMPARE(first->y(), int(SettingsStyle::pageInset));

    // Revoked: the banner comes in above it, one group spacing apart.
    fixture.screenReadable = false;
    fixture.fakes.scheduler->advance(SettingsPermissionBanner::checkIntervalSeconds);
    banner->waitForChecks();
    QVERIFY(banner->isVisible());
    column->activate();
    QCOMPARE(banner->y(), int(SettingsStyle::pageInset));
    QVERIFY(banner->height() > 0);
    QCOMPARE(first->y(), banner->y() + banner->height() + int(SettingsStyle::groupSpacing));
}

void TestSettingsScreenshotPage::saveFolderButtonNamesTheFolder() {
    Fixture fixture;
    QTemporaryDir root;
    const QString pictures = root.filePath("Pictures");
    CaptureSaveFolderPicker picker(
        fixture.defaults(),
        {[pictures]() -> std::optional<QString> { return pictures; }, root.filePath("home")});
    CaptureSaveFolderButton button(&picker);
    QCOMPARE(button.text(), QStringLiteral("Brenza"));
    QCOMPARE(button.toolTip(), pictures + "/Brenza");
    QVERIFY(!button.resetAction()->isEnabled());
    const QList<QAction*> items = button.folderMenu()->actions();
    QCOMPARE(items.size(), 4);
    QVERIFY(items[2]->isSeparator());

    const QString chosen = root.filePath("Shots");
    QDir().mkpath(chosen);
    fixture.defaults().setString("capture.saveFolder", chosen);
    CaptureSaveFolderPicker legacy(
        fixture.defaults(),
        {[pictures]() -> std::optional<QString> { return pictures; }, root.filePath("home")});
    CaptureSaveFolderButton custom(&legacy);
    QCOMPARE(custom.text(), QStringLiteral("Shots"));
    QVERIFY(custom.resetAction()->isEnabled());
    custom.resetAction()->trigger();
    QCOMPARE(custom.text(), QStringLiteral("Brenza"));
    QVERIFY(!custom.resetAction()->isEnabled());
}

QTEST_MAIN(TestSettingsScreenshotPage)
#include "tst_settings_screenshot_page.moc"
