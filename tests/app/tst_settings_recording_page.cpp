#include "app/settingspages/CaptureDevicePicker.h"
#include "app/settingspages/CaptureSettingsRows.h"
#include "app/settingspages/EffectColorSwatches.h"
#include "app/settingspages/LiveSpotlightRadiusSlider.h"
#include "app/settingspages/SettingsRecordingPage.h"
#include "liveeffects/EffectColor.h"
#include "recording/onscreen/RecordingCameraController.h"
#include "recording/onscreen/RecordingEffectsController.h"
#include "shared/build/BuildTarget.h"
#include "shared/hotkeys/GlobalHotkeyBinding.h"
#include "shared/localization/Localization.h"
#include "shared/presentation/PresentationPreferences.h"
#include "shared/recording/RecordingFormat.h"
#include "shared/settingsui/KeyCapsule.h"
#include "shared/settingsui/SettingsCheckbox.h"
#include "shared/settingsui/SettingsGroup.h"
#include "shared/settingsui/SettingsNavigator.h"
#include "shared/settingsui/SettingsPopUp.h"
#include "shared/settingsui/SettingsRow.h"
#include "shared/settingsui/SettingsSegmentedPicker.h"
#include "shared/settingsui/SettingsSwitch.h"
#include "support/FakePlatform.h"
#include "support/HeldSettings.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLayout>
#include <QPromise>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <memory>

// The recording page over the fake defaults store and a settings value the test holds:
// first values, the rows kept in the store, the build's rows, the camera size entries,
// the colour swatches and the camera switch's checks.
class TestSettingsRecordingPage : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { BuildTarget::overrideCurrentForTesting(std::nullopt); }
    void freshValues();
    void storedFormat_data();
    void storedFormat();
    void buildRows_data();
    void buildRows();
    void modifierDescription_data();
    void modifierDescription();
    void cameraSize_data();
    void cameraSize();
    void colourSwatches_data();
    void colourSwatches();
    void spotlightRadius();
    void lateCameraCheckAfterSwitchingBackOn();
    void installedCameraCheck_data();
    void installedCameraCheck();
};

namespace {

struct Fixture : HeldSettings {
    FakePlatform fakes;
    // Off: the camera switch checks the fake capture devices, as the program's own check does.
    bool scriptedCameraChecks = true;
    std::vector<std::unique_ptr<QPromise<bool>>> cameraChecks;
    int radiusStores = 0;
    std::unique_ptr<SettingsRecordingPage> page;

    Fixture() { fakes.install(); }
    PreferencesStore& defaults() { return *fakes.preferences; }
    SettingsRecordingPage* build() {
        SettingsPageContext context;
        context.binding = &binding;
        SettingsRecordingPage::Services services;
        services.screenCheck = [] { return true; };
        if (scriptedCameraChecks)
            services.cameraCheck = [this] {
                cameraChecks.push_back(std::make_unique<QPromise<bool>>());
                cameraChecks.back()->start();
                return cameraChecks.back()->future();
            };
        else
            services.cameraCheck = [this] {
                return RecordingCameraController::prepareCamera(defaults(), fakes.captureDevices);
            };
        services.spotlightRadiusStored = [this] { ++radiusStores; };
        page = std::make_unique<SettingsRecordingPage>(context, services);
        return page.get();
    }
    // Shows the page and waits for the camera list its picker reads on a worker, which
    // must not outlive the fake devices.
    void showAndLoad() {
        QSignalSpy loaded(page->cameraPicker(), &CaptureDevicePicker::loaded);
        page->show();
        QVERIFY(loaded.wait(5000));
    }
};

QStringList entries(QComboBox* picker) {
    QStringList texts;
    for (int i = 0; i < picker->count(); ++i)
        texts.append(picker->itemText(i));
    return texts;
}

// The rows of a group's card in order, dividers left out.
QList<QWidget*> rows(SettingsGroup* group) {
    QList<QWidget*> found;
    QLayout* layout = group->card()->rows();
    for (int i = 0; i < layout->count(); ++i)
        if (QWidget* row = layout->itemAt(i)->widget(); row && !qobject_cast<SettingsRowDivider*>(row))
            found.append(row);
    return found;
}

int dividers(SettingsGroup* group) {
    QLayout* layout = group->card()->rows();
    int count = 0;
    for (int i = 0; i < layout->count(); ++i)
        count += qobject_cast<SettingsRowDivider*>(layout->itemAt(i)->widget()) != nullptr;
    return count;
}

QVariant storedObject(PreferencesStore& defaults, const QString& key) {
    return defaults.storedObjectForKey(key).value_or(QVariant());
}

QString storedString(PreferencesStore& defaults, const QString& key) {
    return defaults.stringForKey(key).value_or(QString());
}

} // namespace

