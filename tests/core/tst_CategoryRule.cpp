#include "core/cliphistory/CategoryRule.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

using P = CategoryPredicate;
using K = ClipKind;
using S = ClipSubkind;
using C = CategoryRule::Combinator;

QJsonObject object(const QByteArray& json) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("bad test JSON: %s", json.constData());
    return document.object();
}

} // namespace

Q_DECLARE_METATYPE(CategoryRule)

class TestCategoryRule : public QObject {
    Q_OBJECT
private slots:
    void matchAllAndEmptiness() {
        QCOMPARE(CategoryRule::matchAll(), (CategoryRule{C::all, {}}));
        QVERIFY(CategoryRule::matchAll().isMatchAll());
        QVERIFY((CategoryRule{C::any, {}}).isMatchAll());
        QVERIFY(!(CategoryRule{C::all, {P::textContains("  "), P::sizeAtLeastKB(0)}}).isMatchAll());
        QCOMPARE(allCases<C>(), (QList<C>{C::all, C::any}));
        QVERIFY(!fromRawValue<C>("ALL"));
    }

    void equalityAndHash() {
        const CategoryRule a{C::any, {P::isSnippet(), P::sizeAtLeastKB(1)}};
        const CategoryRule b{C::any, {P::sizeAtLeastKB(1), P::isSnippet()}};
        QVERIFY(a != b);
        QVERIFY(a != (CategoryRule{C::all, a.predicates}));
        QCOMPARE(qHash(a), qHash(CategoryRule{a}));
    }

    void storedForm() {
        const CategoryRule rule{C::any, {P::type({K::image}, {}), P::isSnippet()}};
        const QJsonObject json = object(
            R"({"combinator":"any","predicates":[{"type":{"kinds":["image"],"subkinds":[]}},{"isSnippet":{}}]})");
        QCOMPARE(rule.toJson(), json);
        QCOMPARE(CategoryRule::fromJson(json), std::optional(rule));
    }

    void decodes_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("ok");
        QTest::newRow("empty any") << QByteArray(R"({"combinator":"any","predicates":[]})") << true;
        QTest::newRow("extra key") << QByteArray(R"({"combinator":"all","predicates":[],"name":"x"})")
                                   << true;
        QTest::newRow("unknown combinator")
            << QByteArray(R"({"combinator":"none","predicates":[]})") << false;
        QTest::newRow("no predicates") << QByteArray(R"({"combinator":"all"})") << false;
        QTest::newRow("no combinator") << QByteArray(R"({"predicates":[]})") << false;
        QTest::newRow("combinator number") << QByteArray(R"({"combinator":1,"predicates":[]})") << false;
        QTest::newRow("predicates object") << QByteArray(R"({"combinator":"all","predicates":{}})") << false;
        QTest::newRow("one bad predicate")
            << QByteArray(R"({"combinator":"all","predicates":[{"isSnippet":{}},{"kind":{"_0":["bogus"]}}]})")
            << false;
    }
    void decodes() {
        QFETCH(QByteArray, json);
        QFETCH(bool, ok);
        const auto rule = CategoryRule::fromJson(object(json));
        QCOMPARE(rule.has_value(), ok);
        if (ok)
            QVERIFY(rule->isMatchAll());
    }

    void migration_data() {
        QTest::addColumn<CategoryRule>("rule");
        QTest::addColumn<CategoryRule>("migrated");
        QTest::newRow("all: each in place")
            << CategoryRule{C::all, {P::kind({K::text}), P::isSnippet(), P::subkind({S::code})}}
            << CategoryRule{C::all, {P::type({K::text}, {}), P::isSnippet(), P::type({}, {S::code})}};
        QTest::newRow("any: merged at the first")
            << CategoryRule{C::any, {P::kind({K::text}), P::isSnippet(), P::subkind({S::link})}}
            << CategoryRule{C::any, {P::type({K::text}, {S::link}), P::isSnippet()}};
        QTest::newRow("any: single result becomes all")
            << CategoryRule{C::any, {P::kind({K::image}), P::kind({K::image, K::text})}}
            << CategoryRule{C::all, {P::type({K::image, K::text}, {})}};
        QTest::newRow("any: merged after an existing type")
            << CategoryRule{C::any,
                            {P::type({K::link}, {}), P::subkind({S::code, S::code}), P::kind({K::html}),
                             P::subkind({S::code, S::email})}}
            << CategoryRule{C::any,
                            {P::type({K::link}, {}), P::type({K::html}, {S::code, S::code, S::email})}};
        QTest::newRow("any: empty legacy lists")
            << CategoryRule{C::any, {P::kind({}), P::subkind({})}} << CategoryRule{C::all, {P::type({}, {})}};
        QTest::newRow("nothing legacy: any kept") << CategoryRule{C::any, {P::type({K::text}, {})}}
                                                  << CategoryRule{C::any, {P::type({K::text}, {})}};
        QTest::newRow("nothing legacy: empty") << CategoryRule{C::any, {}} << CategoryRule{C::any, {}};
    }
    void migration() {
        QFETCH(CategoryRule, rule);
        QFETCH(CategoryRule, migrated);
        const CategoryRule result = rule.migratingLegacyTypePredicates();
        QCOMPARE(result, migrated);
        QCOMPARE(result.migratingLegacyTypePredicates(), migrated);
    }
};

QTEST_GUILESS_MAIN(TestCategoryRule)
#include "tst_CategoryRule.moc"
