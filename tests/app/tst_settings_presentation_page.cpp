#include "app/settingspages/EffectColorSwatches.h"
#include "app/settingspages/LiveSpotlightRadiusSlider.h"
#include "app/settingspages/SettingsPermissionBanner.h"
#include "app/settingspages/SettingsPresentationPage.h"
#include "shared/build/BuildTarget.h"
#include "shared/hotkeys/GlobalHotkeyBinding.h"
#include "shared/localization/Localization.h"
#include "shared/presentation/PresentationControlling.h"
#include "shared/settingsui/KeyCapsule.h"
#include "shared/settingsui/SettingsCheckbox.h"
#include "shared/settingsui/SettingsGroup.h"
#include "shared/settingsui/SettingsNavigator.h"
#include "shared/settingsui/SettingsPopUp.h"
#include "shared/settingsui/SettingsRow.h"
#include "shared/settingsui/SettingsSwitch.h"
#include "support/FakePlatform.h"
#include "support/HeldSettings.h"

#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QVBoxLayout>

// The presentation page over the fake defaults store and a controller that records what
// it is told, with the value stored under the row's key at that moment: a row must store
// first and tell the controller second.
class TestSettingsPresentationPage : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { BuildTarget::overrideCurrentForTesting(std::nullopt); }
    void rowStoresThenTells_data();
    void rowStoresThenTells();
    void storedValuesShown_data();
    void storedValuesShown();
    void zoomChoicesReadAsFactors();
    void rowsPerChannel_data();
    void rowsPerChannel();
    void holdModifierNoteFollowsTheSetting();
    void shortcutRowsFollowTheSettings();
    void showingReadsTheStoreAgain();
};

namespace {

class RecordingPresentation final : public PresentationControlling {
public:
    explicit RecordingPresentation(PreferencesStore& defaults) : defaults_(defaults) {}
    QStringList calls;
    QString watchedKey;

    bool isActive() const override { return false; }
    void start(std::optional<bool>) override { calls << "start"; }
    void stop() override { calls << "stop"; }
    void toggleAnnotate() override { calls << "toggleAnnotate"; }
    void setExitHotkeyName(const std::optional<QString>&) override { calls << "setExitHotkeyName"; }
    void setDrawModifier(const std::optional<ModifierFlags>&) override { calls << "setDrawModifier"; }
    void settingsDidChange() override { calls << "settingsDidChange " + watched(); }
    void setScope(PresentationScope scope) override {
        calls << "setScope " + toRawValue(scope) + ' ' + watched();
    }
    void setBackdrop(LiveAnnotationBackdrop backdrop) override {
        calls << "setBackdrop " + toRawValue(backdrop) + ' ' + watched();
    }

private:
    QString watched() const {
        const auto value = defaults_.objectForKey(watchedKey);
        return watchedKey + '=' + (value ? value->toString() : QStringLiteral("-"));
    }
    PreferencesStore& defaults_;
};

struct Fixture : HeldSettings {
    FakePlatform fakes;
    RecordingPresentation controller{*fakes.preferences};
    Fixture() { fakes.install(); }
    std::unique_ptr<SettingsPresentationPage> page() {
        SettingsPageContext context;
        context.binding = &binding;
        return std::make_unique<SettingsPresentationPage>(context, controller, [] { return true; });
    }
};

// As a pick in the open list does: the item becomes current, then it is activated.
void pick(SettingsPopUp* picker, const QVariant& tag) {
    const int index = picker->findData(tag);
    QVERIFY(index >= 0);
    picker->setCurrentIndex(index);
    emit picker->activated(index);
}

int rowCount(SettingsGroup* group) {
    return group->card()->rows()->count();
}

} // namespace

