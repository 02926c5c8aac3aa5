#include "platform/NotificationCenter.h"
#include "platform/fake/FakeOnDeviceTranslation.h"
#include "platform/fake/FakeSpeechSynthesis.h"
#include "platform/fake/FixedSystemLocale.h"
#include "platform/fake/InMemoryPreferencesStore.h"
#include "shared/build/BuildTarget.h"
#include "translation/OnDeviceTranslationHost.h"
#include "translation/TranslationAvailability.h"
#include "translation/TranslationPreferences.h"
#include "translation/WordSpeaker.h"
#include "translationcard/ConfiguredTranslateRowServices.h"
#include "translationcard/DictionaryEntryView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

namespace {

// The row over the program's preferences and availability, a fake engine and speaker.
struct Fixture {
    Fixture() { BuildTarget::overrideCurrentForTesting(BuildTarget::brenzaDirect); }
    ~Fixture() { BuildTarget::overrideCurrentForTesting(std::nullopt); }
    InMemoryPreferencesStore defaults;
    FixedSystemLocale locale{{"en-US"}};
    NotificationCenter center;
    TranslationPreferences preferences{{defaults, locale, center, nullptr, {}}};
    FakeOnDeviceTranslation onDevice;
    OnDeviceTranslationHost host{&onDevice};
    ConfiguredTranslationAvailability availability{{preferences,
                                                    onDevice,
                                                    host,
                                                    [](const QString&) { return false; },
                                                    {},
                                                    [](const QString& key) { return key; }}};
    FakeSpeechSynthesis synthesis;
    WordSpeaker speaker{synthesis};
    ConfiguredTranslateRowServices row{availability, preferences, speaker};
};

} // namespace

class TestTranslateRowConfigured : public QObject {
    Q_OBJECT
private slots:
    void onDeviceIsUsableWhenTheEngineIsInstalled() {
        Fixture f;
        // No language pair at all: the missing pack is offered when a translation needs it.
        f.onDevice.defaultStatus = OnDeviceTranslation::PairStatus::supported;
        const auto onDevice = TranslationProviderConfiguration::onDevice();
        QVERIFY(f.row.isUsable(onDevice));
        QVERIFY(f.row.isAvailable());
        f.onDevice.engineInstalled = false;
        QVERIFY(!f.row.isUsable(onDevice));
        QCOMPARE(f.row.unavailableReasonKey(), f.availability.unavailableReasonKey());
    }

    void targetGoesThroughThePreferences() {
        Fixture f;
        f.preferences.setTargetLanguage("es");
        QCOMPARE(f.row.targetLanguage(), "es");
        f.row.makeDefaultTarget("fr");
        QCOMPARE(f.preferences.targetLanguage(), "fr");
        QCOMPARE(f.row.offeredLanguages(), TranslationPreferences::offeredLanguages);
    }

    void wordShowsAsTheCompactEntry() {
        Fixture f;
        QWidget parent;
        const DictionaryEntry entry{
            "lamp", {}, {}, {{"noun", "an artificial source of visible illumination", {}, {}}}, {}};
        auto* view =
            qobject_cast<DictionaryEntryView*>(f.row.dictionaryView(entry, QString("en"), 240, &parent));
        QVERIFY(view);
        QCOMPARE(view->parent(), &parent);
        QVERIFY(view->options().compact);
        QCOMPARE(view->options().detectedLanguage, QString("en"));
        QCOMPARE(view->maximumWidth(), 240);
        view->findChild<QAbstractButton*>("speak")->click();
        QVERIFY(f.speaker.isSpeaking("lamp"));
    }
};

QTEST_MAIN(TestTranslateRowConfigured)
#include "tst_translate_row_configured.moc"
