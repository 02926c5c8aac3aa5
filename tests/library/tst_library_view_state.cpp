// The library's visible list (kind filter, name search, six sorts) and the view state's
// stored choices with their fallbacks.
#include "library/CaptureLibraryModel.h"
#include "platform/fake/InMemoryPreferencesStore.h"

#include <QTest>

namespace {

const QDateTime start(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);

RecentCaptureEntry entry(const QString& name, int second = 0, qint64 size = 0,
                         const QString& folder = QStringLiteral("/captures")) {
    return {QUrl::fromLocalFile(folder + "/" + name), start.addSecs(second), size};
}

QStringList paths(const QList<RecentCaptureEntry>& entries) {
    QStringList listed;
    for (const RecentCaptureEntry& e : entries)
        listed.append(e.url.toLocalFile().remove(QStringLiteral("/captures/")));
    return listed;
}

} // namespace

using Entries = QList<RecentCaptureEntry>;

class TestLibraryViewState : public QObject {
    Q_OBJECT
private slots:
    void filters_data();
    void filters();
    void query_data();
    void query();
    void sorts_data();
    void sorts();
    void emptyListStaysEmpty();
    void storedChoices_data();
    void storedChoices();
    void assignmentsWriteAtOnce();
    void zoomSizes();
};

void TestLibraryViewState::filters_data() {
    QTest::addColumn<CaptureLibraryFilter>("filter");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("all") << CaptureLibraryFilter::all
                         << QStringList{"clip.MOV", "notes.txt", "shot.svg", "anim.gif", "voice.m4a", "raw"};
    QTest::newRow("images") << CaptureLibraryFilter::images
                            << QStringList{"notes.txt", "shot.svg", "anim.gif", "raw"};
    QTest::newRow("videos") << CaptureLibraryFilter::videos << QStringList{"clip.MOV"};
    QTest::newRow("audio") << CaptureLibraryFilter::audio << QStringList{"voice.m4a"};
}

void TestLibraryViewState::filters() {
    QFETCH(CaptureLibraryFilter, filter);
    const Entries entries{entry("clip.MOV", 6), entry("notes.txt", 5), entry("shot.svg", 4),
                          entry("anim.gif", 3), entry("voice.m4a", 2), entry("raw", 1)};
    QTEST(paths(CaptureLibraryViewState::apply(entries, filter, {}, CaptureLibrarySort::newest)), "shown");
}

void TestLibraryViewState::query_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("spaces only") << "   \t"
                                 << QStringList{"Screenshot 1.png", "SHOT.png", "Shöt.png", "x/y.png"};
    QTest::newRow("padded, any case") << "\u00a0 shot\t" << QStringList{"Screenshot 1.png", "SHOT.png"};
    QTest::newRow("composed matches decomposed") << "Sho\u0308t" << QStringList{"Shöt.png"};
    QTest::newRow("line break is not trimmed") << "shot\n" << QStringList{};
    QTest::newRow("folder not searched") << "captures" << QStringList{};
}

void TestLibraryViewState::query() {
    QFETCH(QString, query);
    const Entries entries{entry("Screenshot 1.png", 4), entry("SHOT.png", 3), entry("Shöt.png", 2),
                          entry("y.png", 1, 0, "/captures/x")};
    QStringList shown = paths(CaptureLibraryViewState::apply(entries, CaptureLibraryFilter::all, query,
                                                             CaptureLibrarySort::newest));
    QTEST(shown, "shown");
}

void TestLibraryViewState::sorts_data() {
    QTest::addColumn<CaptureLibrarySort>("sort");
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<QStringList>("order");
    const Entries sameTime{entry("a.png", 1), entry("b.png", 1), entry("c.png", 0)};
    QTest::newRow("newest, equal times by name descending")
        << CaptureLibrarySort::newest << sameTime << QStringList{"b.png", "a.png", "c.png"};
    QTest::newRow("oldest, equal times by name ascending")
        << CaptureLibrarySort::oldest << sameTime << QStringList{"c.png", "a.png", "b.png"};
    QTest::newRow("newest, plain comparison is case-sensitive")
        << CaptureLibrarySort::newest << Entries{entry("B.png"), entry("a.png")}
        << QStringList{"a.png", "B.png"};
    const Entries named{entry("Shot 10.png"), entry("Banana.png"), entry("Shot 2.png"), entry("apple.png")};
    QTest::newRow("name ascending, digits by value, any case")
        << CaptureLibrarySort::nameAscending << named
        << QStringList{"apple.png", "Banana.png", "Shot 2.png", "Shot 10.png"};
    QTest::newRow("name descending") << CaptureLibrarySort::nameDescending << named
                                     << QStringList{"Shot 10.png", "Shot 2.png", "Banana.png", "apple.png"};
    const Entries twins{entry("same.png", 2, 0, "/captures/one"), entry("same.png", 1, 0, "/captures/two")};
    QTest::newRow("equal names keep order ascending")
        << CaptureLibrarySort::nameAscending << twins << QStringList{"one/same.png", "two/same.png"};
    QTest::newRow("equal names keep order descending")
        << CaptureLibrarySort::nameDescending << twins << QStringList{"one/same.png", "two/same.png"};
    const Entries sized{entry("old.png", 1, 10), entry("big.png", 0, 99), entry("new.png", 2, 10)};
    QTest::newRow("largest, equal sizes newer first")
        << CaptureLibrarySort::largest << sized << QStringList{"big.png", "new.png", "old.png"};
    QTest::newRow("smallest, equal sizes older first")
        << CaptureLibrarySort::smallest << sized << QStringList{"old.png", "new.png", "big.png"};
}

