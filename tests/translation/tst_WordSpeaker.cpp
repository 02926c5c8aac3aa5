#include "platform/fake/FakeSpeechSynthesis.h"
#include "translation/WordSpeaker.h"

#include <QSignalSpy>
#include <QTest>

using Voice = SpeechSynthesis::Voice;

namespace {

const QList<Voice> installed{{"gmw/en", {"en", "en-gb"}},
                             {"roa/pt", {"pt", "pt-pt"}},
                             {"sit/yue", {"zh-yue", "yue"}},
                             {"sit/cmn", {"cmn", "zh-cmn", "zh"}},
                             {"jpx/ja", {"ja"}}};

} // namespace

class TestWordSpeaker : public QObject {
    Q_OBJECT

    FakeSpeechSynthesis synthesis;
    std::unique_ptr<WordSpeaker> speaker;

private slots:
    void init() {
        synthesis = FakeSpeechSynthesis();
        synthesis.installed = installed;
        speaker = std::make_unique<WordSpeaker>(synthesis);
    }

    void aSecondPressStops() {
        speaker->toggle("  lamp \n", std::nullopt);
        QCOMPARE(speaker->speaking(), std::optional<QString>("lamp"));
        QCOMPARE(synthesis.spoken.last().text, QStringLiteral("lamp"));
        QVERIFY(speaker->isSpeaking("lamp"));
        QVERIFY(!speaker->isSpeaking(" lamp"));
        speaker->toggle("lamp", std::nullopt);
        QCOMPARE(speaker->speaking(), std::nullopt);
        QVERIFY(!synthesis.isSpeaking());
        // The stop's late report changes nothing; the word speaks again afterwards.
        QTest::qWait(0);
        speaker->toggle("lamp", std::nullopt);
        QCOMPARE(synthesis.spoken.size(), 2);
        synthesis.finishCurrent();
        QTRY_COMPARE(speaker->speaking(), std::nullopt);
    }

    void blankTextChangesNothing() {
        speaker->toggle("lamp", std::nullopt);
        speaker->toggle(" \n\t", std::nullopt);
        speaker->toggle("", "en");
        QCOMPARE(speaker->speaking(), std::optional<QString>("lamp"));
        QCOMPARE(synthesis.spoken.size(), 1);
    }

    void anotherWordTakesOver() {
        QSignalSpy changes(speaker.get(), &WordSpeaker::speakingChanged);
        speaker->toggle("lamp", std::nullopt);
        speaker->toggle("light", std::nullopt);
        QCOMPARE(speaker->speaking(), std::optional<QString>("light"));
        // The cancellation of "lamp" arrives now.
        QTest::qWait(0);
        QTest::qWait(0);
        QCOMPARE(speaker->speaking(), std::optional<QString>("light"));
        QCOMPARE(changes.size(), 2);
    }

    void speechThatCannotStartDoesNotStick() {
        synthesis.failNextStart = true;
        speaker->toggle("lamp", std::nullopt);
        QTRY_COMPARE(speaker->speaking(), std::nullopt);
    }

    void voiceForTheLanguage_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<std::optional<QString>>("detected");
        QTest::addColumn<QString>("voice"); // empty: the default voice
        QTest::newRow("script guess") << "ランプ" << std::optional<QString>() << "jpx/ja";
        QTest::newRow("empty detected code") << "lamp" << std::optional<QString>("") << "gmw/en";
        QTest::newRow("no guess: English") << "123" << std::optional<QString>() << "gmw/en";
        QTest::newRow("region dropped") << "lâmpada" << std::optional<QString>("pt_BR") << "roa/pt";
        QTest::newRow("Chinese script falls back to its base")
            << "灯" << std::optional<QString>("zh-Hans") << "sit/cmn";
        QTest::newRow("no voice") << "lampa" << std::optional<QString>("pl") << "";
    }
    void voiceForTheLanguage() {
        QFETCH(QString, word);
        QFETCH(std::optional<QString>, detected);
        QFETCH(QString, voice);
        speaker->toggle(word, detected);
        const auto chosen = synthesis.spoken.last().voice;
        QCOMPARE(chosen ? chosen->identifier : QString(), voice);
    }
};

QTEST_GUILESS_MAIN(TestWordSpeaker)
#include "tst_WordSpeaker.moc"