void TestSettingsRecordingPage::freshValues() {
    BuildTarget::overrideCurrentForTesting(BuildTarget::brenzaDirect);
    Fixture fixture;
    SettingsRecordingPage* page = fixture.build();
    QVERIFY(page->cardToggleRow()->toggle()->isChecked());
    QCOMPARE(page->formatPicker()->value().toString(), QStringLiteral("mp4"));
    QCOMPARE(page->fpsPicker()->currentText(), QStringLiteral("30 fps"));
    QCOMPARE(page->gifFPSPicker()->currentText(), QStringLiteral("10 fps"));
    QCOMPARE(entries(page->gifFPSPicker()).size(), 6);
    QCOMPARE(page->scalePicker()->selectedIndex(), 0);
    QCOMPARE(page->scalePicker()->value().toLongLong(), 2);
    QVERIFY(page->cursorSwitch()->isChecked());
    QCOMPARE(page->countdownPicker()->currentText(), QStringLiteral("3 s"));
    QVERIFY(!page->systemAudioSwitch()->isChecked());
    QVERIFY(!page->micSwitch()->isChecked());
    QCOMPARE(page->modifierPicker()->currentData().toString(), QStringLiteral("control"));
    QCOMPARE(page->modifierRow()->label()->descriptionLabel()->text().count(QLatin1Char('\n')), 1);
    for (SettingsCheckbox* box : page->effectToggles())
        QVERIFY(!box->isChecked());
    QCOMPARE(page->colorSwatches()->selection(), EffectColor::yellow);
    QCOMPARE(page->radiusSlider()->valueLabel()->text(), QStringLiteral("150"));
    QVERIFY(page->shortcutRow()->capsule());

    QVERIFY(!page->cameraSwitch()->isChecked());
    QCOMPARE(page->cameraPicker()->currentIndex(), 0);
    QCOMPARE(page->shapePicker()->value().toString(), QStringLiteral("circle"));
    QCOMPARE(entries(page->sizePicker()), (QStringList{QStringLiteral("Automatic"), QStringLiteral("Small"),
                                                       QStringLiteral("Medium"), QStringLiteral("Large")}));
    QCOMPARE(page->sizePicker()->currentIndex(), 0);
    QVERIFY(!page->mirrorSwitch()->isChecked());
    QCOMPARE(page->backgroundPicker()->currentData().toString(), QStringLiteral("none"));
    QCOMPARE(page->qualityPicker()->currentData().toString(), QStringLiteral("hd720"));
    // Building the page writes nothing.
    QCOMPARE(fixture.settings, AppSettings());
    QVERIFY(!fixture.defaults().storedObjectForKey(RecordingFormats::defaultsKey));
    QCOMPARE(page->group(SettingsAnchor::captureRecording), page->recordingGroup());
    QCOMPARE(page->group(SettingsAnchor::captureCamera), page->cameraGroup());

    // A key cleared on the shortcuts page reads as not set here at once; the jump goes to
    // the recording shortcut.
    fixture.binding.edit([](AppSettings& s) { s.recordingHotkey.reset(); });
    ShortcutJumpRow* row = page->shortcutRow();
    QVERIFY(!row->capsule());
    QCOMPARE(row->plainKey()->text(), GlobalHotkeyBinding::notSetLabel());
    QCOMPARE(rows(page->findChildren<SettingsGroup*>().value(0)).size(), 1);
    SettingsNavigator navigator;
    SettingsNavigator::provide(page, &navigator);
    row->jumpButton()->click();
    QCOMPARE(navigator.selection(), SettingsSection::shortcuts);
    QCOMPARE(navigator.pendingAnchor(), SettingsAnchor::shortcutsGlobal);
    QCOMPARE(navigator.pendingShortcutID(), QStringLiteral("recording"));
}

