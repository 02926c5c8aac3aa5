#include "core/cliphistory/CategorySeeding.h"

#include <QTest>

namespace {

FilterCategory builtin(const char* id) {
    return *FilterCategory::builtinDefault(id);
}

FilterCategory user(const char* id, const char* name = "User") {
    return FilterCategory{id,
                          name,
                          "star",
                          {},
                          false,
                          false,
                          CategoryKind::smart,
                          CategoryRule{CategoryRule::Combinator::all, {CategoryPredicate::sizeAtLeastKB(5)}}};
}

QStringList ids(const QList<FilterCategory>& list) {
    QStringList result;
    for (const auto& category : list)
        result.append(category.id);
    return result;
}

using List = QList<FilterCategory>;

} // namespace

Q_DECLARE_METATYPE(FilterCategory)

class TestCategorySeeding : public QObject {
    Q_OBJECT
private slots:
    void nothingStoredGivesTheDefaults() {
        QCOMPARE(CategorySeeding::resolve(std::nullopt), FilterCategory::builtinDefaults());
    }

    void newerBuiltinIDs() { QCOMPARE(CategorySeeding::newerBuiltinIDs(), (QStringList{"link", "color"})); }

    void reconcileOrder_data() {
        QTest::addColumn<List>("stored");
        QTest::addColumn<QStringList>("resolved");
        QTest::addColumn<QStringList>("injected");
        QTest::newRow("empty") << List{} << QStringList{"all", "snippets"}
                               << QStringList{"all", "snippets", "link", "color"};
        QTest::newRow("no snippets") << List{builtin("text"), builtin("other"), builtin("all")}
                                     << QStringList{"snippets", "text", "other", "all"}
                                     << QStringList{"snippets", "text", "link", "color", "other", "all"};
        QTest::newRow("no all") << List{builtin("snippets"), user("U")} << QStringList{"all", "snippets", "U"}
                                << QStringList{"all", "snippets", "U", "link", "color"};
        QTest::newRow("has link") << List{builtin("all"), builtin("snippets"), builtin("link"),
                                          builtin("other")}
                                  << QStringList{"all", "snippets", "link", "other"}
                                  << QStringList{"all", "snippets", "link", "color", "other"};
        QTest::newRow("unknown built-in dropped")
            << List{builtin("all"), builtin("snippets"),
                    FilterCategory{
                        "gone", "Gone", "x", {}, true, false, CategoryKind::smart, CategoryRule::matchAll()}}
            << QStringList{"all", "snippets"} << QStringList{"all", "snippets", "link", "color"};
        QTest::newRow("user category kept") << List{builtin("all"), builtin("snippets"), user("gone")}
                                            << QStringList{"all", "snippets", "gone"}
                                            << QStringList{"all", "snippets", "gone", "link", "color"};
        QTest::newRow("repeated id: first wins")
            << List{builtin("all"), user("U", "first"), builtin("snippets"), user("U", "second")}
            << QStringList{"all", "U", "snippets"} << QStringList{"all", "U", "snippets", "link", "color"};
    }
    void reconcileOrder() {
        QFETCH(List, stored);
        const List resolved = CategorySeeding::resolve(stored);
        QTEST(ids(resolved), "resolved");
        QTEST(ids(CategorySeeding::injectingNewBuiltins(resolved)), "injected");
        for (const auto& category : resolved)
            QVERIFY(category.name != "second");
    }

    void injectedBuiltinsAreTheirDefaults() {
        const List injected = CategorySeeding::injectingNewBuiltins({builtin("all")});
        QCOMPARE(injected, (List{builtin("all"), builtin("link"), builtin("color")}));
        QVERIFY(injected[1].isHidden && injected[2].isHidden);
    }

    void mergeKeepsUserEditsWherePermitted() {
        FilterCategory all = builtin("all");
        all.name = "Everything";
        all.isHidden = true;
        all.symbol = "";
        all.rule = CategoryRule{CategoryRule::Combinator::any, {CategoryPredicate::isSnippet()}};
        FilterCategory snippets = builtin("snippets");
        snippets.rule = CategoryRule::matchAll();
        snippets.tint = "red";
        FilterCategory today = builtin("today");
        today.rule = CategoryRule{CategoryRule::Combinator::all, {CategoryPredicate::textContains("x")}};
        today.isHidden = false;
        today.name = " ";
        FilterCategory image = builtin("image");
        image.isBuiltin = false;
        image.kind = CategoryKind::manual;
        image.name = "";
        image.tint = std::nullopt;

        const List resolved = CategorySeeding::resolve(List{all, snippets, today, image});
        QCOMPARE(resolved[0].name, QStringLiteral("Everything"));
        QVERIFY(!resolved[0].isHidden);
        QCOMPARE(resolved[0].symbol, QStringLiteral("doc.on.clipboard"));
        QCOMPARE(resolved[0].rule, CategoryRule::matchAll());
        QCOMPARE(resolved[1].rule, builtin("snippets").rule);
        QCOMPARE(resolved[1].tint, std::optional<QString>("red"));
        QCOMPARE(resolved[2].rule, today.rule);
        QVERIFY(!resolved[2].isHidden);
        QCOMPARE(resolved[2].name, QStringLiteral(" "));
        // A stored built-in id takes back the built-in's flag and kind whatever was stored.
        QVERIFY(resolved[3].isBuiltin);
        QCOMPARE(resolved[3].kind, CategoryKind::smart);
        QCOMPARE(resolved[3].name, QStringLiteral("Images"));
        QVERIFY(!resolved[3].tint);
    }

    void resolveMigratesLegacyRules() {
        FilterCategory text = builtin("text");
        text.rule = CategoryRule{
            CategoryRule::Combinator::any,
            {CategoryPredicate::kind({ClipKind::text}), CategoryPredicate::subkind({ClipSubkind::code})}};
        const FilterCategory custom{"U", "U", "s", {}, false, false, CategoryKind::smart, text.rule};
        const CategoryRule migrated{CategoryRule::Combinator::all,
                                    {CategoryPredicate::type({ClipKind::text}, {ClipSubkind::code})}};
        const List resolved =
            CategorySeeding::resolve(List{builtin("all"), builtin("snippets"), text, custom});
        QCOMPARE(resolved[2].rule, migrated);
        QCOMPARE(resolved[3].rule, migrated);
    }
};

QTEST_GUILESS_MAIN(TestCategorySeeding)
#include "tst_CategorySeeding.moc"