void TestLibraryViewState::sorts() {
    QFETCH(CaptureLibrarySort, sort);
    QFETCH(Entries, entries);
    const Entries before = entries;
    QTEST(paths(CaptureLibraryViewState::apply(entries, CaptureLibraryFilter::all, {}, sort)), "order");
    QCOMPARE(entries, before);
}

void TestLibraryViewState::emptyListStaysEmpty() {
    for (CaptureLibrarySort sort : allCases<CaptureLibrarySort>())
        for (CaptureLibraryFilter filter : allCases<CaptureLibraryFilter>())
            QVERIFY(CaptureLibraryViewState::apply({}, filter, QStringLiteral("shot"), sort).isEmpty());
}

void TestLibraryViewState::storedChoices_data() {
    QTest::addColumn<QVariantMap>("stored");
    QTest::addColumn<CaptureLibrarySort>("sort");
    QTest::addColumn<CaptureLibraryFilter>("filter");
    QTest::addColumn<CaptureLibraryZoom>("zoom");
    QTest::newRow("nothing stored") << QVariantMap{} << CaptureLibrarySort::newest
                                    << CaptureLibraryFilter::all << CaptureLibraryZoom::large;
    QTest::newRow("exact raw values")
        << QVariantMap{{CaptureLibraryViewState::sortKey, "largest"},
                       {CaptureLibraryViewState::filterKey, "videos"},
                       {CaptureLibraryViewState::zoomKey, "medium"}}
        << CaptureLibrarySort::largest << CaptureLibraryFilter::videos << CaptureLibraryZoom::medium;
    QTest::newRow("near misses fall back")
        << QVariantMap{{CaptureLibraryViewState::sortKey, ""},
                       {CaptureLibraryViewState::filterKey, "Videos"},
                       {CaptureLibraryViewState::zoomKey, "medium "}}
        << CaptureLibrarySort::newest << CaptureLibraryFilter::all << CaptureLibraryZoom::large;
    QTest::newRow("not a text") << QVariantMap{{CaptureLibraryViewState::zoomKey, 1}}
                                << CaptureLibrarySort::newest << CaptureLibraryFilter::all
                                << CaptureLibraryZoom::large;
}

void TestLibraryViewState::storedChoices() {
    QFETCH(QVariantMap, stored);
    InMemoryPreferencesStore defaults(stored);
    const CaptureLibraryViewState state(defaults);
    QTEST(state.sort(), "sort");
    QTEST(state.filter(), "filter");
    QTEST(state.zoom(), "zoom");
    QCOMPARE(state.query(), QString());
    // Reading writes nothing back.
    QCOMPARE(defaults.storedKeys().size(), stored.size());
    QCOMPARE(defaults.saveCount(), 0);
}

void TestLibraryViewState::assignmentsWriteAtOnce() {
    InMemoryPreferencesStore defaults;
    CaptureLibraryViewState state(defaults);
    state.setFilter(CaptureLibraryFilter::all);
    QCOMPARE(defaults.stringForKey(CaptureLibraryViewState::filterKey), QStringLiteral("all"));
    state.setSort(CaptureLibrarySort::nameDescending);
    state.setZoom(CaptureLibraryZoom::small);
    state.setQuery(QStringLiteral("shot"));
    QCOMPARE(defaults.storedKeys().size(), 3);
    const CaptureLibraryViewState later(defaults);
    QCOMPARE(later.sort(), CaptureLibrarySort::nameDescending);
    QCOMPARE(later.zoom(), CaptureLibraryZoom::small);
    QCOMPARE(later.query(), QString());
}

void TestLibraryViewState::zoomSizes() {
    for (CaptureLibraryZoom zoom : allCases<CaptureLibraryZoom>()) {
        const auto sizes = CaptureLibraryChoices::sizes(zoom);
        QCOMPARE(sizes.columnMaximum, sizes.columnMinimum * 1.5);
        QVERIFY(qFuzzyCompare(sizes.deleteSide, sizes.quickActionSide * 0.8));
    }
    QCOMPARE(CaptureLibraryChoices::sizes(CaptureLibraryZoom::medium).thumbnailHeight, 120);
}

QTEST_GUILESS_MAIN(TestLibraryViewState)
#include "tst_library_view_state.moc"