void TestSettingsRecordingPage::storedFormat_data() {
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("selected");
    QTest::newRow("nothing") << QVariant() << 0;
    QTest::newRow("mp4") << QVariant(QStringLiteral("mp4")) << 0;
    QTest::newRow("gif") << QVariant(QStringLiteral("gif")) << 1;
    QTest::newRow("GIF in capitals is not gif") << QVariant(QStringLiteral("GIF")) << 0;
    QTest::newRow("Gif") << QVariant(QStringLiteral("Gif")) << 0;
    QTest::newRow("unknown text") << QVariant(QStringLiteral("webm")) << 0;
}

void TestSettingsRecordingPage::storedFormat() {
    QFETCH(QVariant, stored);
    QFETCH(int, selected);
    Fixture fixture;
    if (stored.isValid())
        fixture.defaults().setString(RecordingFormats::defaultsKey, stored.toString());
    SettingsRecordingPage* page = fixture.build();
    QCOMPARE(page->formatPicker()->selectedIndex(), selected);
    QCOMPARE(storedObject(fixture.defaults(), RecordingFormats::defaultsKey), stored);

    page->formatPicker()->segments().at(1)->click();
    QCOMPARE(storedString(fixture.defaults(), RecordingFormats::defaultsKey), QStringLiteral("gif"));
    page->formatPicker()->segments().at(0)->click();
    QCOMPARE(storedString(fixture.defaults(), RecordingFormats::defaultsKey), QStringLiteral("mp4"));
    QCOMPARE(fixture.settings, AppSettings());

    // Chosen elsewhere (the armed bar) while the page was away: shown when it shows again.
    fixture.showAndLoad();
    page->hide();
    fixture.defaults().setString(RecordingFormats::defaultsKey, QStringLiteral("gif"));
    fixture.defaults().setBool(
        RecordingEffectsController::prefKey(RecordingEffectsController::Effect::ripple), true);
    fixture.showAndLoad();
    QCOMPARE(page->formatPicker()->selectedIndex(), 1);
    QVERIFY(page->effectToggles().at(1)->isChecked());
}

void TestSettingsRecordingPage::buildRows_data() {
    QTest::addColumn<BuildTarget>("build");
    QTest::addColumn<QStringList>("effects");
    QTest::addColumn<int>("recordingRows");
    QTest::newRow("direct: four effects and the modifier row")
        << BuildTarget::brenzaDirect
        << QStringList{"Cursor Highlight", "Click Ripple", "Show Keys", "Spotlight"} << 14;
    QTest::newRow("store: three checkboxes, no modifier row")
        << BuildTarget::brenzaAppStore << QStringList{"Cursor Highlight", "Click Ripple", "Spotlight"} << 13;
}

void TestSettingsRecordingPage::buildRows() {
    QFETCH(BuildTarget, build);
    QFETCH(QStringList, effects);
    QFETCH(int, recordingRows);
    BuildTarget::overrideCurrentForTesting(build);
    Fixture fixture;
    SettingsRecordingPage* page = fixture.build();
    QStringList titles;
    for (SettingsCheckbox* box : page->effectToggles())
        titles.append(box->text());
    QCOMPARE(titles, effects);

    const QList<QWidget*> recording = rows(page->recordingGroup());
    QCOMPARE(recording.size(), recordingRows);
    QCOMPARE(dividers(page->recordingGroup()), recordingRows - 1);
    QCOMPARE(page->modifierRow() != nullptr, build.channel == BuildChannel::direct);
    if (!page->modifierRow())
        QCOMPARE(static_cast<SettingsRow*>(recording.last())->control(), page->radiusSlider());
    QCOMPARE(rows(page->cameraGroup()).size(), 7);
    QCOMPARE(dividers(page->cameraGroup()), 6);

    // Ticking ripple stores its key and nothing else.
    const AppSettings before = fixture.settings;
    page->effectToggles().at(1)->click();
    const auto ripple = RecordingEffectsController::Effect::ripple;
    QCOMPARE(storedObject(fixture.defaults(), RecordingEffectsController::prefKey(ripple)), QVariant(true));
    for (RecordingEffectsController::Effect effect : RecordingEffectsController::allEffects())
        if (effect != ripple)
            QVERIFY(!fixture.defaults().storedObjectForKey(RecordingEffectsController::prefKey(effect)));
    QCOMPARE(fixture.settings, before);
    page->effectToggles().at(1)->click();
    QCOMPARE(storedObject(fixture.defaults(), RecordingEffectsController::prefKey(ripple)), QVariant(false));
}

