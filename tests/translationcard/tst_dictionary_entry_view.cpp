#include "platform/fake/FakeSpeechSynthesis.h"
#include "shared/localization/Localization.h"
#include "translation/WordSpeaker.h"
#include "translationcard/DictionaryEntryView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTest>

using Entry = DictionaryEntry;

namespace {

Entry lamp() {
    return Entry{"lamp",
                 {{"US", "læmp"}, {"", "lamp"}},
                 {{"plural", "lamps"}},
                 {{"noun", "an artificial source of visible illumination", {{"a reading lamp", {}}}, {}},
                  {"noun", "a piece of furniture holding one or more electric light bulbs", {}, {}}},
                 {{"lamp oil", "oil burned in lamps", {}}}};
}

QStringList labelTexts(const QWidget& view) {
    QStringList texts;
    for (const QLabel* label : view.findChildren<QLabel*>())
        if (label->isVisibleTo(&view))
            texts.append(label->text());
    return texts;
}

QAbstractButton* speak(const QWidget& view) {
    return view.findChild<QAbstractButton*>("speak");
}
bool isSpeakingShown(const QWidget& view) {
    return speak(view)->accessibleDescription() == "speaking";
}

} // namespace

class TestDictionaryEntryView : public QObject {
    Q_OBJECT
    FakeSpeechSynthesis synthesis;

private slots:
    void echoes_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("echo");
        QTest::newRow("spaces and line breaks") << "a lamp\nthat glows"
                                                << "alamp that  glows" << true;
        QTest::newRow("full-width letters") << "A B C" << QString::fromUtf8("ＡＢＣ") << true;
        QTest::newRow("full-width digits, punctuation") << "12!" << QString::fromUtf8("１２！") << true;
        QTest::newRow("ideographic space") << "ab" << QString::fromUtf8("a\u3000b") << true;
        QTest::newRow("letter case") << "Lamp"
                                     << "lamp" << false;
        QTest::newRow("accents") << "lampe" << QString::fromUtf8("lampé") << false;
        QTest::newRow("punctuation") << "lamp."
                                     << "lamp" << false;
    }
    void echoes() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, echo);
        QCOMPARE(DictionaryEntryView::echoes(a, b), echo);
    }

    void fullLayoutShowsEveryPart() {
        WordSpeaker speaker(synthesis);
        Entry entry = lamp();
        entry.senses[0].translation = "fuente artificial de luz visible";
        entry.senses[1].translation = "a piece of furniture holding one or more electric light bulbs"; // echo
        entry.senses[0].examples[0].translation = "una lámpara de lectura";
        DictionaryEntryView view(entry, speaker);
        view.resize(420, 400);
        const QStringList texts = labelTexts(view);
        QCOMPARE(texts,
                 (QStringList{"lamp", "US", "/læmp/", "/lamp/", "plural", "lamps", "noun",
                              "an artificial source of visible illumination",
                              "fuente artificial de luz visible", "a reading lamp", "una lámpara de lectura",
                              "noun", "a piece of furniture holding one or more electric light bulbs",
                              L("dict.phrases"), "lamp oil"}));
        QVERIFY(!view.findChild<QWidget*>("bilingual"));
        QVERIFY(!view.findChild<QWidget*>("translating"));
    }

    void emptyEntryShowsOnlyTheHeader() {
        WordSpeaker speaker(synthesis);
        const Entry bare{"word", {}, {}, {}, {}};
        DictionaryEntryView full(bare, speaker, {.onRequestBilingual = [] {}});
        QCOMPARE(labelTexts(full), QStringList{"word"});
        QVERIFY(speak(full));
        QVERIFY(full.findChild<QWidget*>("bilingual"));
        DictionaryEntryView compact(bare, speaker, {.compact = true});
        QCOMPARE(labelTexts(compact), QStringList{});
        QVERIFY(speak(compact));
    }

    void compactLineShowsTheFirstOfEach() {
        WordSpeaker speaker(synthesis);
        Entry entry = lamp();
        entry.senses[0].translation =
            "fuente artificial de luz visible y además muy larga para una sola línea";
        DictionaryEntryView view(entry, speaker, {.compact = true, .onRequestBilingual = [] {}});
        view.resize(200, 24);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // No label before the first pronunciation, no headword, no second sense, no control.
        QCOMPARE(labelTexts(view), (QStringList{"/læmp/", "noun"}));
        QVERIFY(!view.findChild<QWidget*>("bilingual"));
        const auto lines = view.findChildren<QWidget*>();
        const auto elided = std::find_if(lines.begin(), lines.end(), [](QWidget* w) {
            return w->accessibleName().startsWith("fuente artificial");
        });
        QVERIFY(elided != lines.end());
        QVERIFY((*elided)->geometry().right() <= view.width());
        QVERIFY((*elided)->width() < (*elided)->sizeHint().width());
    }

    void textsAreShownAsTheyAre() {
        WordSpeaker speaker(synthesis);
        const Entry entry{
            "<b>x</b>", {}, {}, {{"", "a &amp; <i>b</i>", {}, {}}}, {{"p", "meaning only", {}}}};
        DictionaryEntryView view(entry, speaker);
        for (const QLabel* label : view.findChildren<QLabel*>())
            QCOMPARE(label->textFormat(), Qt::PlainText);
        // A phrase's meaning is not shown; a sense without part of speech shows none.
        QCOMPARE(labelTexts(view), (QStringList{"<b>x</b>", "a &amp; <i>b</i>", L("dict.phrases"), "p"}));
    }

    void bilingualControl() {
        WordSpeaker speaker(synthesis);
        int requested = 0;
        DictionaryEntryView view(lamp(), speaker, {.isTranslating = true});
        QVERIFY(view.findChild<QWidget*>("translating"));
        view.setOnRequestBilingual([&] {
            ++requested;
            view.setTranslating(true);
        });
        QVERIFY(view.findChild<QWidget*>("translating"));
        view.setTranslating(false);
        auto* button = view.findChild<QAbstractButton*>("bilingual");
        QVERIFY(button);
        button->click();
        QCOMPARE(requested, 1);
        QVERIFY(view.findChild<QWidget*>("translating"));
        QTRY_VERIFY(!view.findChild<QWidget*>("bilingual"));
    }

    void speakButtonsFollowTheSpeaker() {
        WordSpeaker speaker(synthesis);
        DictionaryEntryView first(lamp(), speaker, {.detectedLanguage = QString("en")});
        DictionaryEntryView firstCompact(lamp(), speaker, {.compact = true});
        DictionaryEntryView other(Entry{"light", {}, {}, {}, {}}, speaker);
        QVERIFY(!isSpeakingShown(first));

        speak(firstCompact)->click();
        QCOMPARE(synthesis.spoken.last().text, "lamp");
        QVERIFY(isSpeakingShown(first) && isSpeakingShown(firstCompact));
        QVERIFY(!isSpeakingShown(other));

        speak(other)->click();
        QCOMPARE(synthesis.spoken.last().text, "light");
        QTRY_VERIFY(!isSpeakingShown(first) && !isSpeakingShown(firstCompact));
        QVERIFY(isSpeakingShown(other));

        speak(other)->click();
        QTRY_VERIFY(!isSpeakingShown(other));
        QCOMPARE(synthesis.spoken.size(), 2);

        // A view built while its word is spoken starts in the speaking state.
        speak(first)->click();
        DictionaryEntryView late(lamp(), speaker);
        QVERIFY(isSpeakingShown(late));
        synthesis.finishCurrent();
        QTRY_VERIFY(!isSpeakingShown(late) && !isSpeakingShown(first));
    }
};

QTEST_MAIN(TestDictionaryEntryView)
#include "tst_dictionary_entry_view.moc"
