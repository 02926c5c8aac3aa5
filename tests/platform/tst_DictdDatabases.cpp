#include "platform/linux/DictdDatabases.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using Database = DictionaryDatabases::Database;

namespace {

const QString fixtures = QStringLiteral(BRENZA_FIXTURES_DIR "/dictd");
const QString installed = QStringLiteral("/usr/share/dictd");

QStringList headwords(const QList<DictionaryDatabases::Definition>& definitions) {
    QStringList result;
    for (const auto& definition : definitions)
        result.append(definition.headword);
    return result;
}

} // namespace

class TestDictdDatabases : public QObject {
    Q_OBJECT

private slots:
    void numbers_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<std::optional<quint64>>("value");
        QTest::newRow("zero") << QByteArray("A") << std::optional<quint64>(0);
        QTest::newRow("last digit") << QByteArray("/") << std::optional<quint64>(63);
        QTest::newRow("two digits") << QByteArray("BA") << std::optional<quint64>(64);
        QTest::newRow("WordNet's lamp") << QByteArray("7jZ4") << std::optional<quint64>(15611512);
        QTest::newRow("outside the alphabet") << QByteArray("B=") << std::optional<quint64>();
        QTest::newRow("empty") << QByteArray() << std::optional<quint64>();
        QTest::newRow("too long") << QByteArray(11, 'B') << std::optional<quint64>();
    }
    void numbers() {
        QFETCH(QByteArray, text);
        QFETCH(std::optional<quint64>, value);
        QCOMPARE(DictdDatabase::decodeNumber(text), value);
    }

    void matchesIgnoreLetterCase_data() {
        QTest::addColumn<int>("database");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QStringList>("found");
        // The WordNet fixture says "allchars": sorted by case-folded bytes.
        QTest::newRow("both spellings") << 0 << "LAMP" << QStringList{"Lamp", "lamp"};
        QTest::newRow("with a hyphen") << 0 << "lamp-post" << QStringList{"lamp-post"};
        QTest::newRow("first word") << 0 << "a" << QStringList{"a"};
        QTest::newRow("last word") << 0 << "Zebra" << QStringList{"zebra"};
        QTest::newRow("a prefix only") << 0 << "lam" << QStringList{};
        QTest::newRow("database entry") << 0 << "00-database-allchars" << QStringList{};
        QTest::newRow("empty") << 0 << "" << QStringList{};
        QTest::newRow("tab") << 0 << "lamp\t7" << QStringList{};
        // GCIDE's order ignores all but letters, digits and blanks.
        QTest::newRow("gcide") << 1 << "lamp" << QStringList{"Lamp"};
        QTest::newRow("gcide hyphen") << 1 << "Lamp-Black" << QStringList{"lamp-black"};
        QTest::newRow("gcide apostrophe") << 1 << "o'clock" << QStringList{"o'clock"};
        QTest::newRow("gcide neighbour") << 1 << "lamper" << QStringList{"Lamper"};
    }
    void matchesIgnoreLetterCase() {
        QFETCH(int, database);
        QFETCH(QString, word);
        QFETCH(QStringList, found);
        DictdDatabases databases(fixtures);
        QCOMPARE(headwords(databases.definitions(Database(database), word)), found);
    }

    void definitionsSpanChunks() {
        // The fixture's chunks are 64 bytes: lamp's text starts in one and ends two later.
        DictdDatabases databases(fixtures);
        const auto definitions = databases.definitions(Database::wordNet, "lamp");
        QCOMPARE(definitions.size(), 2);
        QCOMPARE(definitions[1].text,
                 QStringLiteral("lamp\n    n 1: an artificial source of visible illumination\n"
                                "    2: a piece of furniture holding one or more electric "
                                "light bulbs\n"));
        QCOMPARE(definitions[0].text, QStringLiteral("Lamp\n    n 1: a capitalised homograph\n"));
    }

    void definitionStartsCutTheSameText_data() {
        QTest::addColumn<int>("bytes");
        QTest::newRow("one byte") << 1;
        QTest::newRow("inside the first chunk") << 20;
        QTest::newRow("a chunk's length") << 64;
        QTest::newRow("into the next chunk") << 70;
        QTest::newRow("longer than the text") << 500;
    }
    void definitionStartsCutTheSameText() {
        QFETCH(int, bytes);
        DictdDatabases databases(fixtures);
        const auto whole = databases.definitions(Database::wordNet, "lamp");
        const auto starts = databases.definitionStarts(Database::wordNet, "lamp", bytes);
        QCOMPARE(headwords(starts), headwords(whole));
        for (qsizetype i = 0; i < whole.size(); ++i) {
            QCOMPARE(starts[i].isWhole, whole[i].text.size() <= bytes);
            QCOMPARE(starts[i].text, whole[i].text.left(bytes));
        }
    }

    void visitingStopsWhenTold() {
        DictdDatabases databases(fixtures);
        QStringList visited;
        databases.visitDefinitionStarts(Database::wordNet, "lamp", 8, [&](const auto& start) {
            visited.append(start.headword);
            return false;
        });
        QCOMPARE(visited, QStringList{"Lamp"});
    }

    void startsKeepWholeCharacters_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("kept");
        QTest::newRow("ASCII") << QByteArray("lamp") << QByteArray("lamp");
        QTest::newRow("whole two-byte character") << QByteArray("caf\xC3\xA9") << QByteArray("caf\xC3\xA9");
        QTest::newRow("split two-byte character") << QByteArray("caf\xC3") << QByteArray("caf");
        QTest::newRow("split three-byte character") << QByteArray("a\xE2\x82") << QByteArray("a");
        QTest::newRow("whole three-byte character")
            << QByteArray("a\xE2\x82\xAC") << QByteArray("a\xE2\x82\xAC");
        QTest::newRow("split four-byte character") << QByteArray("\xF0\x9F\x98") << QByteArray();
        QTest::newRow("stray continuation bytes") << QByteArray("a\x80\x80") << QByteArray("a\x80\x80");
        QTest::newRow("empty") << QByteArray() << QByteArray();
    }
    void startsKeepWholeCharacters() {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, kept);
        QCOMPARE(DictionaryDatabases::withoutSplitCharacter(text), kept);
    }

    void missingOrDamagedFilesGiveNothing() {
        QTemporaryDir dir;
        QVERIFY(DictdDatabases(dir.path()).definitions(Database::wordNet, "lamp").isEmpty());
        QCOMPARE(DictdDatabases(dir.path()).backendDescription(), QStringLiteral("no dictd databases"));
        QFile::copy(fixtures + "/wn.index", dir.path() + "/wn.index");
        QFile::copy(fixtures + "/gcide.index", dir.path() + "/gcide.index");
        // A text file cut inside its chunks, and one that is no gzip at all.
        QFile source(fixtures + "/wn.dict.dz");
        QVERIFY(source.open(QIODevice::ReadOnly));
        QFile cut(dir.path() + "/wn.dict.dz");
        QVERIFY(cut.open(QIODevice::WriteOnly));
        cut.write(source.readAll().left(120));
        cut.close();
        QFile garbage(dir.path() + "/gcide.dict.dz");
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        garbage.write(QByteArray(400, '\x1f'));
        garbage.close();
        DictdDatabases damaged(dir.path());
        QVERIFY(damaged.definitions(Database::wordNet, "zebra").isEmpty());
        QVERIFY(damaged.definitions(Database::gcide, "lamp").isEmpty());
    }

    void installedDatabasesFindTheirOwnHeadwords_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("database");
        QTest::newRow("WordNet") << "wn" << 0;
        QTest::newRow("GCIDE") << "gcide" << 1;
    }
    void installedDatabasesFindTheirOwnHeadwords() {
        QFETCH(QString, name);
        QFETCH(int, database);
        QFile index(installed + '/' + name + ".index");
        if (!index.open(QIODevice::ReadOnly))
            QSKIP("the dictd databases are not installed");
        const QList<QByteArray> lines = index.readAll().split('\n');
        DictdDatabases databases(installed);
        int checked = 0;
        for (qsizetype i = 0; i < lines.size(); i += 499) {
            const QString headword = QString::fromUtf8(lines[i].left(lines[i].indexOf('\t')));
            if (headword.isEmpty() || headword.startsWith("00-database"))
                continue;
            const auto definitions = databases.definitions(Database(database), headword);
            QVERIFY2(headwords(definitions).contains(headword), qPrintable(headword));
            for (const auto& definition : definitions)
                QVERIFY2(!definition.text.isEmpty(), qPrintable(headword));
            ++checked;
        }
        QVERIFY(checked > 200);
        const auto lamp = databases.definitions(Database(database), "lamp");
        QVERIFY(!lamp.isEmpty());
        QVERIFY(lamp.first().text.startsWith(database == 0 ? "lamp\n    n 1: an artificial source"
                                                           : "Lamp \\Lamp\\"));
    }
};

QTEST_GUILESS_MAIN(TestDictdDatabases)
#include "tst_DictdDatabases.moc"