void TestSettingsRecordingPage::modifierDescription_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<int>("lines");
    QTest::newRow("off: the description alone") << "off" << 1;
    QTest::newRow("command: with the permission line") << "command" << 2;
    QTest::newRow("option") << "option" << 2;
}

void TestSettingsRecordingPage::modifierDescription() {
    QFETCH(QString, chosen);
    QFETCH(int, lines);
    BuildTarget::overrideCurrentForTesting(BuildTarget::brenzaDirect);
    Fixture fixture;
    SettingsPopUp* picker = fixture.build()->modifierPicker();
    emit picker->activated(picker->findData(chosen));
    QCOMPARE(toRawValue(fixture.settings.annotationDrawModifier), chosen);
    const QString text = fixture.page->modifierRow()->label()->descriptionLabel()->text();
    QCOMPARE(text.split(QLatin1Char('\n')).size(), lines);
    QVERIFY(text.startsWith(L(QStringLiteral("shortcuts.annotateModifier.desc"))));
}

void TestSettingsRecordingPage::cameraSize_data() {
    QTest::addColumn<qint64>("stored");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("current");
    QTest::newRow("automatic") << qint64(0) << 4 << "Automatic";
    QTest::newRow("160 is medium") << qint64(160) << 4 << "Medium";
    QTest::newRow("200: a fifth, custom entry") << qint64(200) << 5 << "Custom (200 pt)";
    QTest::newRow("not positive: nothing selected") << qint64(-5) << 4 << QString();
}

void TestSettingsRecordingPage::cameraSize() {
    QFETCH(qint64, stored);
    QFETCH(int, count);
    QFETCH(QString, current);
    Fixture fixture;
    fixture.settings.recordingCameraSize = stored;
    SettingsPopUp* picker = fixture.build()->sizePicker();
    QCOMPARE(picker->count(), count);
    QCOMPARE(picker->currentText(), current);
    QCOMPARE(fixture.settings.recordingCameraSize, stored);
    // Choosing the medium preset stores 160; a custom entry goes with the old size.
    emit picker->activated(2);
    QCOMPARE(fixture.settings.recordingCameraSize, 160);
    QCOMPARE(picker->count(), 4);
    QCOMPARE(picker->currentText(), QStringLiteral("Medium"));
}

void TestSettingsRecordingPage::colourSwatches_data() {
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<EffectColor>("ringed");
    QTest::newRow("nothing: yellow") << QVariant() << EffectColor::yellow;
    QTest::newRow("purple: yellow") << QVariant(QStringLiteral("purple")) << EffectColor::yellow;
    QTest::newRow("blue") << QVariant(QStringLiteral("blue")) << EffectColor::blue;
}

void TestSettingsRecordingPage::colourSwatches() {
    QFETCH(QVariant, stored);
    QFETCH(EffectColor, ringed);
    Fixture fixture;
    if (stored.isValid())
        fixture.defaults().setString(EffectColors::defaultsKey, stored.toString());
    fixture.defaults().setString(PresentationPreferences::effectColorKey, QStringLiteral("green"));
    EffectColorSwatches* strip = fixture.build()->colorSwatches();
    int rings = 0;
    for (EffectColorSwatch* swatch : strip->swatches()) {
        rings += swatch->isRinged();
        QCOMPARE(swatch->isRinged(), swatch->color() == ringed);
    }
    QCOMPARE(rings, 1);
    QCOMPARE(storedObject(fixture.defaults(), EffectColors::defaultsKey), stored);

    // A click on the ringed swatch stores it again.
    EffectColorSwatch* same = strip->swatches().at(int(ringed));
    fixture.defaults().removeObject(EffectColors::defaultsKey);
    same->click();
    QCOMPARE(storedString(fixture.defaults(), EffectColors::defaultsKey), toRawValue(ringed));
    strip->swatches().at(int(EffectColor::red))->click();
    QCOMPARE(storedString(fixture.defaults(), EffectColors::defaultsKey), QStringLiteral("red"));
    // The presentation's colour is its own.
    QCOMPARE(storedString(fixture.defaults(), PresentationPreferences::effectColorKey),
             QStringLiteral("green"));
}

