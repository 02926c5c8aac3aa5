#include "app/settingspages/CaptureDevicePicker.h"
#include "app/settingspages/SettingsAudioPage.h"
#include "shared/hotkeys/GlobalHotkeyBinding.h"
#include "shared/settingsui/KeyCapsule.h"
#include "shared/settingsui/SettingsPopUp.h"
#include "support/FakePlatform.h"
#include "support/HeldSettings.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

// The audio page over the fake device lists: the microphone picker's entries before and
// after the worker's read, and the page's other rows.
class TestSettingsAudioPage : public QObject {
    Q_OBJECT
private slots:
    void microphoneEntries_data();
    void microphoneEntries();
    void choosingStoresTheIdOnly();
    void listIsReadAgainOnlyOnAppearing();
    void maxLengthAndShortcuts();
};

namespace {

using Selection = std::optional<QString>;

struct Fixture : HeldSettings {
    FakePlatform fakes;
    std::unique_ptr<SettingsAudioPage> page;

    Fixture() { fakes.install(); }
    SettingsAudioPage* build() {
        SettingsPageContext context;
        context.binding = &binding;
        page = std::make_unique<SettingsAudioPage>(context);
        return page.get();
    }
    // Shows the page and waits for the worker's lists.
    void showAndLoad() {
        QSignalSpy loaded(page->inputPicker(), &CaptureDevicePicker::loaded);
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

const QList<CaptureDevice> twoMicrophones{{"alsa_input.usb-mic", "USB Microphone"},
                                          {"alsa_input.pci-analog", "Built-in Audio"}};

} // namespace

void TestSettingsAudioPage::microphoneEntries_data() {
    QTest::addColumn<Selection>("stored");
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QString>("current");
    QTest::newRow("system default") << Selection() << QStringList{"System Default"}
                                    << QStringList{"System Default", "USB Microphone", "Built-in Audio"}
                                    << "System Default";
    QTest::newRow("present device: missing until read")
        << Selection("alsa_input.pci-analog") << QStringList{"System Default", "Unavailable microphone"}
        << QStringList{"System Default", "USB Microphone", "Built-in Audio"} << "Built-in Audio";
    QTest::newRow("unplugged device stays, below the present ones")
        << Selection("alsa_input.gone") << QStringList{"System Default", "Unavailable microphone"}
        << QStringList{"System Default", "USB Microphone", "Built-in Audio", "Unavailable microphone"}
        << "Unavailable microphone";
}

void TestSettingsAudioPage::microphoneEntries() {
    QFETCH(Selection, stored);
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    QFETCH(QString, current);
    Fixture fixture;
    fixture.fakes.captureDevices->setMicrophones(twoMicrophones);
    fixture.settings.audioRecordingInputDeviceID = stored;
    CaptureDevicePicker* picker = fixture.build()->inputPicker();
    QCOMPARE(entries(picker), before);
    fixture.showAndLoad();
    QCOMPARE(entries(picker), after);
    QCOMPARE(picker->currentText(), current);
    QCOMPARE(fixture.settings.audioRecordingInputDeviceID, stored);
    if (picker->showsMissingEntry()) {
        // Choosing it keeps the stored id; choosing the default removes the entry.
        emit picker->activated(picker->count() - 1);
        QCOMPARE(fixture.settings.audioRecordingInputDeviceID, stored);
        emit picker->activated(0);
        QCOMPARE(fixture.settings.audioRecordingInputDeviceID, Selection());
        QCOMPARE(entries(picker), (QStringList{"System Default", "USB Microphone", "Built-in Audio"}));
    }
}

void TestSettingsAudioPage::choosingStoresTheIdOnly() {
    Fixture fixture;
    fixture.fakes.captureDevices->setMicrophones({{"source.a", "Headset"}, {"source.b", "Headset"}});
    CaptureDevicePicker* picker = fixture.build()->inputPicker();
    fixture.showAndLoad();
    QCOMPARE(entries(picker), (QStringList{"System Default", "Headset", "Headset"}));
    emit picker->activated(2);
    QCOMPARE(fixture.settings.audioRecordingInputDeviceID, Selection("source.b"));
    QCOMPARE(picker->currentIndex(), 2);
}

void TestSettingsAudioPage::listIsReadAgainOnlyOnAppearing() {
    Fixture fixture;
    fixture.fakes.captureDevices->setMicrophones(twoMicrophones.mid(0, 1));
    CaptureDevicePicker* picker = fixture.build()->inputPicker();
    fixture.showAndLoad();
    QCOMPARE(picker->count(), 2);
    fixture.fakes.captureDevices->setMicrophones(twoMicrophones);
    QTest::qWait(50);
    QCOMPARE(picker->count(), 2);
    fixture.page->hide();
    fixture.showAndLoad();
    QCOMPARE(picker->count(), 3);
}

void TestSettingsAudioPage::maxLengthAndShortcuts() {
    Fixture fixture;
    fixture.settings.audioRecordingMaxMinutes = 45;
    fixture.settings.audioRecordingHotkey.reset();
    SettingsAudioPage* page = fixture.build();
    QCOMPARE(page->maxLengthPicker()->currentIndex(), -1);
    QCOMPARE(fixture.settings.audioRecordingMaxMinutes, 45);
    page->maxLengthPicker()->setCurrentIndex(0);
    emit page->maxLengthPicker()->activated(0);
    QCOMPARE(fixture.settings.audioRecordingMaxMinutes, 0);
    QCOMPARE(page->maxLengthPicker()->currentText(), QStringLiteral("No limit"));

    ShortcutJumpRow* record = page->shortcutRows().value(0);
    QVERIFY(record && !record->capsule());
    QCOMPARE(record->plainKey()->text(), GlobalHotkeyBinding::notSetLabel());
    // A key set on the shortcuts page shows here at once; the other row stays.
    ShortcutJumpRow* pause = page->shortcutRows().value(1);
    const GlobalHotkeyBinding key = *AppSettings().screenshotHotkey;
    fixture.binding.edit([key](AppSettings& s) { s.audioRecordingHotkey = key; });
    QVERIFY(page->shortcutRows().value(0)->capsule());
    QCOMPARE(page->shortcutRows().value(0)->capsule()->text(), GlobalHotkeyBinding::settingsDisplayName(key));
    QCOMPARE(page->shortcutRows().value(1), pause);
    QCOMPARE(page->group(SettingsAnchor::captureAudio), page->audioGroup());
    QCOMPARE(page->qualityPicker()->currentData().toString(), QStringLiteral("standard"));
}

QTEST_MAIN(TestSettingsAudioPage)
#include "tst_settings_audio_page.moc"
