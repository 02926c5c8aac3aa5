#include "platform/NotificationCenter.h"
#include "platform/fake/FakeDictionaryDatabases.h"
#include "platform/fake/FakeOnDeviceTranslation.h"
#include "platform/fake/FakeScreens.h"
#include "platform/fake/FakeSpeechSynthesis.h"
#include "platform/fake/FakeTranslationPackInstaller.h"
#include "platform/fake/FixedSystemLocale.h"
#include "platform/fake/InMemoryPreferencesStore.h"
#include "shared/build/BuildTarget.h"
#include "shared/localization/LocalizationManager.h"
#include "translation/SystemDictionary.h"
#include "translation/TranslationService.h"
#include "translation/TranslationSystem.h"
#include "translation/WordSpeaker.h"

#include <QSignalSpy>
#include <QTest>

class TestTranslationSystem : public QObject {
    Q_OBJECT

private slots:
    // The dictionary and the speaker run over the backends the composition root hands
    // in; the synthesizer is not asked for before the first word is spoken.
    void dictionaryAndSpeakerUseTheGivenBackends() {
        InMemoryPreferencesStore defaults;
        FixedSystemLocale locale(QStringList{QStringLiteral("en-US")});
        FakeOnDeviceTranslation onDevice;
        NotificationCenter notifications;
        FakeDictionaryDatabases dictionaries;
        dictionaries.add(DictionaryDatabases::Database::wordNet, QStringLiteral("lamp"),
                         QStringLiteral("lamp\n    n 1: an artificial source of visible illumination\n"));
        FakeSpeechSynthesis speech;
        FakeTranslationPackInstaller packs;
        FakeScreens screens;
        int speechAsked = 0;
        TranslationSystem system({defaults, locale, onDevice, notifications, dictionaries,
                                  [&]() -> SpeechSynthesis& {
                                      ++speechAsked;
                                      return speech;
                                  },
                                  packs, LocalizationManager::shared(), screens},
                                 BuildTarget::brenzaDirect);

        const auto entry = system.dictionary().entry(QStringLiteral("Lamp"));
        QVERIFY(entry);
        QCOMPARE(entry->senses.size(), 1);
        QCOMPARE(entry->senses.first().definition,
                 QStringLiteral("an artificial source of visible illumination"));
        QCOMPARE(speechAsked, 0);

        WordSpeaker& speaker = system.speaker();
        QCOMPARE(&system.speaker(), &speaker);
        // Holding the speaker or stopping it starts no synthesizer.
        speaker.stop();
        QCOMPARE(speechAsked, 0);
        speaker.toggle(QStringLiteral(" lamp "), QStringLiteral("en"));
        QCOMPARE(speechAsked, 1);
        QCOMPARE(speech.spoken.size(), 1);
        QCOMPARE(speech.spoken.first().text, QStringLiteral("lamp"));
        QVERIFY(speaker.isSpeaking(QStringLiteral("lamp")));
        speech.finishCurrent();
        QTRY_VERIFY(!speaker.speaking());
    }

    // A text that names no target: the default from the system's languages is kept where
    // the engine reaches it (or can once its pair is installed); where it cannot, the
    // first language the suggestions offer takes its place. A target the user chose stays.
    void theDefaultTargetIsOneTheEngineReaches_data() {
        QTest::addColumn<QString>("preferred");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<OnDeviceTranslation::PairStatus>("toGerman");
        QTest::addColumn<QString>("target");
        using Status = OnDeviceTranslation::PairStatus;
        QTest::newRow("German system, no German pair") << "de-DE"
                                                       << "" << Status::unsupported << "es";
        QTest::newRow("German system, German pair installable") << "de-DE"
                                                                << "" << Status::supported << "de";
        QTest::newRow("German system, German pair installed") << "de-DE"
                                                              << "" << Status::installed << "de";
        QTest::newRow("German chosen by the user") << "en-US"
                                                   << "de" << Status::unsupported << "de";
    }
    void theDefaultTargetIsOneTheEngineReaches() {
        QFETCH(QString, preferred);
        QFETCH(QString, stored);
        QFETCH(OnDeviceTranslation::PairStatus, toGerman);
        QFETCH(QString, target);
        InMemoryPreferencesStore defaults;
        if (!stored.isEmpty())
            defaults.setString(QStringLiteral("translation.targetLanguage"), stored);
        FixedSystemLocale locale(QStringList{preferred});
        FakeOnDeviceTranslation onDevice;
        onDevice.defaultStatus = OnDeviceTranslation::PairStatus::unsupported;
        onDevice.statuses.insert({QStringLiteral("en"), QStringLiteral("es")},
                                 OnDeviceTranslation::PairStatus::installed);
        onDevice.statuses.insert({QStringLiteral("en"), QStringLiteral("de")}, toGerman);
        onDevice.autoAnswer = true;
        NotificationCenter notifications;
        FakeDictionaryDatabases dictionaries;
        FakeSpeechSynthesis speech;
        FakeTranslationPackInstaller packs;
        FakeScreens screens;
        TranslationSystem system({defaults, locale, onDevice, notifications, dictionaries,
                                  [&]() -> SpeechSynthesis& { return speech; }, packs,
                                  LocalizationManager::shared(), screens},
                                 BuildTarget::brenzaDirect);
        std::optional<AsyncResult<TranslationService::Outcome>> result;
        system.service().translate(
            QStringLiteral("The weather is nice today and the cat sleeps on the sofa."), {},
            [&](auto outcome) { result = std::move(outcome); });
        QTRY_VERIFY(result.has_value());
        if (toGerman == OnDeviceTranslation::PairStatus::installed || target == QLatin1String("es")) {
            QVERIFY(result->hasValue());
            QCOMPARE(result->value().pair, (TranslationLanguagePair{QStringLiteral("en"), target}));
            QCOMPARE(result->value().results.value(0).targetText.section(u':', 0, 0), target);
        } else {
            // The pair named is the one tried: a download is offered, or the failure says
            // which pair the engine lacks.
            QVERIFY(!result->hasValue());
            try {
                std::rethrow_exception(result->error());
            } catch (const TranslationError& error) {
                QCOMPARE(error.target(), target);
            } catch (...) {
                QFAIL("not a translation error");
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestTranslationSystem)
#include "tst_TranslationSystem.moc"
