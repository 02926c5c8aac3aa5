#include "core/translation/TranslationCache.h"
#include "core/translation/TranslationHistoryEntry.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

const QDateTime now = QDateTime(QDate(2025, 3, 8), QTime(12, 0), Qt::UTC);

TranslationHistoryEntry entry(const QString& id, const QString& source, const QDateTime& createdAt = now,
                              const QString& engine = "Apertium") {
    return {id, source, source.toUpper(), QString("en"), "de", engine, createdAt, false};
}

QStringList ids(const QList<TranslationHistoryEntry>& entries) {
    QStringList result;
    for (const auto& e : entries)
        result.append(e.id);
    return result;
}

const TranslationLanguagePair toGerman{std::nullopt, "de"};
const TranslationLanguagePair englishToGerman{QString("en"), "de"};

} // namespace

class TestTranslationHistoryAndCache : public QObject {
    Q_OBJECT
private slots:
    void entryJson() {
        const TranslationHistoryEntry fresh;
        QVERIFY(!fresh.sourceLanguage && !fresh.isWord && fresh.source.isEmpty());
        TranslationHistoryEntry e = entry("A", "hello");
        e.createdAt = QDateTime(QDate(2025, 3, 1), QTime(9, 30, 12, 345), Qt::UTC);
        const QJsonObject json = e.toJson();
        QCOMPARE(json.value("createdAt").toString(), QStringLiteral("2025-03-01T09:30:12.345Z"));
        QCOMPARE(TranslationHistoryEntry::fromJson(json), std::optional(e));

        QJsonObject noSource = json;
        noSource.remove("sourceLanguage");
        const auto decoded = TranslationHistoryEntry::fromJson(noSource);
        QVERIFY(decoded && !decoded->sourceLanguage);
        QVERIFY(!decoded->toJson().contains("sourceLanguage"));

        QJsonObject plainSeconds = json;
        plainSeconds.insert("createdAt", "2025-03-01T09:30:12Z");
        QCOMPARE(TranslationHistoryEntry::fromJson(plainSeconds)->createdAt,
                 QDateTime(QDate(2025, 3, 1), QTime(9, 30, 12), Qt::UTC));
        QJsonObject badDate = json;
        badDate.insert("createdAt", "yesterday");
        const QDateTime before = QDateTime::currentDateTimeUtc();
        QVERIFY(TranslationHistoryEntry::fromJson(badDate)->createdAt >= before.addSecs(-1));

        for (const char* key :
             {"id", "source", "translation", "targetLanguage", "engine", "createdAt", "isWord"}) {
            QJsonObject missing = json;
            missing.remove(key);
            QVERIFY2(!TranslationHistoryEntry::fromJson(missing), key);
        }
        QJsonObject wrongType = json;
        wrongType.insert("isWord", "true");
        QVERIFY(!TranslationHistoryEntry::fromJson(wrongType));
    }