void TestSettingsPresentationPage::rowStoresThenTells_data() {
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QStringList>("calls");
    // Read when presentation mode next starts: nothing to tell.
    QTest::newRow("start mode") << "startMode"
                                << "presentation.startsAnnotating" << QVariant(false) << QStringList();
    // The controller stores these two itself.
    QTest::newRow("scope") << "scope"
                           << "presentation.scope" << QVariant()
                           << QStringList{"setScope allScreens presentation.scope=-"};
    QTest::newRow("backdrop") << "backdrop"
                              << "presentation.backdrop" << QVariant()
                              << QStringList{"setBackdrop whiteboard presentation.backdrop=-"};
    QTest::newRow("ink lifetime") << "lifetime"
                                  << "presentation.inkLifetime" << QVariant(qint64(30))
                                  << QStringList{"settingsDidChange presentation.inkLifetime=30"};
    QTest::newRow("zoom") << "zoom"
                          << "presentation.magnifierZoom" << QVariant(4.0)
                          << QStringList{"settingsDidChange presentation.magnifierZoom=4"};
    QTest::newRow("effect") << "ripple"
                            << "presentation.effects.ripple" << QVariant(true)
                            << QStringList{"settingsDidChange presentation.effects.ripple=true"};
    QTest::newRow("colour") << "colour"
                            << "presentation.effects.color" << QVariant("blue")
                            << QStringList{"settingsDidChange presentation.effects.color=blue"};
    // Two values of one drag: each is stored and passed on.
    QTest::newRow("radius drag") << "radius"
                                 << "presentation.spotlightRadius" << QVariant(200.5)
                                 << QStringList{"settingsDidChange presentation.spotlightRadius=180",
                                                "settingsDidChange presentation.spotlightRadius=200.5"};
}

void TestSettingsPresentationPage::rowStoresThenTells() {
    QFETCH(QString, row);
    QFETCH(QString, key);
    QFETCH(QVariant, stored);
    QFETCH(QStringList, calls);
    Fixture fixture;
    fixture.controller.watchedKey = key;
    auto page = fixture.page();
    if (row == "startMode") {
        QVERIFY(page->startModeToggle()->isChecked());
        page->startModeToggle()->click();
    } else if (row == "scope") {
        pick(page->scopePicker(), "allScreens");
    } else if (row == "backdrop") {
        pick(page->backdropPicker(), "whiteboard");
    } else if (row == "lifetime") {
        pick(page->inkLifetimePicker(), 30);
    } else if (row == "zoom") {
        pick(page->magnifierZoomPicker(), 4.0);
    } else if (row == "ripple") {
        page->effectToggles().at(2)->click();
    } else if (row == "colour") {
        page->effectColorSwatches()->swatches().at(3)->click();
    } else if (row == "radius") {
        page->spotlightRadiusSlider()->slider()->setSliderDown(true);
        page->spotlightRadiusSlider()->slider()->setValue(1800);
        page->spotlightRadiusSlider()->slider()->setValue(2005);
        QCOMPARE(page->spotlightRadiusSlider()->valueLabel()->text(), QStringLiteral("200"));
    }
    QCOMPARE(fixture.controller.calls, calls);
    const auto value = fixture.fakes.preferences->storedObjectForKey(key);
    QCOMPARE(value.value_or(QVariant()), stored);
    // Only the row's own key is written.
    const QStringList keys = fixture.fakes.preferences->storedKeys();
    QCOMPARE(keys, stored.isValid() ? QStringList{key} : QStringList());
}

void TestSettingsPresentationPage::storedValuesShown_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("shown");
    QTest::newRow("ink 7 is never") << "presentation.inkLifetime" << QVariant(qint64(7)) << "lifetime"
                                    << L("present.settings.lifetime.never");
    QTest::newRow("ink 10") << "presentation.inkLifetime" << QVariant(qint64(10)) << "lifetime"
                            << LCount("present.settings.lifetime.seconds", 10);
    QTest::newRow("radius 1000 is 400") << "presentation.spotlightRadius" << QVariant(1000.0) << "radius"
                                        << "400";
    QTest::newRow("no radius is 150") << QString() << QVariant() << "radius"
                                      << "150";
    QTest::newRow("radius cut, not rounded") << "presentation.spotlightRadius" << QVariant(99.9) << "radius"
                                             << "99";
    QTest::newRow("no zoom is 2.5") << QString() << QVariant() << "zoom" << QString::fromUtf8("2.5×");
    QTest::newRow("zoom 3.5 selects none") << "presentation.magnifierZoom" << QVariant(3.5) << "zoom"
                                           << "";
    QTest::newRow("zoom 9 is 6") << "presentation.magnifierZoom" << QVariant(9.0) << "zoom"
                                 << QString::fromUtf8("6×");
    QTest::newRow("unknown scope is current")
        << "presentation.scope" << QVariant("left") << "scope" << L("present.scope.current");
    QTest::newRow("unknown backdrop is none")
        << "presentation.backdrop" << QVariant("chalk") << "backdrop" << L("present.backdrop.none");
    QTest::newRow("purple is yellow") << "presentation.effects.color" << QVariant("purple") << "colour"
                                      << "yellow";
    QTest::newRow("start mode off") << "presentation.startsAnnotating" << QVariant(false) << "startMode"
                                    << "off";
}

