#include "core/cliphistory/FilterCategory.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

namespace {

QJsonObject object(const char* json) {
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

const char* const ruleJson = R"({"combinator":"all","predicates":[{"isSnippet":{}}]})";

QByteArray categoryJson(const QByteArray& extra) {
    return R"({"id":"X","name":"N","symbol":"S","isBuiltin":false,"rule":)" + QByteArray(ruleJson) + extra +
           "}";
}

} // namespace

class TestFilterCategory : public QObject {
    Q_OBJECT
private slots:
    void builtinDefaultsAreTheNineInOrder() {
        const auto& defaults = FilterCategory::builtinDefaults();
        const QStringList ids{"all", "snippets", "today", "text", "image", "file", "link", "color", "other"};
        const QList<bool> hidden{false, false, true, false, false, false, true, true, true};
        QCOMPARE(defaults.size(), 9);
        for (int i = 0; i < 9; ++i) {
            QCOMPARE(defaults[i].id, ids[i]);
            QCOMPARE(defaults[i].isHidden, hidden[i]);
            QVERIFY(defaults[i].isBuiltin);
            QVERIFY(!defaults[i].tint);
            QCOMPARE(defaults[i].kind, CategoryKind::smart);
            QCOMPARE(defaults[i].rule.combinator, CategoryRule::Combinator::all);
            QCOMPARE(defaults[i].rule.predicates.size(), i == 0 ? 0 : 1);
        }
        QCOMPARE(defaults[0].rule, CategoryRule::matchAll());
        QCOMPARE(defaults[1].rule.predicates[0], CategoryPredicate::isSnippet());
        QCOMPARE(defaults[2].rule.predicates[0], CategoryPredicate::dateRange(DateRangeRule::today()));
        QCOMPARE(defaults[3].rule.predicates[0],
                 CategoryPredicate::type({ClipKind::text, ClipKind::html, ClipKind::richText, ClipKind::link},
                                         {}));
        QCOMPARE(defaults[4].rule.predicates[0],
                 CategoryPredicate::type({ClipKind::image}, {ClipSubkind::imageFile}));
        QCOMPARE(defaults[6].rule.predicates[0],
                 CategoryPredicate::type({ClipKind::link}, {ClipSubkind::link}));
        QCOMPARE(defaults[7].rule.predicates[0],
                 CategoryPredicate::type({ClipKind::color}, {ClipSubkind::color}));
        QCOMPARE(defaults[8].rule.predicates[0], CategoryPredicate::type({ClipKind::other}, {}));
        QCOMPARE(defaults[4].name, QStringLiteral("Images"));
        QCOMPARE(defaults[8].symbol, QStringLiteral("circle.grid.2x2"));
    }

    void builtinDefaultLooksUpByExactID() {
        QCOMPARE(FilterCategory::builtinDefault("color")->name, QStringLiteral("Colors"));
        QVERIFY(!FilterCategory::builtinDefault("Color"));
        QVERIFY(!FilterCategory::builtinDefault(""));
    }

    void permissions_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("manual");
        QTest::addColumn<bool>("canHide");
        QTest::addColumn<bool>("canDelete");
        QTest::addColumn<bool>("canEditRule");
        QTest::addColumn<bool>("snippetOrder");
        QTest::newRow("all") << "all" << false << false << false << false << false;
        QTest::newRow("snippets") << "snippets" << false << true << false << false << true;
        QTest::newRow("today") << "today" << false << true << true << true << false;
        QTest::newRow("manual built-in id") << "today" << true << true << true << false << false;
        QTest::newRow("user smart") << "A-B" << false << true << true << true << false;
        QTest::newRow("user manual") << "A-B" << true << true << true << false << false;
    }
    void permissions() {
        QFETCH(QString, id);
        QFETCH(bool, manual);
        FilterCategory category{id,
                                "n",
                                "s",
                                {},
                                false,
                                false,
                                manual ? CategoryKind::manual : CategoryKind::smart,
                                CategoryRule::matchAll()};
        QTEST(category.canHide(), "canHide");
        QTEST(category.canDelete(), "canDelete");
        QTEST(category.canEditRule(), "canEditRule");
        QTEST(category.usesManualSnippetOrder(), "snippetOrder");
        QCOMPARE(category.isManual(), manual);
    }

    void factoriesMakeFreshUserCategories() {
        const QRegularExpression uuid("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$");
        const FilterCategory a =
            FilterCategory::newManual("Work", QString(FilterCategory::defaultManualSymbol), {});
        const FilterCategory b = FilterCategory::newManual("Work", "folder", QString("red"));
        QVERIFY(uuid.match(a.id).hasMatch());
        QVERIFY(a.id != b.id);
        QCOMPARE(a.kind, CategoryKind::manual);
        QVERIFY(!a.isBuiltin && !a.isHidden);
        QCOMPARE(a.rule,
                 (CategoryRule{CategoryRule::Combinator::all, {CategoryPredicate::manualCategory(a.id)}}));
        QCOMPARE(b.tint, std::optional<QString>("red"));

        const CategoryRule rule{CategoryRule::Combinator::any, {CategoryPredicate::isSnippet()}};
        const FilterCategory c = FilterCategory::newCustom("Mine", "star", {}, rule);
        QVERIFY(uuid.match(c.id).hasMatch());
        QCOMPARE(c.kind, CategoryKind::smart);
        QCOMPARE(c.rule, rule);
        QVERIFY(!c.isBuiltin && !c.isHidden && !c.tint);
    }

