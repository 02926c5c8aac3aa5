#include "core/cliphistory/CategoryPredicate.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

using P = CategoryPredicate;
using K = ClipKind;
using S = ClipSubkind;

QJsonObject object(const QByteArray& json) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("bad test JSON: %s", json.constData());
    return document.object();
}

QDateTime local(int y, int mo, int d, int h, int mi, int s) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

} // namespace

Q_DECLARE_METATYPE(CategoryPredicate)
Q_DECLARE_METATYPE(DateRangeRule)
Q_DECLARE_METATYPE(AppRef)

class TestCategoryPredicate : public QObject {
    Q_OBJECT
private slots:
    void storedForms_data() {
        QTest::addColumn<CategoryPredicate>("predicate");
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("kind") << P::kind({K::text, K::image})
                              << QByteArray(R"({"kind":{"_0":["text","image"]}})");
        QTest::newRow("subkind") << P::subkind({S::code}) << QByteArray(R"({"subkind":{"_0":["code"]}})");
        QTest::newRow("type") << P::type({K::image}, {S::screenshot})
                              << QByteArray(R"({"type":{"kinds":["image"],"subkinds":["screenshot"]}})");
        QTest::newRow("type, empty lists")
            << P::type({}, {}) << QByteArray(R"({"type":{"kinds":[],"subkinds":[]}})");
        QTest::newRow("app") << P::app({AppRef{"com.a", "A"}, AppRef{{}, "Mail"}, AppRef{}})
                             << QByteArray(
                                    R"({"app":{"_0":[{"bundleID":"com.a","name":"A"},{"name":"Mail"},{}]}})");
        QTest::newRow("last 7 days") << P::dateRange(DateRangeRule::lastDays(7))
                                     << QByteArray(R"({"dateRange":{"_0":{"lastDays":{"_0":7}}}})");
        QTest::newRow("older than -2 days")
            << P::dateRange(DateRangeRule::olderThanDays(-2))
            << QByteArray(R"({"dateRange":{"_0":{"olderThanDays":{"_0":-2}}}})");
        QTest::newRow("today") << P::dateRange(DateRangeRule::today())
                               << QByteArray(R"({"dateRange":{"_0":{"today":{}}}})");
        QTest::newRow("textContains")
            << P::textContains(" née\n") << QByteArray(R"({"textContains":{"_0":" née\n"}})");
        QTest::newRow("isSnippet") << P::isSnippet() << QByteArray(R"({"isSnippet":{}})");
        QTest::newRow("sizeAtLeastKB")
            << P::sizeAtLeastKB(512) << QByteArray(R"({"sizeAtLeastKB":{"_0":512}})");
        QTest::newRow("sizeAtLeastKB, largest")
            << P::sizeAtLeastKB(std::numeric_limits<qint64>::max())
            << QByteArray(R"({"sizeAtLeastKB":{"_0":9223372036854775807}})");
        QTest::newRow("manualCategory")
            << P::manualCategory("A-1") << QByteArray(R"({"manualCategory":{"_0":"A-1"}})");
    }
    void storedForms() {
        QFETCH(CategoryPredicate, predicate);
        QFETCH(QByteArray, json);
        QCOMPARE(predicate.toJson(), object(json));
        QCOMPARE(P::fromJson(object(json)), std::optional(predicate));
        // Through text as well, so that integers survive the writer and the parser.
        QCOMPARE(P::fromJson(object(QJsonDocument(predicate.toJson()).toJson())), std::optional(predicate));
    }

