#include "core/dictionary/DictionaryBilingual.h"

#include <QTest>

using Entry = DictionaryEntry;
namespace B = DictionaryBilingual;

namespace {

// Two senses (the first with one example), one phrase.
Entry twoSenses() {
    return Entry{"lamp",
                 {{"", "læmp"}},
                 {{"plural", "lamps"}},
                 {{"noun", "an artificial source of visible illumination", {{"a reading lamp", {}}}, {}},
                  {"noun", "a piece of furniture holding one or more electric light bulbs", {}, {}}},
                 {{"lamp oil", "oil burned in lamps", {}}}};
}

QStringList ids(const QList<B::RequestText>& texts) {
    QStringList out;
    for (const auto& text : texts)
        out << text.id;
    return out;
}

} // namespace

class TestDictionaryBilingual : public QObject {
    Q_OBJECT
private slots:
    void requestTexts_data();
    void requestTexts();
    void requestTextsCarryTheTexts();
    void applyingFillsOnlyNonEmptyKnownIdentifiers();
    void examplesAloneAreNotBilingual();
    void secondMapOverwritesOnlyWhatItGives();
};

void TestDictionaryBilingual::requestTexts_data() {
    QTest::addColumn<Entry>("entry");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("nothing") << Entry{"w", {{"", "x"}}, {{"plural", "ws"}}, {}, {}} << QStringList{};
    QTest::newRow("two senses, one phrase")
        << twoSenses() << QStringList{"sense.0", "example.0.0", "sense.1", "phrase.0"};
    QTest::newRow("empty definition keeps its examples")
        << Entry{"w", {}, {}, {{"noun", "first", {}, {}}, {"noun", "", {{"a", {}}, {"b", {}}}, {}}}, {}}
        << QStringList{"sense.0", "example.1.0", "example.1.1"};
    QTest::newRow("gaps keep positions")
        << Entry{"w",
                 {},
                 {},
                 {{"", "d", {{"", {}}, {"second", {}}}, {}}},
                 {{"", "m", {}}, {"p", "", {}}, {"q", "", QString("already")}}}
        << QStringList{"sense.0", "example.0.1", "phrase.1", "phrase.2"};
    QTest::newRow("ten senses, decimal positions") << [] {
        Entry e{"w", {}, {}, {}, {}};
        for (int i = 0; i < 11; ++i)
            e.senses.append(Entry::Sense{"", i == 10 ? "last" : "", {}, {}});
        return e;
    }() << QStringList{"sense.10"};
}

void TestDictionaryBilingual::requestTexts() {
    QFETCH(Entry, entry);
    QFETCH(QStringList, expected);
    QCOMPARE(ids(B::requestTexts(entry)), expected);
}

void TestDictionaryBilingual::requestTextsCarryTheTexts() {
    const auto texts = B::requestTexts(twoSenses());
    QCOMPARE(texts.at(1), (B::RequestText{"example.0.0", "a reading lamp"}));
    QCOMPARE(texts.at(3), (B::RequestText{"phrase.0", "lamp oil"}));
}

void TestDictionaryBilingual::applyingFillsOnlyNonEmptyKnownIdentifiers() {
    const Entry entry = twoSenses();
    QCOMPARE(B::applying({{"sense.0", ""}, {"sense.5", "x"}, {"example.3.0", "y"}, {"phrase.9", "z"}}, entry),
             entry);

    const Entry filled = B::applying(
        {{"sense.0", "lámpara"}, {"example.0.0", "una lámpara de lectura"}, {"phrase.0", "aceite"}}, entry);
    QVERIFY(filled.isBilingual());
    QCOMPARE(filled.senses.at(0).translation, QString("lámpara"));
    QCOMPARE(filled.senses.at(0).examples.at(0).translation, QString("una lámpara de lectura"));
    QCOMPARE(filled.senses.at(1).translation, std::nullopt);
    QCOMPARE(filled.phrases.at(0).translation, QString("aceite"));
    // Nothing but translations changes.
    Entry stripped = filled;
    stripped.senses[0].translation.reset();
    stripped.senses[0].examples[0].translation.reset();
    stripped.phrases[0].translation.reset();
    QCOMPARE(stripped, entry);
}

void TestDictionaryBilingual::examplesAloneAreNotBilingual() {
    const Entry filled = B::applying({{"example.0.0", "una lámpara de lectura"}}, twoSenses());
    QCOMPARE(filled.senses.at(0).examples.at(0).translation, QString("una lámpara de lectura"));
    QVERIFY(!filled.isBilingual());
}

void TestDictionaryBilingual::secondMapOverwritesOnlyWhatItGives() {
    const Entry first = B::applying({{"sense.0", "uno"}, {"sense.1", "dos"}}, twoSenses());
    const Entry second = B::applying({{"sense.0", ""}, {"sense.1", "DOS"}}, first);
    QCOMPARE(second.senses.at(0).translation, QString("uno"));
    QCOMPARE(second.senses.at(1).translation, QString("DOS"));
}

QTEST_GUILESS_MAIN(TestDictionaryBilingual)
#include "tst_DictionaryBilingual.moc"