void TestSettingsPresentationPage::storedValuesShown() {
    QFETCH(QString, key);
    QFETCH(QVariant, stored);
    QFETCH(QString, row);
    QFETCH(QString, shown);
    Fixture fixture;
    if (stored.isValid())
        fixture.fakes.preferences->setObject(key, stored);
    auto page = fixture.page();
    QString text;
    if (row == "lifetime")
        text = page->inkLifetimePicker()->currentText();
    else if (row == "zoom")
        text = page->magnifierZoomPicker()->currentText();
    else if (row == "scope")
        text = page->scopePicker()->currentText();
    else if (row == "backdrop")
        text = page->backdropPicker()->currentText();
    else if (row == "startMode")
        text = page->startModeToggle()->isChecked() ? "on" : "off";
    else if (row == "colour")
        text = toRawValue(page->effectColorSwatches()->selection());
    else if (row == "radius")
        text = page->spotlightRadiusSlider()->valueLabel()->text();
    QCOMPARE(text, shown);
    if (row == "radius") {
        QSlider* slider = page->spotlightRadiusSlider()->slider();
        QCOMPARE(slider->value() == slider->maximum(), shown == "400");
    }
    // Showing a value writes nothing back; an off-list zoom stays until a choice is made.
    QCOMPARE(fixture.fakes.preferences->storedObjectForKey(key),
             stored.isValid() ? std::optional(stored) : std::nullopt);
    QVERIFY(fixture.controller.calls.isEmpty());
}

void TestSettingsPresentationPage::zoomChoicesReadAsFactors() {
    Fixture fixture;
    auto page = fixture.page();
    QStringList titles;
    for (int i = 0; i < page->magnifierZoomPicker()->count(); ++i)
        titles << page->magnifierZoomPicker()->itemText(i);
    QCOMPARE(titles, QString::fromUtf8("1.5× 2× 2.5× 3× 4× 6×").split(' '));
}

void TestSettingsPresentationPage::rowsPerChannel_data() {
    QTest::addColumn<BuildTarget>("build");
    QTest::addColumn<int>("modeRows");
    QTest::addColumn<QStringList>("effects");
    const QStringList three{L("present.effects.cursor"), L("present.effects.spotlight"),
                            L("present.effects.ripple")};
    QTest::newRow("direct") << BuildTarget::brenzaDirect << 5
                            << three + QStringList{L("present.effects.keys")};
    // Start mode, divider, scope: no divider and no hold-modifier row after it.
    QTest::newRow("store") << BuildTarget::brenzaAppStore << 3 << three;
}

void TestSettingsPresentationPage::rowsPerChannel() {
    QFETCH(BuildTarget, build);
    QFETCH(int, modeRows);
    QFETCH(QStringList, effects);
    BuildTarget::overrideCurrentForTesting(build);
    Fixture fixture;
    auto page = fixture.page();
    QCOMPARE(rowCount(page->modeGroup()), modeRows);
    QCOMPARE(page->holdModifierRow() != nullptr, build.channel == BuildChannel::direct);
    QStringList titles;
    for (SettingsCheckbox* toggle : page->effectToggles())
        titles << toggle->text();
    QCOMPARE(titles, effects);
    QCOMPARE(page->group(SettingsAnchor::presentationShortcuts), page->shortcutsGroup());
    QCOMPARE(page->group(SettingsAnchor::presentationGeneral), page->modeGroup());
    QCOMPARE(page->group(SettingsAnchor::presentationInk), page->inkGroup());
    QCOMPARE(page->group(SettingsAnchor::presentationEffects), page->effectsGroup());
    QCOMPARE(page->banner()->permission(), TovraSystemPermission::screenRecording);
    QCOMPARE(rowCount(page->inkGroup()), 5);
    QCOMPARE(rowCount(page->effectsGroup()), 5);
}

