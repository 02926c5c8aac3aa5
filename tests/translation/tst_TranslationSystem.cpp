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
};

QTEST_GUILESS_MAIN(TestTranslationSystem)
#include "tst_TranslationSystem.moc"
