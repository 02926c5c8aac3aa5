#include "core/dictionary/SystemDictionaryParser.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using Entry = DictionaryEntry;
namespace P = SystemDictionaryParser;

class TestDictionaryParser : public QObject {
    Q_OBJECT
private slots:
    void entryModel();
    void entryCoding();
    void emptyText();
    void englishWorkedExample();
    void chineseWorkedExample();
    void headwordHandling();
    void unnumberedText();
    void numberedPartsOfSpeech();
    void senseNumbers();
    void bars();
    void pinyin();
    void forms_data();
    void forms();
    void limits();
    void phrasalVerbsOnly();
    void hostileInputNeverHangs();
};

void TestDictionaryParser::entryModel() {
    Entry e{"word", {}, {}, {}, {}};
    QVERIFY(e.isEmpty());
    e.forms = {{"plural", "words"}};
    QVERIFY(!e.isEmpty());
    e.senses = {{"noun", "a", {{"x", QString("tx")}}, std::nullopt}};
    QVERIFY(!e.isBilingual());
    e.phrases = {{"a phrase", "", QString("une phrase")}};
    QVERIFY(e.isBilingual());
    QVERIFY(Entry{}.allExamples().isEmpty());
    Entry two{"w", {}, {}, {{"", "a", {{"1", {}}, {"2", {}}}, {}}, {"", "b", {{"3", {}}}, {}}}, {}};
    QCOMPARE(two.allExamples().size(), 3);
    QCOMPARE(two.allExamples().at(2).text, "3");
    Entry other = two;
    other.senses[0].examples[0].translation = "uno";
    QVERIFY(other != two);
}

void TestDictionaryParser::entryCoding() {
    const Entry::Sense sense{"noun", "def", {}, std::nullopt};
    Entry e{"w", {{"", "wɜːd"}}, {}, {sense}, {}};
    const QJsonObject json = e.toJson();
    QCOMPARE(json.value("senses").toArray().at(0).toObject().keys(),
             QStringList({"definition", "examples", "partOfSpeech"}));
    QCOMPARE(Entry::fromJson(json), e);
    QJsonObject missing = json;
    missing.remove("phrases");
    QCOMPARE(Entry::fromJson(missing), std::nullopt);
    QJsonObject nullTranslation = json;
    QJsonArray senses = nullTranslation.value("senses").toArray();
    QJsonObject s = senses.at(0).toObject();
    s.insert("translation", QJsonValue());
    senses[0] = s;
    nullTranslation.insert("senses", senses);
    QCOMPARE(Entry::fromJson(nullTranslation), e);
}

void TestDictionaryParser::emptyText() {
    QCOMPARE(P::parse("  \n\t \u2028", "lamp"), Entry({"lamp", {}, {}, {}, {}}));
}

void TestDictionaryParser::englishWorkedExample() {
    const Entry e =
        P::parse("lamp | læmp | noun (plural lamps) 1 a device that gives light: a desk lamp | she "
                 "switched on the lamp. • a small lamp 2 a heat source: an infrared lamp PHRASES light the "
                 "lamp: start something. ORIGIN from an old word.",
                 "lamp");
    const Entry expected{
        "lamp",
        {{"", "læmp"}},
        {{"plural", "lamps"}},
        {{"noun", "a device that gives light", {{"a desk lamp", {}}, {"she switched on the lamp", {}}}, {}},
         {"noun", "a heat source", {{"an infrared lamp", {}}}, {}}},
        {{"light the lamp", "", {}}}};
    QCOMPARE(e, expected);
}

void TestDictionaryParser::chineseWorkedExample() {
    const Entry e = P::parse("灯 dēng 名 ①照明用具。台灯。路灯 ②指灯光。", "灯");
    const Entry expected{"灯",
                         {{"", "dēng"}},
                         {},
                         {{"名", "照明用具。", {{"台灯", {}}, {"路灯", {}}}, {}}, {"名", "指灯光。", {}, {}}},
                         {}};
    QCOMPARE(e, expected);
}

void TestDictionaryParser::headwordHandling() {
    Entry e = P::parse("Lamp noun a light", "lamp");
    QCOMPARE(e.headword, "Lamp");
    QCOMPARE(e.senses.first().partOfSpeech, "noun");
    e = P::parse("lamp·shade | x | noun a cover", "lampshade");
    QCOMPARE(e.headword, "lampshade");
    QVERIFY(e.phonetics.isEmpty());
    QVERIFY(e.senses.first().partOfSpeech.isEmpty());
    e = P::parse("lead 2 | lɛd | noun a metal", "lead");
    QCOMPARE(e.phonetics, QList<Entry::Phonetic>({{"", "lɛd"}}));
}

void TestDictionaryParser::unnumberedText() {
    Entry e = P::parse("word noun first。second", "word");
    QCOMPARE(e.senses.size(), 1);
    QCOMPARE(e.senses.first().definition, "first。second");
    e = P::parse("word noun 定义。更多 | 例子", "word");
    QCOMPARE(e.senses.first().definition, "定义。");
    QCOMPARE(e.senses.first().examples.first().text, "更多");
    e = P::parse("word noun meaning: an example", "word");
    QCOMPARE(e.senses.first().definition, "meaning");
    QCOMPARE(e.senses.first().examples.first().text, "an example");
}

