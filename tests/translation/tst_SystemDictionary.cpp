#include "core/dictionary/DictdDefinitionLayout.h"
#include "platform/fake/FakeDictionaryDatabases.h"
#include "platform/linux/DictdDatabases.h"
#include "translation/SystemDictionary.h"

#include <QFile>
#include <QTest>

using Database = DictionaryDatabases::Database;
using Sense = DictionaryEntry::Sense;
namespace Layout = DictdDefinitionLayout;

namespace {

const QString lampWordNet =
    QStringLiteral("lamp\n"
                   "    n 1: an artificial source of visible illumination\n"
                   "    2: a piece of furniture holding one or more electric light bulbs\n");
const QString lampGcide = QStringLiteral("Lamp \\Lamp\\ (l[a^]mp), n. [F. lampe.]\n"
                                         "   1. A light-producing vessel. See sense [3].\n"
                                         "      [1913 Webster +PJC]\n");

QStringList definitions(const DictionaryEntry& entry) {
    QStringList result;
    for (const auto& sense : entry.senses)
        result.append(sense.definition);
    return result;
}

QStringList examples(const Sense& sense) {
    QStringList result;
    for (const auto& example : sense.examples)
        result.append(example.text);
    return result;
}

} // namespace

class TestSystemDictionary : public QObject {
    Q_OBJECT

private slots:
    void wordNetSensesWithGcidePronunciation() {
        FakeDictionaryDatabases databases;
        databases.add(Database::wordNet, "lamp", lampWordNet);
        databases.add(Database::gcide, "Lamp", lampGcide);
        const auto entry = SystemDictionary(databases).entry("Lamp");
        QVERIFY(entry);
        QCOMPARE(entry->headword, QStringLiteral("lamp"));
        QCOMPARE(entry->phonetics, (QList<DictionaryEntry::Phonetic>{{"", "lămp"}}));
        QCOMPARE(entry->senses,
                 (QList<Sense>{{"noun", "an artificial source of visible illumination", {}, std::nullopt},
                               {"noun",
                                "a piece of furniture holding one or more electric light bulbs",
                                {},
                                std::nullopt}}));
    }

    void theDatabasesTextSurvivesTheParser() {
        // Numbers between spaces, colons, bars, bullets and headings inside definitions and
        // examples; more than nine senses; a part of speech that changes.
        QString text =
            QStringLiteral("run\n"
                           "    n 1: a score in baseball; \"the Yankees scored 3 runs in the bottom of\n"
                           "         the 9th\"; \"a ratio of 2:1 | ORIGIN • USAGE\" [syn: {run}, {tally}]\n");
        for (int n = 2; n <= 11; ++n)
            text += QStringLiteral("    %1: sense number %2 of 4 kinds\n").arg(n).arg(n);
        text += QStringLiteral("    v 1: move fast by using one's feet; \"Don't run--you'll fall\"\n");
        FakeDictionaryDatabases databases;
        databases.add(Database::wordNet, "run", text);
        const auto entry = SystemDictionary(databases).entry("run");
        QVERIFY(entry);
        QCOMPARE(entry->senses.size(), 12);
        QCOMPARE(entry->senses[0].definition, QStringLiteral("a score in baseball"));
        QCOMPARE(examples(entry->senses[0]),
                 (QStringList{"the Yankees scored 3 runs in the bottom of the 9th",
                              "a ratio of 2:1 | ORIGIN • USAGE"}));
        QCOMPARE(entry->senses[9].definition, QStringLiteral("sense number 10 of 4 kinds"));
        QCOMPARE(entry->senses[10].partOfSpeech, QStringLiteral("noun"));
        QCOMPARE(entry->senses[11].partOfSpeech, QStringLiteral("verb"));
        QCOMPARE(examples(entry->senses[11]), QStringList{"Don't run--you'll fall"});
    }

    void aPronunciationPastTheHeadwordLinesStartIsStillRead() {
        // The pronunciation closes only after the part read to find it.
        const QString longSound = QString(1100, u'a');
        FakeDictionaryDatabases databases;
        databases.add(Database::wordNet, "ahh", "ahh\n    n 1: a long sound\n");
        databases.add(Database::gcide, "Ahh", "Ahh \\Ahh\\ (" + longSound + "), n.\n   A long sound.\n");
        const auto entry = SystemDictionary(databases).entry("ahh");
        QVERIFY(entry);
        QCOMPARE(entry->phonetics.value(0).value, longSound);
    }

    void gcideAloneGivesItsSenses() {
        FakeDictionaryDatabases databases;
        databases.add(Database::gcide, "Lamper",
                      "Lamper \\Lamp\"er\\ (l[a^]mp\"[~e]r), n.\n"
                      "   A lamprey; as, a river lamper.\n"
                      "   [1913 Webster]\n\n"
                      "            Quoted verse about lampers. --Poet.\n"
                      "   [1913 Webster]\n");
        const auto entry = SystemDictionary(databases).entry("lamper");
        QVERIFY(entry);
        QCOMPARE(entry->headword, QStringLiteral("lamper"));
        QCOMPARE(entry->phonetics.value(0).value, QStringLiteral("lămpẽr"));
        QCOMPARE(entry->senses,
                 (QList<Sense>{{"noun", "A lamprey", {{"a river lamper", std::nullopt}}, std::nullopt}}));
    }

