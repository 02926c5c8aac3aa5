#include "core/cliphistory/CategoryRule.h"
#include "core/clips/ClipItem.h"

#include <QTest>

Q_DECLARE_METATYPE(CategoryPredicate)
Q_DECLARE_METATYPE(CategoryRule)
Q_DECLARE_METATYPE(ClipItem)

namespace {

const QDateTime now = QDateTime(QDate(2026, 6, 15), QTime(15, 30)); // local time, as `today` reads it

ClipItem item(ClipKind kind = ClipKind::text, ClipSubkind subkind = ClipSubkind::none) {
    ClipItem clip;
    clip.id = 1;
    clip.kind = kind;
    clip.subkind = subkind;
    clip.preview = "Quarterly REPORT";
    clip.plainText = "numbers inside";
    clip.contentHash = "h";
    clip.byteSize = 1024;
    clip.createdAt = now;
    clip.updatedAt = now;
    clip.lastUsedAt = now;
    return clip;
}

ClipItem with(ClipItem clip, const std::function<void(ClipItem&)>& change) {
    change(clip);
    return clip;
}

using P = CategoryPredicate;
using C = CategoryRule::Combinator;

} // namespace

class TestCliphistoryMatching : public QObject {
    Q_OBJECT
private slots:
    void predicates_data();
    void predicates();
    void rules_data();
    void rules();
    void migrationKeepsMatches();
};

void TestCliphistoryMatching::predicates_data() {
    QTest::addColumn<CategoryPredicate>("predicate");
    QTest::addColumn<ClipItem>("clip");
    QTest::addColumn<bool>("matches");
    const ClipItem base = item();
    const ClipItem fromEditor = with(base, [](ClipItem& c) {
        c.source = SourceApp{"org.example.Editor", "Text Editor"};
    });
    const qint64 day = 86400;
    QTest::newRow("kind in list") << P::kind({ClipKind::image, ClipKind::text}) << base << true;
    QTest::newRow("kind empty") << P::kind({}) << base << false;
    QTest::newRow("subkind") << P::subkind({ClipSubkind::code}) << item(ClipKind::text, ClipSubkind::code)
                             << true;
    QTest::newRow("type by subkind") << P::type({ClipKind::image}, {ClipSubkind::screenshot})
                                     << item(ClipKind::fileURL, ClipSubkind::screenshot) << true;
    QTest::newRow("type both empty") << P::type({}, {}) << base << false;
    QTest::newRow("app by bundle") << P::app({AppRef{"org.example.Editor", std::nullopt}}) << fromEditor
                                   << true;
    QTest::newRow("app by name other case")
        << P::app({AppRef{"org.other", "TEXT editor"}}) << fromEditor << true;
    QTest::newRow("app bundle only, no source")
        << P::app({AppRef{"org.example.Editor", std::nullopt}}) << base << false;
    QTest::newRow("app empty list") << P::app({}) << fromEditor << false;
    QTest::newRow("last 7 days at cutoff")
        << P::dateRange(DateRangeRule::lastDays(7))
        << with(base, [&](ClipItem& c) { c.createdAt = now.addSecs(-7 * day); }) << true;
    QTest::newRow("last 7 days a second early")
        << P::dateRange(DateRangeRule::lastDays(7))
        << with(base, [&](ClipItem& c) { c.createdAt = now.addSecs(-7 * day - 1); }) << false;
    QTest::newRow("older than 7 days a second early")
        << P::dateRange(DateRangeRule::olderThanDays(7))
        << with(base, [&](ClipItem& c) { c.createdAt = now.addSecs(-7 * day - 1); }) << true;
    QTest::newRow("older than 7 days at cutoff")
        << P::dateRange(DateRangeRule::olderThanDays(7))
        << with(base, [&](ClipItem& c) { c.createdAt = now.addSecs(-7 * day); }) << false;
    QTest::newRow("negative days") << P::dateRange(DateRangeRule::lastDays(-3))
                                   << with(base, [&](ClipItem& c) { c.createdAt = now.addSecs(-1); })
                                   << false;
    QTest::newRow("today at start") << P::dateRange(DateRangeRule::today())
                                    << with(base, [&](ClipItem& c) { c.createdAt = now.date().startOfDay(); })
                                    << true;
    QTest::newRow("today after now") << P::dateRange(DateRangeRule::today())
                                     << with(base, [&](ClipItem& c) { c.createdAt = now.addSecs(3600); })
                                     << true;
    QTest::newRow("today a second before")
        << P::dateRange(DateRangeRule::today())
        << with(base, [&](ClipItem& c) { c.createdAt = now.date().startOfDay().addSecs(-1); }) << false;
    QTest::newRow("text in preview, trimmed needle") << P::textContains(" report\n") << base << true;
    QTest::newRow("text in plain text") << P::textContains("INSIDE") << base << true;
    QTest::newRow("text only in title and ocr") << P::textContains("secret") << with(base, [](ClipItem& c) {
        c.customTitle = "secret";
        c.ocrText = "secret";
    }) << false;
    QTest::newRow("text in source name") << P::textContains("editor") << fromEditor << true;
    QTest::newRow("text accents not folded")
        << P::textContains(QStringLiteral("r\u00E9port")) << base << false;
    QTest::newRow("text blank needle") << P::textContains("  ") << base << false;
    QTest::newRow("snippet") << P::isSnippet() << with(base, [](ClipItem& c) { c.isSnippet = true; }) << true;
    QTest::newRow("size 1 KB at 1024") << P::sizeAtLeastKB(1) << base << true;
    QTest::newRow("size 1 KB at 1023")
        << P::sizeAtLeastKB(1) << with(base, [](ClipItem& c) { c.byteSize = 1023; }) << false;
    QTest::newRow("size beyond range")
        << P::sizeAtLeastKB(std::numeric_limits<qint64>::max())
        << with(base, [](ClipItem& c) { c.byteSize = std::numeric_limits<qint64>::max(); }) << false;
    QTest::newRow("size below range")
        << P::sizeAtLeastKB(std::numeric_limits<qint64>::min())
        << with(base, [](ClipItem& c) { c.byteSize = std::numeric_limits<qint64>::min(); }) << true;
    QTest::newRow("manual category") << P::manualCategory("m1")
                                     << with(base, [](ClipItem& c) { c.manualCategoryID = "m1"; }) << true;
    QTest::newRow("manual category absent") << P::manualCategory("m1") << base << false;
}