    // The rule, and the search that folds the entries once, let through the same entries.
    void filter_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("blank") << "   " << QStringList{"1", "2", "3", "4"};
        QTest::newRow("without the accent") << "cafe" << QStringList{"1"};
        QTest::newRow("with the accent, upper case") << QString::fromUtf8("CAFÉ") << QStringList{"1"};
        QTest::newRow("trimmed, any case") << " BONJOUR " << QStringList{"2"};
        QTest::newRow("engine") << "deepl" << QStringList{"3"};
        QTest::newRow("nothing") << "en" << QStringList{};
        QTest::newRow("beyond the basic plane") << QString::fromUtf8("NAIVE 𝒜") << QStringList{"4"};
    }
    void filter() {
        QFETCH(QString, query);
        QFETCH(QStringList, listed);
        const QList<TranslationHistoryEntry> list{entry("1", QString::fromUtf8("Café au lait")),
                                                  entry("2", "bonjour"), entry("3", "hello", now, "DeepL"),
                                                  entry("4", QString::fromUtf8("nai\u0308ve 𝒜lgebra"))};
        QCOMPARE(ids(TranslationHistoryPruning::filter(list, query)), listed);
        QCOMPARE(ids(TranslationHistorySearch(list).filter(query)), listed);
    }

    void prune() {
        const QList<TranslationHistoryEntry> oldestFirst{
            entry("old", "a", now.addSecs(-7 * 86400 - 1)), entry("edge", "b", now.addSecs(-7 * 86400)),
            entry("tieA", "c", now.addSecs(-60)), entry("tieB", "d", now.addSecs(-60)),
            entry("new", "e", now)};
        QCOMPARE(ids(TranslationHistoryPruning::prune(oldestFirst, now, 7, 2000)),
                 (QStringList{"new", "tieA", "tieB", "edge"}));
        QCOMPARE(ids(TranslationHistoryPruning::prune(oldestFirst, now, 0, 2000)),
                 (QStringList{"new", "tieA", "tieB", "edge", "old"}));
        QCOMPARE(TranslationHistoryPruning::prune(oldestFirst, now, 0, 0).size(), 0);

        QList<TranslationHistoryEntry> many;
        for (int i = 0; i < 2200; ++i)
            many.append(entry(QString::number(i), "x", now.addSecs(-i)));
        const auto kept =
            TranslationHistoryPruning::prune(many, now, 0, TranslationHistoryPruning::maximumEntries);
        QCOMPARE(kept.size(), 2000);
        QCOMPARE(kept.last().id, QStringLiteral("1999"));
    }

    void repeats() {
        const auto base = entry("1", "hello");
        auto other = base;
        other.id = "2";
        other.createdAt = now.addDays(-3);
        other.sourceLanguage.reset();
        other.isWord = true;
        QVERIFY(TranslationHistoryPruning::isRepeat(base, other));
        other.engine = "DeepL";
        QVERIFY(!TranslationHistoryPruning::isRepeat(base, other));
        auto otherTarget = base;
        otherTarget.targetLanguage = "fr";
        QVERIFY(!TranslationHistoryPruning::isRepeat(base, otherTarget));
    }

    void cacheEvictsLeastRecentlyUsed() {
        TranslationCache cache(2);
        cache.store("apple", toGerman, "A", "a", std::nullopt);
        cache.store("apple", toGerman, "B", "b", std::nullopt);
        QVERIFY(cache.lookup("apple", toGerman, "A"));
        cache.store("apple", toGerman, "C", "c", std::nullopt);
        QVERIFY(!cache.lookup("apple", toGerman, "B"));
        QCOMPARE(cache.textsInOrder(), (QStringList{"A", "C"}));
        cache.store("apple", toGerman, "A", "a2", QString("en"));
        QCOMPARE(cache.count(), 2);
        QCOMPARE(cache.textsInOrder(), (QStringList{"C", "A"}));
        QCOMPARE(cache.lookup("apple", toGerman, "A"),
                 std::optional(TranslationCache::Entry{"a2", QString("en")}));
    }

    void cacheKeys() {
        TranslationCache cache(8);
        cache.store("apple", toGerman, "Hello", "Hallo", std::nullopt);
        cache.store("deepL", toGerman, "Hello", "Hallo!", std::nullopt);
        cache.store("apple", englishToGerman, "Hello", "Hallo?", QString("en"));
        QCOMPARE(cache.count(), 3);
        QCOMPARE(cache.lookup("deepL", toGerman, "Hello")->targetText, QStringLiteral("Hallo!"));
        QCOMPARE(cache.lookup("apple", englishToGerman, "Hello")->targetText, QStringLiteral("Hallo?"));
        QVERIFY(!cache.lookup("apple", toGerman, "hello"));
        QVERIFY(!cache.lookup("apple", toGerman, "Hello "));
        const QStringList before = cache.textsInOrder();
        QVERIFY(!cache.lookup("apple", {QString("fr"), "de"}, "Hello"));
        QCOMPARE(cache.textsInOrder(), before);
    }

    void cacheCapacity256() {
        TranslationCache cache(256);
        for (int i = 0; i < 257; ++i)
            cache.store("apple", toGerman, QString::number(i), "x", std::nullopt);
        QCOMPARE(cache.count(), 256);
        QVERIFY(!cache.lookup("apple", toGerman, "0"));
        QVERIFY(cache.lookup("apple", toGerman, "1"));
    }
};

QTEST_GUILESS_MAIN(TestTranslationHistoryAndCache)
#include "tst_translation_HistoryAndCache.moc"
