#include "platform/linux/EspeakSpeechSynthesis.h"

#include <QTest>

class TestEspeakSpeech : public QObject {
    Q_OBJECT

private slots:
    void voicesCarryEveryLanguage() {
        EspeakSpeechSynthesis speech;
        const auto voices = speech.voices();
        QVERIFY(!voices.isEmpty());
        const auto speaks = [&](const QString& language) {
            return std::any_of(voices.begin(), voices.end(),
                               [&](const auto& voice) { return voice.languages.contains(language); });
        };
        QVERIFY(speaks("en"));
        QVERIFY(speaks("zh") || speaks("cmn"));
        for (const auto& voice : voices)
            QVERIFY2(!voice.identifier.startsWith("mb/"), qPrintable(voice.identifier));
    }

    void wordsBecomeSamples() {
        EspeakSpeechSynthesis speech;
        QVERIFY(speech.sampleRate() > 0);
        const QByteArray samples = speech.synthesize("lamp", std::nullopt);
        // A spoken word lasts a good part of a second.
        QVERIFY(samples.size() > speech.sampleRate() / 10 * 2);
    }

    void everyUtteranceEndsOnce() {
        EspeakSpeechSynthesis speech;
        QList<SpeechSynthesis::Ending> first, second;
        speech.speak("lamp", std::nullopt, [&](SpeechSynthesis::Ending ending) { first.append(ending); });
        speech.speak("light", std::nullopt, [&](SpeechSynthesis::Ending ending) { second.append(ending); });
        QTRY_COMPARE(first, QList{SpeechSynthesis::Ending::cancelled});
        // Played, or cancelled where no sound device exists: either way it ends.
        QTRY_COMPARE_WITH_TIMEOUT(second.size(), 1, 20000);
        QVERIFY(!speech.isSpeaking());
        QTest::qWait(50);
        QCOMPARE(first.size() + second.size(), 2);
    }
};

QTEST_MAIN(TestEspeakSpeech)
#include "tst_EspeakSpeech.moc"