    void equalityCoversEveryField() {
        FilterCategory a = *FilterCategory::builtinDefault("text");
        FilterCategory b = a;
        QCOMPARE(a, b);
        QCOMPARE(qHash(a), qHash(b));
        b.name = "Texts";
        QVERIFY(a != b);
        b = a;
        b.tint = QString();
        QVERIFY(a != b);
        b = a;
        b.rule.combinator = CategoryRule::Combinator::any;
        QVERIFY(a != b);
    }

    void storedFormReads_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<bool>("manual");
        QTest::addColumn<bool>("hasTint");
        QTest::newRow("optional keys absent") << categoryJson("") << false << false << false;
        QTest::newRow("optional keys null")
            << categoryJson(R"(,"isHidden":null,"kind":null,"tint":null)") << false << false << false;
        QTest::newRow("all set") << categoryJson(R"(,"isHidden":true,"kind":"manual","tint":"red","x":1)")
                                 << true << true << true;
    }
    void storedFormReads() {
        QFETCH(QByteArray, json);
        const auto category = FilterCategory::fromJson(QJsonDocument::fromJson(json).object());
        QVERIFY(category);
        QCOMPARE(category->id, QStringLiteral("X"));
        QTEST(category->isHidden, "hidden");
        QTEST(category->isManual(), "manual");
        QTEST(category->tint.has_value(), "hasTint");
        QCOMPARE(category->rule.predicates, QList<CategoryPredicate>{CategoryPredicate::isSnippet()});
    }

    void storedFormRejects_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("kind folder") << categoryJson(R"(,"kind":"folder")");
        QTest::newRow("kind in capitals") << categoryJson(R"(,"kind":"Smart")");
        QTest::newRow("isHidden as text") << categoryJson(R"(,"isHidden":"yes")");
        QTest::newRow("tint as number") << categoryJson(R"(,"tint":3)");
        QTest::newRow("no id") << QByteArray(R"({"name":"N","symbol":"S","isBuiltin":false,"rule":)") +
                                      ruleJson + "}";
        QTest::newRow("id as number")
            << QByteArray(R"({"id":1,"name":"N","symbol":"S","isBuiltin":false,"rule":)") + ruleJson + "}";
        QTest::newRow("no isBuiltin")
            << QByteArray(R"({"id":"X","name":"N","symbol":"S","rule":)") + ruleJson + "}";
        QTest::newRow("no rule") << QByteArray(R"({"id":"X","name":"N","symbol":"S","isBuiltin":false})");
        QTest::newRow("bad predicate")
            << QByteArray(R"({"id":"X","name":"N","symbol":"S","isBuiltin":false,)"
                          R"("rule":{"combinator":"all","predicates":[{"kind":{"_0":["Text"]}}]}})");
    }
    void storedFormRejects() {
        QFETCH(QByteArray, json);
        QString error;
        QVERIFY(!FilterCategory::fromJson(QJsonDocument::fromJson(json).object(), &error));
        QVERIFY(!error.isEmpty());
    }

    void storedFormWritesExactKeys() {
        FilterCategory category = *FilterCategory::builtinDefault("snippets");
        QCOMPARE(
            category.toJson(),
            object(R"({"id":"snippets","name":"Snippets","symbol":"star","isBuiltin":true,"isHidden":false,)"
                   R"("kind":"smart","rule":{"combinator":"all","predicates":[{"isSnippet":{}}]}})"));
        category.tint = "blue";
        QCOMPARE(category.toJson().value("tint").toString(), QStringLiteral("blue"));
    }

    void listRoundTripsEveryBuiltinAndUserCategory() {
        QList<FilterCategory> list = FilterCategory::builtinDefaults();
        list.append(FilterCategory::newManual("Work", "folder", QString("#FF0000")));
        list.append(FilterCategory::newCustom(
            "Big", QString(FilterCategory::defaultCustomSymbol), {},
            CategoryRule{CategoryRule::Combinator::any,
                         {CategoryPredicate::sizeAtLeastKB(512), CategoryPredicate::app({AppRef{{}, "Mail"}}),
                          CategoryPredicate::dateRange(DateRangeRule::olderThanDays(9007199254740993LL))}}));
        const auto data = FilterCategoryCoding::encodeList(list);
        QVERIFY(data);
        QVERIFY(!data->contains('\n'));
        QVERIFY(data->startsWith('['));
        QCOMPARE(FilterCategoryCoding::decodeList(*data), std::optional(list));
    }

    void listDecodingFailsWhole_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("not JSON") << QByteArray("[{");
        QTest::newRow("empty data") << QByteArray();
        QTest::newRow("object, not array") << categoryJson("");
        QTest::newRow("one bad entry")
            << "[" + categoryJson("") + "," + categoryJson(R"(,"kind":"folder")") + "]";
        QTest::newRow("entry not an object") << "[" + categoryJson("") + ",3]";
    }
    void listDecodingFailsWhole() {
        QFETCH(QByteArray, data);
        QVERIFY(!FilterCategoryCoding::decodeList(data));
    }

    void emptyListCodes() {
        QCOMPARE(FilterCategoryCoding::encodeList({}), std::optional<QByteArray>("[]"));
        QCOMPARE(FilterCategoryCoding::decodeList("[]"), std::optional(QList<FilterCategory>{}));
    }
};

QTEST_GUILESS_MAIN(TestFilterCategory)
#include "tst_FilterCategory.moc"