    void misses() {
        FakeDictionaryDatabases databases;
        SystemDictionary dictionary(databases);
        QCOMPARE(dictionary.rawDefinition(""), std::nullopt);
        QCOMPARE(databases.questions(), 0);
        QCOMPARE(dictionary.entry("nothing"), std::nullopt);
        // A definition without senses, and a pronunciation code outside the table.
        databases.add(Database::wordNet, "odd", "odd\n");
        databases.add(Database::gcide, "Odd", "Odd \\Odd\\ ([xx]d), a.\n");
        QCOMPARE(dictionary.rawDefinition("odd"), std::nullopt);
        QCOMPARE(dictionary.entry("odd"), std::nullopt);
        databases.add(Database::wordNet, "odd", "odd\n    adj 1: not divisible by two\n");
        const auto entry = dictionary.entry("odd");
        QVERIFY(entry);
        QVERIFY(entry->phonetics.isEmpty());
        QCOMPARE(definitions(*entry), QStringList{"not divisible by two"});
    }

    void installedDictionaries() {
        if (!QFile::exists("/usr/share/dictd/wn.index") || !QFile::exists("/usr/share/dictd/gcide.index"))
            QSKIP("the dictd databases are not installed");
        DictdDatabases databases;
        SystemDictionary dictionary(databases);
        const auto lamp = dictionary.entry("lamp");
        QVERIFY(lamp);
        QCOMPARE(lamp->senses.size(), 2);
        QCOMPARE(lamp->senses[0].partOfSpeech, QStringLiteral("noun"));
        QCOMPARE(lamp->senses[0].definition, QStringLiteral("an artificial source of visible illumination"));
        QVERIFY(!lamp->phonetics.isEmpty());
        QCOMPARE(dictionary.entry("qwzxv"), std::nullopt);
        // A word that only GCIDE has.
        QVERIFY(databases.definitions(Database::wordNet, "lampadist").isEmpty());
        const auto lamper = dictionary.entry("lampadist");
        QVERIFY(lamper);
        QVERIFY(!lamper->senses.isEmpty());
    }

    void installedGcidePronunciationsFromStartsAsFromWholeDefinitions() {
        QFile index("/usr/share/dictd/gcide.index");
        if (!index.open(QIODevice::ReadOnly))
            QSKIP("GCIDE is not installed");
        const QList<QByteArray> lines = index.readAll().split('\n');
        DictdDatabases databases;
        int decided = 0;
        int found = 0;
        for (qsizetype i = 11; i < lines.size(); i += lines.size() / 400) {
            const QString word = QString::fromUtf8(lines[i].left(lines[i].indexOf('\t')));
            if (word.isEmpty() || word.startsWith("00-database"))
                continue;
            const auto whole = databases.definitions(Database::gcide, word);
            for (const int bytes : {12, 40, 120, 1024}) {
                const auto starts = databases.definitionStarts(Database::gcide, word, bytes);
                QCOMPARE(starts.size(), whole.size());
                for (qsizetype d = 0; d < whole.size(); ++d) {
                    const auto expected = Layout::gcidePronunciation(whole[d].text);
                    const auto told = Layout::gcidePronunciationOfStart(starts[d].text);
                    if (!told.decided) {
                        QVERIFY2(!starts[d].isWhole, qPrintable(word));
                        continue;
                    }
                    QVERIFY2(told.pronunciation == expected, qPrintable(word));
                    ++decided;
                    found += expected ? 1 : 0;
                }
            }
        }
        // Most headword lines tell within the longest start, and many have a pronunciation.
        QVERIFY(decided > 500);
        QVERIFY(found > 100);
    }

    void installedWordNetSensesReadBackWhole() {
        QFile index("/usr/share/dictd/wn.index");
        if (!index.open(QIODevice::ReadOnly))
            QSKIP("WordNet is not installed");
        const QList<QByteArray> lines = index.readAll().split('\n');
        DictdDatabases databases;
        SystemDictionary dictionary(databases);
        int compared = 0;
        for (qsizetype i = 7; i < lines.size() && compared < 500; i += lines.size() / 520) {
            const QString word = QString::fromUtf8(lines[i].left(lines[i].indexOf('\t')));
            if (word.isEmpty() || word.startsWith("00-database"))
                continue;
            QList<Layout::Sense> read;
            for (const auto& definition : databases.definitions(Database::wordNet, word))
                read += Layout::wordNetSenses(definition.text);
            const auto entry = dictionary.entry(word);
            QVERIFY2(entry, qPrintable(word));
            QCOMPARE(entry->senses.size(), std::min<qsizetype>(read.size(), Layout::maximumSenses));
            for (qsizetype s = 0; s < entry->senses.size(); ++s) {
                QCOMPARE(entry->senses[s].definition, read[s].definition);
                // The parser keeps three examples and trims their full stops.
                QStringList expected;
                for (QString example : read[s].examples) {
                    while (example.endsWith('.') || example.startsWith('.'))
                        example = example.endsWith('.') ? example.chopped(1) : example.mid(1);
                    if (example.size() > 1 && expected.size() < 3)
                        expected.append(example);
                }
                QCOMPARE(examples(entry->senses[s]), expected);
            }
            ++compared;
        }
        QCOMPARE(compared, 500);
    }
};

QTEST_GUILESS_MAIN(TestSystemDictionary)
#include "tst_SystemDictionary.moc"