    void decodesIgnoringUnknownKeys_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<CategoryPredicate>("expected");
        QTest::newRow("extra outer key") << QByteArray(R"({"isSnippet":{},"pinned":{}})") << P::isSnippet();
        QTest::newRow("keys inside isSnippet") << QByteArray(R"({"isSnippet":{"_0":1}})") << P::isSnippet();
        QTest::newRow("keys inside today") << QByteArray(R"({"dateRange":{"_0":{"today":{"x":1}}}})")
                                           << P::dateRange(DateRangeRule::today());
        QTest::newRow("app with null application id")
            << QByteArray(R"({"app":{"_0":[{"bundleID":null,"name":"Mail","x":1}]}})")
            << P::app({AppRef{{}, "Mail"}});
        QTest::newRow("whole-number count written as decimal")
            << QByteArray(R"({"sizeAtLeastKB":{"_0":2.0}})") << P::sizeAtLeastKB(2);
    }
    void decodesIgnoringUnknownKeys() {
        QFETCH(QByteArray, json);
        QTEST(*P::fromJson(object(json)), "expected");
    }

    void rejects_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("message");
        const QString keys = "Invalid number of keys found, expected one.";
        QTest::newRow("no case") << QByteArray("{}") << keys;
        QTest::newRow("only unknown keys") << QByteArray(R"({"pinned":{}})") << keys;
        QTest::newRow("two cases") << QByteArray(R"({"kind":{"_0":["text"]},"subkind":{"_0":["code"]}})")
                                   << keys;
        QTest::newRow("date range without case") << QByteArray(R"({"dateRange":{"_0":{}}})") << keys;
        QTest::newRow("type without subkinds") << QByteArray(R"({"type":{"kinds":["image"]}})") << QString();
        QTest::newRow("unknown kind") << QByteArray(R"({"kind":{"_0":["Text"]}})") << QString();
        QTest::newRow("unknown subkind") << QByteArray(R"({"subkind":{"_0":["pdf"]}})") << QString();
        QTest::newRow("kind list not an array") << QByteArray(R"({"kind":{"_0":"text"}})") << QString();
        QTest::newRow("kind without payload") << QByteArray(R"({"kind":{}})") << QString();
        QTest::newRow("payload not an object") << QByteArray(R"({"isSnippet":true})") << QString();
        QTest::newRow("fractional size") << QByteArray(R"({"sizeAtLeastKB":{"_0":1.5}})") << QString();
        QTest::newRow("size beyond 64 bits") << QByteArray(R"({"sizeAtLeastKB":{"_0":1e19}})") << QString();
        QTest::newRow("size as text") << QByteArray(R"({"sizeAtLeastKB":{"_0":"5"}})") << QString();
        QTest::newRow("day count as text")
            << QByteArray(R"({"dateRange":{"_0":{"lastDays":{"_0":"7"}}}})") << QString();
        QTest::newRow("day count missing")
            << QByteArray(R"({"dateRange":{"_0":{"lastDays":{}}}})") << QString();
        QTest::newRow("needle missing") << QByteArray(R"({"textContains":{}})") << QString();
        QTest::newRow("needle null") << QByteArray(R"({"textContains":{"_0":null}})") << QString();
        QTest::newRow("manual id as number") << QByteArray(R"({"manualCategory":{"_0":3}})") << QString();
        QTest::newRow("app name as number") << QByteArray(R"({"app":{"_0":[{"name":3}]}})") << QString();
        QTest::newRow("app ref not an object") << QByteArray(R"({"app":{"_0":["Mail"]}})") << QString();
    }
    void rejects() {
        QFETCH(QByteArray, json);
        QFETCH(QString, message);
        QString error;
        QVERIFY(!P::fromJson(object(json), &error));
        QVERIFY(!error.isEmpty());
        if (!message.isEmpty())
            QCOMPARE(error, message);
    }

    void rejectsNonObjects() {
        QVERIFY(!P::fromJson(QJsonValue("isSnippet")));
        QVERIFY(!P::fromJson(QJsonArray{QJsonObject{{"isSnippet", QJsonObject{}}}}));
    }

    void effectiveness_data() {
        QTest::addColumn<CategoryPredicate>("predicate");
        QTest::addColumn<bool>("effective");
        QTest::newRow("kind empty") << P::kind({}) << false;
        QTest::newRow("kind") << P::kind({K::text}) << true;
        QTest::newRow("subkind empty") << P::subkind({}) << false;
        QTest::newRow("type both empty") << P::type({}, {}) << false;
        QTest::newRow("type subkinds only") << P::type({}, {S::code}) << true;
        QTest::newRow("app empty list") << P::app({}) << false;
        QTest::newRow("app empty fields") << P::app({AppRef{}, AppRef{"", ""}}) << false;
        QTest::newRow("app name") << P::app({AppRef{"", "Mail"}}) << true;
        QTest::newRow("app application id") << P::app({AppRef{"com.a", {}}}) << true;
        QTest::newRow("date range") << P::dateRange(DateRangeRule::lastDays(-1)) << true;
        QTest::newRow("needle of blanks") << P::textContains(" \t\n ") << false;
        QTest::newRow("needle") << P::textContains(" a\n") << true;
        QTest::newRow("snippet") << P::isSnippet() << true;
        QTest::newRow("size 0") << P::sizeAtLeastKB(0) << false;
        QTest::newRow("size negative") << P::sizeAtLeastKB(-4) << false;
        QTest::newRow("size 1") << P::sizeAtLeastKB(1) << true;
        QTest::newRow("manual empty") << P::manualCategory("") << false;
        QTest::newRow("manual") << P::manualCategory("x") << true;
    }
    void effectiveness() {
        QFETCH(CategoryPredicate, predicate);
        QTEST(predicate.isEffective(), "effective");
    }

    void equalityIsByContentAndOrder() {
        QVERIFY(P::kind({K::text, K::image}) != P::kind({K::image, K::text}));
        QVERIFY(P::kind({K::link}) != P::type({K::link}, {}));
        QVERIFY(P::textContains("a") != P::textContains("A"));
        QVERIFY(P::app({AppRef{{}, "Mail"}}) != P::app({AppRef{"", "Mail"}}));
        QVERIFY(P::dateRange(DateRangeRule::lastDays(7)) != P::dateRange(DateRangeRule::olderThanDays(7)));
        QCOMPARE(P::type({K::image}, {S::imageFile}), P::type({K::image}, {S::imageFile}));
        QCOMPARE(qHash(P::type({K::image}, {S::imageFile})), qHash(P::type({K::image}, {S::imageFile})));
        QVERIFY(qHash(AppRef{{}, "Mail"}) != qHash(AppRef{"", "Mail"}));
    }

    void appRefNames_data() {
        QTest::addColumn<AppRef>("ref");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("displayName");
        QTest::newRow("neither") << AppRef{} << ""
                                 << "Unknown app";
        QTest::newRow("both") << AppRef{"com.a", "A"} << "com.a"
                              << "A";
        QTest::newRow("name only") << AppRef{{}, "A"} << "A"
                                   << "A";
        QTest::newRow("application id only") << AppRef{"com.a", {}} << "com.a"
                                             << "com.a";
        QTest::newRow("empty name") << AppRef{"com.a", ""} << "com.a"
                                    << "";
        QTest::newRow("empty application id") << AppRef{"", "A"} << ""
                                              << "A";
    }
    void appRefNames() {
        QFETCH(AppRef, ref);
        QTEST(ref.id(), "id");
        QTEST(ref.displayName(), "displayName");
    }

    void appRefWritesOnlyPresentFields() {
        QCOMPARE((AppRef{{}, "Mail"}.toJson()), object(R"({"name":"Mail"})"));
        QCOMPARE(AppRef::fromJson(object(R"({"bundleID":null,"name":"Mail"})")),
                 std::optional(AppRef{{}, "Mail"}));
        QCOMPARE((AppRef{"", {}}.toJson()), object(R"({"bundleID":""})"));
    }

    void dateRanges_data() {
        const QDateTime now = local(2024, 3, 10, 15, 30, 0);
        QTest::addColumn<DateRangeRule>("range");
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<bool>("matches");
        QTest::newRow("last 7: exactly 7 days")
            << DateRangeRule::lastDays(7) << now.addSecs(-604800) << now << true;
        QTest::newRow("last 7: a second more")
            << DateRangeRule::lastDays(7) << now.addSecs(-604801) << now << false;
        QTest::newRow("older 7: exactly 7 days")
            << DateRangeRule::olderThanDays(7) << now.addSecs(-604800) << now << false;
        QTest::newRow("older 7: a second more")
            << DateRangeRule::olderThanDays(7) << now.addSecs(-604801) << now << true;
        QTest::newRow("last -3: now") << DateRangeRule::lastDays(-3) << now << now << true;
        QTest::newRow("last -3: a second ago")
            << DateRangeRule::lastDays(-3) << now.addSecs(-1) << now << false;
        QTest::newRow("last 0: future") << DateRangeRule::lastDays(0) << now.addSecs(3600) << now << true;
        QTest::newRow("today: start of day")
            << DateRangeRule::today() << local(2024, 3, 10, 0, 0, 0) << now << true;
        QTest::newRow("today: after now")
            << DateRangeRule::today() << local(2024, 3, 11, 9, 0, 0) << now << true;
        QTest::newRow("today: second before")
            << DateRangeRule::today() << local(2024, 3, 9, 23, 59, 59) << now << false;
        QTest::newRow("today: same day in UTC terms")
            << DateRangeRule::today() << local(2024, 3, 10, 0, 0, 0).toUTC() << now << true;
        // Counts too large for any time span must not wrap round.
        QTest::newRow("last huge count") << DateRangeRule::lastDays(std::numeric_limits<qint64>::max())
                                         << local(1900, 1, 1, 0, 0, 0) << now << true;
        QTest::newRow("older huge count") << DateRangeRule::olderThanDays(std::numeric_limits<qint64>::max())
                                          << local(1900, 1, 1, 0, 0, 0) << now << false;
        QTest::newRow("older 10^11 days")
            << DateRangeRule::olderThanDays(100000000000LL) << local(1900, 1, 1, 0, 0, 0) << now << false;
    }
    void dateRanges() {
        QFETCH(DateRangeRule, range);
        QFETCH(QDateTime, time);
        QFETCH(QDateTime, now);
        QTEST(range.matches(time, now), "matches");
    }
};

QTEST_GUILESS_MAIN(TestCategoryPredicate)
#include "tst_CategoryPredicate.moc"