void TestDictionaryParser::numberedPartsOfSpeech() {
    const Entry e = P::parse("run noun 1 an act of running 2 a journey verb 1 move fast", "run");
    QCOMPARE(e.senses.size(), 3);
    QCOMPARE(e.senses.at(0).partOfSpeech, "noun");
    QCOMPARE(e.senses.at(1).definition, "a journey verb");
    QCOMPARE(e.senses.at(2).partOfSpeech, "noun");
    QCOMPARE(P::parse("x noun 1 verb to move", "x").senses.first().partOfSpeech, "verb");
}

void TestDictionaryParser::senseNumbers() {
    const QList<P::Chunk> chunks = P::numberedChunks("noun 1 a group of 3 people 9 nine 10 ten");
    QCOMPARE(chunks.size(), 3);
    QCOMPARE(chunks.at(0).text, "a group of");
    QCOMPARE(chunks.at(1).text, "people");
    QCOMPARE(chunks.at(2).text, "nine 10 ten");
    QCOMPARE(chunks.at(0).inheritedPartOfSpeech, "noun");
}

void TestDictionaryParser::bars() {
    auto [none, unchanged] = P::pronunciation("| læmp noun", "lamp");
    QVERIFY(none.isEmpty());
    QCOMPARE(unchanged, "| læmp noun");
    auto [empty, rest] = P::pronunciation("| | noun", "lamp");
    QVERIFY(empty.isEmpty());
    QCOMPARE(rest, "noun");
    auto [two, after] = P::pronunciation("|a, b,| x", "w");
    QCOMPARE(two, QList<Entry::Phonetic>({{"", "a"}, {"", "b"}}));
    QCOMPARE(after, "x");
}

void TestDictionaryParser::pinyin() {
    QVERIFY(P::pronunciation("dēng 名", "灯a").first.isEmpty());
    QVERIFY(P::pronunciation(QString("a").repeated(25) + " x", "灯").first.isEmpty());
    QCOMPARE(P::pronunciation(QString("a").repeated(24) + " x", "灯").first.size(), 1);
    QVERIFY(P::pronunciation("deng1 名", "灯").first.isEmpty());
}

void TestDictionaryParser::forms_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<Entry::WordForm>>("forms");
    QTest::addColumn<QString>("rest");
    using F = QList<Entry::WordForm>;
    QTest::newRow("also") << "(also lampe) 1 x" << F() << "(also lampe) 1 x";
    QTest::newRow("labelled") << "(past ran; past participle run) rest"
                              << F({{"past", "ran"}, {"past participle", "run"}}) << "rest";
    QTest::newRow("pending") << "(comparative; hotter) x" << F({{"comparative", "hotter"}}) << "x";
    QTest::newRow("pending first only")
        << "(plural; mice, mouses)" << F({{"plural", "mice"}, {"", "mouses"}}) << "";
    QTest::newRow("bar removed") << "(plural lamps |læmps|)" << F({{"plural", "lamps"}}) << "";
    QTest::newRow("unbalanced") << "(plural lamps" << F() << "(plural lamps";
    QTest::newRow("nested") << "(a (b) c) tail" << F() << "(a (b) c) tail";
}

void TestDictionaryParser::forms() {
    QFETCH(QString, text);
    QFETCH(QList<Entry::WordForm>, forms);
    QFETCH(QString, rest);
    const auto [found, remaining] = P::wordForms(text);
    QCOMPARE(found, forms);
    QCOMPARE(remaining, rest);
}

void TestDictionaryParser::limits() {
    const Entry five = P::parse("w noun 1 def: one | two | three | four | five | x", "w");
    QCOMPARE(five.senses.first().examples.size(), 3);
    QStringList items;
    for (int i = 0; i < 8; ++i)
        items << QString("phrase number %1: meaning").arg(i);
    items << "oneword: x"
          << "no colon here" << QString("long ").repeated(40) + "phrase: x";
    const Entry many = P::parse("w noun a thing PHRASES " + items.join(". "), "w");
    QCOMPARE(many.phrases.size(), 6);
    QCOMPARE(many.phrases.first().text, "phrase number 0");
    const QList<Entry::Phrase> filtered =
        P::phraseItems("oneword: x. no colon here. " + QString("long ").repeated(40) + "phrase: x. ok go: y");
    QCOMPARE(filtered.size(), 1);
    QCOMPARE(filtered.first().text, "ok go");
}

void TestDictionaryParser::phrasalVerbsOnly() {
    const Entry e = P::parse("go verb 1 move PHRASAL VERBS go on: continue. go off: explode", "go");
    QCOMPARE(e.phrases.size(), 2);
    QCOMPARE(e.phrases.at(1).text, "go off");
}

void TestDictionaryParser::hostileInputNeverHangs() {
    const QStringList inputs = {QString("|").repeated(5000),
                                QString("(").repeated(5000),
                                QString("1 ").repeated(5000),
                                QString("①").repeated(3000),
                                "PHRASES" + QString(": . ").repeated(3000),
                                QString("x").repeated(100000),
                                QString::fromUtf8("\xF0\x9F\x98\x80|").repeated(500)};
    for (const QString& input : inputs)
        P::parse(input, "x"); // must simply return
    QVERIFY(P::parse(QString("(").repeated(5000), "x").forms.isEmpty());
}

QTEST_GUILESS_MAIN(TestDictionaryParser)
#include "tst_DictionaryParser.moc"