void TestSettingsPresentationPage::holdModifierNoteFollowsTheSetting() {
    BuildTarget::overrideCurrentForTesting(BuildTarget::brenzaDirect);
    Fixture fixture;
    fixture.settings.presentationDrawModifier = DoubleTapModifier::off;
    auto page = fixture.page();
    QLabel* description = page->holdModifierRow()->label()->descriptionLabel();
    const QString plain = L("present.settings.holdModifier.desc");
    const QString noted = plain + '\n' + L("shortcuts.doubleTapOpen.permission");
    QCOMPARE(description->text(), plain);
    QCOMPARE(page->holdModifierPicker()->currentText(), label(DoubleTapModifier::off));
    pick(page->holdModifierPicker(), "command");
    QCOMPARE(fixture.settings.presentationDrawModifier, DoubleTapModifier::command);
    QCOMPARE(description->text(), noted);
    pick(page->holdModifierPicker(), "off");
    QCOMPARE(description->text(), plain);
    // A change made elsewhere shows too.
    fixture.binding.edit([](AppSettings& s) { s.presentationDrawModifier = DoubleTapModifier::control; });
    QCOMPARE(description->text(), noted);
    QCOMPARE(page->holdModifierPicker()->currentText(), label(DoubleTapModifier::control));
    // The settings root hands the modifier on; the page tells the controller nothing.
    QVERIFY(fixture.controller.calls.isEmpty());
}

void TestSettingsPresentationPage::shortcutRowsFollowTheSettings() {
    Fixture fixture;
    fixture.settings.presentationHotkey.reset();
    fixture.settings.presentationAnnotateHotkey = GlobalHotkeyBinding::defaultScreenshot;
    auto page = fixture.page();
    page->show();
    QCOMPARE(page->shortcutRows().size(), 2);
    ShortcutJumpRow* cleared = page->shortcutRows().at(0);
    QVERIFY(!cleared->capsule());
    QCOMPARE(cleared->plainKey()->text(), GlobalHotkeyBinding::notSetLabel());
    QCOMPARE(page->shortcutRows().at(1)->capsule()->text(),
             GlobalHotkeyBinding::settingsDisplayName(GlobalHotkeyBinding::defaultScreenshot));

    fixture.binding.edit(
        [](AppSettings& s) { s.presentationHotkey = GlobalHotkeyBinding::defaultRecording; });
    ShortcutJumpRow* set = page->shortcutRows().at(0);
    QVERIFY(set->capsule());
    QCOMPARE(set->capsule()->text(),
             GlobalHotkeyBinding::settingsDisplayName(GlobalHotkeyBinding::defaultRecording));
    QVERIFY(set->isVisible());
    // In the old row's place: first in the group.
    QCOMPARE(page->shortcutsGroup()->card()->rows()->indexOf(set), 0);
    QCOMPARE(rowCount(page->shortcutsGroup()), 3);

    // The rebuilt row still leads to its shortcut on the shortcuts page.
    SettingsNavigator navigator;
    SettingsNavigator::provide(page.get(), &navigator);
    set->jumpButton()->click();
    QCOMPARE(navigator.selection(), SettingsSection::shortcuts);
    QCOMPARE(navigator.pendingAnchor(), SettingsAnchor::shortcutsGlobal);
    QCOMPARE(navigator.pendingShortcutID(), std::optional(QStringLiteral("presentation")));
}

void TestSettingsPresentationPage::showingReadsTheStoreAgain() {
    Fixture fixture;
    auto page = fixture.page();
    page->show();
    QCOMPARE(page->spotlightRadiusSlider()->valueLabel()->text(), QStringLiteral("150"));
    // Changed elsewhere (the presentation toolbar) while the page stays on screen: kept.
    fixture.fakes.preferences->setDouble("presentation.spotlightRadius", 300);
    fixture.fakes.preferences->setString("presentation.backdrop", "blackboard");
    fixture.fakes.preferences->setBool("presentation.effects.cursor", true);
    QCOMPARE(page->spotlightRadiusSlider()->valueLabel()->text(), QStringLiteral("150"));
    page->hide();
    page->show();
    QCOMPARE(page->spotlightRadiusSlider()->valueLabel()->text(), QStringLiteral("300"));
    QCOMPARE(page->backdropPicker()->currentText(), L("present.backdrop.blackboard"));
    QVERIFY(page->effectToggles().at(0)->isChecked());
    QVERIFY(fixture.controller.calls.isEmpty());
}

QTEST_MAIN(TestSettingsPresentationPage)
#include "tst_settings_presentation_page.moc"