void TestCliphistoryMatching::predicates() {
    QFETCH(CategoryPredicate, predicate);
    QFETCH(ClipItem, clip);
    QFETCH(bool, matches);
    QCOMPARE(predicate.matches(clip, now), matches);
}

void TestCliphistoryMatching::rules_data() {
    QTest::addColumn<CategoryRule>("rule");
    QTest::addColumn<ClipItem>("clip");
    QTest::addColumn<bool>("matches");
    const ClipItem snippet = with(item(), [](ClipItem& c) { c.isSnippet = true; });
    const ClipItem smallSnippet = with(snippet, [](ClipItem& c) { c.byteSize = 1000; });
    QTest::newRow("match all") << CategoryRule::matchAll() << item() << true;
    QTest::newRow("empty any") << CategoryRule{C::any, {}} << item() << true;
    QTest::newRow("all ineffective") << CategoryRule{C::all, {P::textContains("  "), P::sizeAtLeastKB(0)}}
                                     << item() << true;
    QTest::newRow("any: ineffective and failing")
        << CategoryRule{C::any, {P::kind({}), P::kind({ClipKind::image})}} << item() << false;
    QTest::newRow("all: snippet of 1024")
        << CategoryRule{C::all, {P::isSnippet(), P::sizeAtLeastKB(1)}} << snippet << true;
    QTest::newRow("all: snippet of 1000")
        << CategoryRule{C::all, {P::isSnippet(), P::sizeAtLeastKB(1)}} << smallSnippet << false;
    QTest::newRow("any: second matches")
        << CategoryRule{C::any, {P::kind({ClipKind::image}), P::isSnippet()}} << snippet << true;
}

void TestCliphistoryMatching::rules() {
    QFETCH(CategoryRule, rule);
    QFETCH(ClipItem, clip);
    QFETCH(bool, matches);
    QCOMPARE(rule.matches(clip, now), matches);
}

void TestCliphistoryMatching::migrationKeepsMatches() {
    const QList<CategoryRule> rules{
        {C::any, {P::kind({ClipKind::text}), P::isSnippet(), P::subkind({ClipSubkind::link})}},
        {C::all, {P::kind({ClipKind::text}), P::subkind({ClipSubkind::code})}},
        {C::any, {P::kind({ClipKind::image}), P::kind({ClipKind::image, ClipKind::text})}},
    };
    const QList<ClipItem> clips{item(), item(ClipKind::text, ClipSubkind::code),
                                item(ClipKind::link, ClipSubkind::link), item(ClipKind::image),
                                with(item(ClipKind::color), [](ClipItem& c) { c.isSnippet = true; })};
    for (const CategoryRule& rule : rules)
        for (const ClipItem& clip : clips)
            QCOMPARE(rule.migratingLegacyTypePredicates().matches(clip, now), rule.matches(clip, now));
}

QTEST_GUILESS_MAIN(TestCliphistoryMatching)
#include "tst_cliphistory_Matching.moc"