void TestSettingsRecordingPage::spotlightRadius() {
    Fixture fixture;
    fixture.defaults().setDouble(PresentationPreferences::spotlightRadiusKey, 1000);
    LiveSpotlightRadiusSlider* radius = fixture.build()->radiusSlider();
    QCOMPARE(radius->valueLabel()->text(), QStringLiteral("400"));
    QCOMPARE(radius->slider()->value(), radius->slider()->maximum());
    QCOMPARE(fixture.radiusStores, 0);
    // Every value while dragging is stored, and the fraction is cut off in the label.
    radius->slider()->setValue(2009);
    radius->slider()->setValue(1205);
    QCOMPARE(fixture.defaults().doubleForKey(PresentationPreferences::spotlightRadiusKey), 120.5);
    QCOMPARE(radius->valueLabel()->text(), QStringLiteral("120"));
    QCOMPARE(fixture.radiusStores, 2);
    QCOMPARE(fixture.settings, AppSettings());
}

void TestSettingsRecordingPage::lateCameraCheckAfterSwitchingBackOn() {
    Fixture fixture;
    RecordingCameraEnableSwitch* toggle = fixture.build()->cameraSwitch();
    toggle->click();
    toggle->click();
    toggle->click();
    QVERIFY(fixture.settings.recordingCameraEnabled);
    QCOMPARE(fixture.cameraChecks.size(), size_t(2));
    // The first check's late "no" must not undo the user's last switch on.
    QSignalSpy done(toggle, &RecordingCameraEnableSwitch::checked);
    fixture.cameraChecks.at(0)->addResult(false);
    fixture.cameraChecks.at(0)->finish();
    QVERIFY(done.wait(5000));
    QVERIFY(fixture.settings.recordingCameraEnabled);
    QVERIFY(toggle->isChecked());
    // The latest check's "no" turns it off, and the other rows stay editable.
    fixture.cameraChecks.at(1)->addResult(false);
    fixture.cameraChecks.at(1)->finish();
    QVERIFY(done.wait(5000));
    QVERIFY(!fixture.settings.recordingCameraEnabled);
    QVERIFY(!toggle->isChecked());
    QVERIFY(fixture.page->shapePicker()->isEnabled() && fixture.page->sizePicker()->isEnabled() &&
            fixture.page->qualityPicker()->isEnabled());
}

void TestSettingsRecordingPage::installedCameraCheck_data() {
    QTest::addColumn<QList<CaptureDevice>>("cameras");
    QTest::addColumn<QSet<QString>>("refusing");
    QTest::addColumn<bool>("staysOn");
    const QList<CaptureDevice> one{{"usb-Webcam_C920-video-index0", "HD Pro Webcam C920"}};
    QTest::newRow("no camera node: turns itself off") << QList<CaptureDevice>() << QSet<QString>() << false;
    QTest::newRow("a camera that opens") << one << QSet<QString>() << true;
    QTest::newRow("a camera that will not open") << one << QSet<QString>{one.first().id} << false;
}

void TestSettingsRecordingPage::installedCameraCheck() {
    QFETCH(QList<CaptureDevice>, cameras);
    QFETCH(QSet<QString>, refusing);
    QFETCH(bool, staysOn);
    Fixture fixture;
    fixture.scriptedCameraChecks = false;
    fixture.fakes.captureDevices->setCameras(cameras);
    fixture.fakes.captureDevices->setRefusingCameras(refusing);
    RecordingCameraEnableSwitch* toggle = fixture.build()->cameraSwitch();
    QSignalSpy done(toggle, &RecordingCameraEnableSwitch::checked);
    toggle->click();
    QVERIFY(done.wait(5000));
    QCOMPARE(fixture.settings.recordingCameraEnabled, staysOn);
    QCOMPARE(toggle->isChecked(), staysOn);
}

QTEST_MAIN(TestSettingsRecordingPage)
#include "tst_settings_recording_page.moc"
