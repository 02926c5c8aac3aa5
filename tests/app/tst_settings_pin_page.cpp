#include "app/settingspages/SettingsPinPage.h"
#include "shared/build/BuildTarget.h"
#include "shared/hotkeys/GlobalHotkeyBinding.h"
#include "shared/settingsui/KeyCapsule.h"
#include "shared/settingsui/SettingsGroup.h"
#include "shared/settingsui/SettingsPopUp.h"
#include "shared/settingsui/SettingsSwitch.h"
#include "support/FakePlatform.h"
#include "support/HeldSettings.h"

#include <QLabel>
#include <QTest>

// The pin page over the fake defaults store: the shortcut row per build, and the two
// sticker defaults written straight to the store.
class TestSettingsPinPage : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { BuildTarget::overrideCurrentForTesting(std::nullopt); }
    void shortcutRow_data();
    void shortcutRow();
    void opacity_data();
    void opacity();
    void shadow();
};

namespace {

struct Fixture : HeldSettings {
    FakePlatform fakes;
    Fixture() { fakes.install(); }
    std::unique_ptr<SettingsPinPage> page() {
        SettingsPageContext context;
        context.binding = &binding;
        return std::make_unique<SettingsPinPage>(context);
    }
};

} // namespace

void TestSettingsPinPage::shortcutRow_data() {
    QTest::addColumn<BuildTarget>("build");
    QTest::addColumn<DoubleTapModifier>("modifier");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("chip");
    // This product registers neither the pin key nor its double tap: the row says so.
    QTest::newRow("brenza: not set, no chip")
        << BuildTarget::brenzaDirect << DoubleTapModifier::option << QString() << QString();
    QTest::newRow("direct with option")
        << BuildTarget::tovraDirect << DoubleTapModifier::option << "Ctrl+Shift+P"
        << "Double-tap Alt";
    QTest::newRow("direct, double tap off")
        << BuildTarget::tovraDirect << DoubleTapModifier::off << "Ctrl+Shift+P" << QString();
    QTest::newRow("store never shows the chip")
        << BuildTarget::tovraAppStore << DoubleTapModifier::command << "Ctrl+Shift+P" << QString();
}

void TestSettingsPinPage::shortcutRow() {
    QFETCH(BuildTarget, build);
    QFETCH(DoubleTapModifier, modifier);
    QFETCH(QString, key);
    QFETCH(QString, chip);
    BuildTarget::overrideCurrentForTesting(build);
    Fixture fixture;
    fixture.settings.pinFirstItemDoubleTapModifier = modifier;
    auto page = fixture.page();
    ShortcutJumpRow* row = page->shortcutRow();
    if (key.isEmpty()) {
        QVERIFY(!row->capsule());
        QCOMPARE(row->plainKey()->text(), GlobalHotkeyBinding::notSetLabel());
    } else {
        QCOMPARE(row->capsule()->text(), key);
    }
    QCOMPARE(row->secondaryBadge() ? row->secondaryBadge()->text() : QString(), chip);
    QCOMPARE(page->group(SettingsAnchor::capturePin), page->pinGroup());

    // A key cleared on the shortcuts page reads as not set here at once; a row that
    // showed none stays as it is.
    fixture.binding.edit([](AppSettings& s) { s.pinFirstItemHotkey.reset(); });
    QVERIFY(!page->shortcutRow()->capsule());
    QCOMPARE(page->shortcutRow() != row, !key.isEmpty());
}

void TestSettingsPinPage::opacity_data() {
    QTest::addColumn<std::optional<int>>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("none stored is 100%") << std::optional<int>() << "100%";
    QTest::newRow("off the list marks nothing") << std::optional(70) << "";
    QTest::newRow("on the list") << std::optional(60) << "60%";
}

void TestSettingsPinPage::opacity() {
    QFETCH(std::optional<int>, stored);
    QFETCH(QString, shown);
    Fixture fixture;
    if (stored)
        fixture.fakes.preferences->setInteger("pin.defaultOpacityPercent", *stored);
    auto page = fixture.page();
    QCOMPARE(page->opacityPicker()->currentText(), shown);
    // Kept as stored until a choice is made.
    QCOMPARE(fixture.fakes.preferences->storedObjectForKey("pin.defaultOpacityPercent").has_value(),
             stored.has_value());
    // As a pick in the open list does: the item becomes current, then it is activated.
    const int index = page->opacityPicker()->findData(80);
    page->opacityPicker()->setCurrentIndex(index);
    emit page->opacityPicker()->activated(index);
    QCOMPARE(fixture.fakes.preferences->storedObjectForKey("pin.defaultOpacityPercent"),
             std::optional<QVariant>(qint64(80)));
    QCOMPARE(page->opacityPicker()->currentText(), QStringLiteral("80%"));
}

void TestSettingsPinPage::shadow() {
    Fixture fixture;
    auto page = fixture.page();
    QVERIFY(page->shadowSwitch()->isChecked());
    page->shadowSwitch()->click();
    QCOMPARE(fixture.fakes.preferences->storedObjectForKey("pin.showsShadow"),
             std::optional<QVariant>(false));
    page->shadowSwitch()->click();
    QCOMPARE(fixture.fakes.preferences->storedObjectForKey("pin.showsShadow"), std::optional<QVariant>(true));
    // Read once at creation.
    fixture.fakes.preferences->setBool("pin.showsShadow", false);
    QVERIFY(page->shadowSwitch()->isChecked());
    QVERIFY(!fixture.page()->shadowSwitch()->isChecked());
    // The window keeps its pages: each showing reads the store again.
    fixture.fakes.preferences->setInteger("pin.defaultOpacityPercent", 60);
    page->show();
    QVERIFY(!page->shadowSwitch()->isChecked());
    QCOMPARE(page->opacityPicker()->currentText(), QStringLiteral("60%"));
}

QTEST_MAIN(TestSettingsPinPage)
#include "tst_settings_pin_page.moc"
