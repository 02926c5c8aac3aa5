// Row and band matching and block overlap scores.
#include "scroll/ScrollKernels.h"
#include "scroll/ScrollMatcher.h"
#include "scroll/ScrollOverlap.h"

#include "ScrollSynthetic.h"

#include <QTest>
#include <cstring>
#include <limits>

namespace {

// A patch of random grey levels; each row is different.
ScrollPatch noise(int width, int height, std::uint32_t seed) {
    ScrollPatch p{width, height, {}};
    for (int i = 0; i < width * height; ++i)
        p.pixels.push_back(float(ScrollSynthetic::hash3(std::uint32_t(i), seed, 1u) & 255u));
    return p;
}

ScrollPatch filled(int width, int height, float value) {
    return ScrollPatch{width, height, std::vector<float>(size_t(width * height), value)};
}

void copyRow(const ScrollPatch& from, int fromRow, ScrollPatch& to, int toRow) {
    std::copy_n(from.row(fromRow), from.width, to.pixels.begin() + ptrdiff_t(toRow) * to.width);
}

// A band of one row of next, and a prev whose row (d + start) repeats it for each
// offset d of matches; every other row is unrelated.
std::pair<ScrollPatch, ScrollPatch> repeatedRow(const std::vector<int>& matches, int prevRows) {
    ScrollPatch next = noise(64, 1, 1);
    ScrollPatch prev = noise(64, prevRows, 2);
    for (int d : matches)
        copyRow(next, 0, prev, d);
    return {next, prev};
}

std::vector<float> flatTexture(int rows, float value) {
    return std::vector<float>(size_t(rows), value);
}

} // namespace

class TestScrollMatcher : public QObject {
    Q_OBJECT

private slots:
    // The sums may run as wider vector code; they must equal, to the bit, the same lanes
    // summed in their plain order (scores are compared for ties, so a last-bit difference
    // can change a placement).
    void kernelsEqualTheirLanesToTheBit_data() {
        QTest::addColumn<int>("count");
        for (int n : {1, 7, 8, 9, 385, 4095, 4096, 4097, 92161})
            QTest::newRow(qPrintable(QString::number(n))) << n;
    }
    void kernelsEqualTheirLanesToTheBit() {
        QFETCH(int, count);
        std::vector<float> a(static_cast<std::size_t>(count)), b(a.size());
        for (int i = 0; i < count; ++i) {
            a[std::size_t(i)] = float(ScrollSynthetic::hash(std::uint32_t(i)) % 25600u) / 100.0f;
            b[std::size_t(i)] = float(ScrollSynthetic::hash(std::uint32_t(i) + 7u) % 256u) + 0.37f;
        }
        const float* x = a.data();
        const float* y = b.data();
        const auto same = [](double p, double q) { return std::memcmp(&p, &q, sizeof p) == 0; };
        QVERIFY(same(
            ScrollKernels::sumAbsDiff(x, y, count),
            ScrollKernels::lanedSum(count, [x, y](std::ptrdiff_t i) { return std::fabs(x[i] - y[i]); })));
        QVERIFY(same(ScrollKernels::dot(x, y, count),
                     ScrollKernels::lanedSum(count, [x, y](std::ptrdiff_t i) { return x[i] * y[i]; })));
        QVERIFY(same(ScrollKernels::sum(x, count),
                     ScrollKernels::lanedSum(count, [x](std::ptrdiff_t i) { return x[i]; })));
    }

    void bandMAD() {
        const ScrollPatch a = noise(16, 20, 3);
        QCOMPARE(ScrollMatcher::bandMAD(a, a, {2, 5}, 0), 0.0);
        QVERIFY(!ScrollMatcher::bandMAD(a, a, {2, 5}, -3)); // above row 0 of prev
        QVERIFY(!ScrollMatcher::bandMAD(a, a, {10, 5}, 6)); // below its last row
        QVERIFY(ScrollMatcher::bandMAD(a, a, {10, 5}, 5));
        const auto scores = ScrollMatcher::bandScores(a, a, {2, 5}, -3, 3);
        QCOMPARE(scores.size(), size_t(7));
        QVERIFY(!scores[0] && scores[3] == 0.0);
    }

    void localMinima_data() {
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("separation");
        QTest::addColumn<QList<int>>("offsets");
        QTest::newRow("flat run keeps both, ascending") << 5 << 1 << QList<int>{11, 12};
        QTest::newRow("separation 2 keeps the first") << 5 << 2 << QList<int>{11};
        QTest::newRow("limit 0 still keeps one") << 0 << 1 << QList<int>{11};
    }
    void localMinima() {
        QFETCH(int, limit);
        QFETCH(int, separation);
        QFETCH(QList<int>, offsets);
        const std::vector<std::optional<double>> scores{5.0, 3.0, 3.0, 7.0};
        QList<int> found;
        for (const ScrollCandidate& c : ScrollMatcher::localMinima(scores, 10, 10.0, limit, separation)) {
            QCOMPARE(c.mad, 3.0);
            found.append(c.delta);
        }
        QCOMPARE(found, offsets);
        // Gate, missing neighbours, and a minimum at the end.
        const std::vector<std::optional<double>> gaps{std::nullopt, 4.0, 9.0, 20.0, 1.0};
        const auto minima = ScrollMatcher::localMinima(gaps, 0, 5.0, 8, 1);
        QCOMPARE(minima.size(), size_t(2));
        QCOMPARE(minima[0].delta, 4);
        QCOMPARE(minima[1].delta, 1);
    }

    void refine() {
        const ScrollPatch prev = noise(16, 60, 4);
        ScrollPatch next = filled(16, 60, 0);
        for (int r = 0; r < 40; ++r)
            copyRow(prev, r + 7, next, r);
        const auto best = ScrollMatcher::refine(next, prev, {5, 20}, 6, 3, -20, 20);
        QVERIFY(best);
        QCOMPARE(best->delta, 7);
        QCOMPARE(best->mad, 0.0);
        QVERIFY(!ScrollMatcher::refine(next, prev, {5, 20}, 6, 3, 20, 30));
    }

    void bandNCCAmbiguity_data() {
        QTest::addColumn<int>("offsets");
        QTest::addColumn<int>("matches");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("10 offsets, 3 alike") << 10 << 3 << true;
        QTest::newRow("10 offsets, 4 alike") << 10 << 4 << false;
        QTest::newRow("40 offsets, 10 alike") << 40 << 10 << true;
        QTest::newRow("40 offsets, 11 alike") << 40 << 11 << false;
    }
    void bandNCCAmbiguity() {
        QFETCH(int, offsets);
        QFETCH(int, matches);
        QFETCH(bool, accepted);
        std::vector<int> where;
        for (int i = 0; i < matches; ++i)
            where.push_back(i * 3);
        auto [next, prev] = repeatedRow(where, offsets);
        const auto found = ScrollMatcher::bandNCC(next, prev, {0, 1}, 0, offsets - 1, 0.8, 0);
        QCOMPARE(bool(found), accepted);
        if (found) {
            QCOMPARE(found->delta, 0);
            QVERIFY(std::abs(found->mad) < 1e-3); // (1 - r) x 255 with r = 1
        }
    }

    void bandNCCPrefersThePrediction() {
        auto [next, prev] = repeatedRow({2, 9, 20}, 30);
        QCOMPARE(ScrollMatcher::bandNCC(next, prev, {0, 1}, 0, 29, 0.8, 8)->delta, 9);
        QCOMPARE(ScrollMatcher::bandNCC(next, prev, {0, 1}, 0, 29, 0.8, 26)->delta, 20);
        auto [n2, p2] = repeatedRow({4, 10}, 30);
        QCOMPARE(ScrollMatcher::bandNCC(n2, p2, {0, 1}, 0, 29, 0.8, 7)->delta, 4); // equally near
    }

    void bandNCCOnAFlatBand() {
        const ScrollPatch next = filled(32, 1, 90);
        const ScrollPatch prev = noise(32, 40, 5);
        QVERIFY(!ScrollMatcher::bandNCC(next, prev, {0, 1}, 0, 39, 0.5, 0));
        QVERIFY(!ScrollMatcher::bandNCC(next, noise(16, 40, 5), {0, 1}, 0, 39, -3.0, 0)); // widths differ
        // Accepted only with a threshold of -2 or below, and then only without ambiguity:
        // every offset scores -2, so a short range of 3 offsets passes.
        QVERIFY(ScrollMatcher::bandNCC(next, prev, {0, 1}, 0, 2, -2.0, 0));
        QVERIFY(!ScrollMatcher::bandNCC(next, prev, {0, 1}, 0, 39, -2.0, 0));
    }

    void adjustedBand() {
        QCOMPARE(ScrollMatcher::adjustedBand({10, 20}, 5, 0, 100, 8), (ScrollBand{10, 20}));
        QVERIFY(!ScrollMatcher::adjustedBand({10, 20}, 85, 0, 100, 8)); // 5 rows left inside
        QCOMPARE(ScrollMatcher::adjustedBand({10, 20}, 80, 0, 100, 8), (ScrollBand{10, 10}));
        QCOMPARE(ScrollMatcher::adjustedBand({0, 20}, -6, 0, 100, 8), (ScrollBand{6, 20}));
        QVERIFY(!ScrollMatcher::adjustedBand({10, 20}, 80, 0, 100, 11));
    }

    void stickyRuns() {
        const QImage page = ScrollSynthetic::texturedPage(120, 600, 9);
        auto patchAt = [&](int docTop) {
            ScrollPatch p = *ScrollPatch::fromImage(page.copy(0, docTop, 120, 200), 120, 0);
            return p;
        };
        ScrollPatch header = noise(120, 40, 11);
        ScrollPatch prev = patchAt(0);
        ScrollPatch next = patchAt(100);
        // A header row that equals the older frame's row 100 rows further down.
        copyRow(prev, 105, header, 5);
        for (int r = 0; r < 40; ++r) {
            copyRow(header, r, prev, r);
            copyRow(header, r, next, r);
        }
        const auto runs = ScrollMatcher::stickyRuns(prev, next, 100, 3.0);
        QCOMPARE(runs.top, 40);
        QCOMPARE(runs.bottom, 0);

        const auto same = ScrollMatcher::identicalRuns(prev, prev, 3.0);
        QCOMPARE(same, (ScrollMatcher::Runs{200, 0}));
        const auto moved = ScrollMatcher::identicalRuns(prev, next, 3.0);
        QCOMPARE(moved.top, 40);
    }

    void horizontalShift() {
        const QImage page = ScrollSynthetic::texturedPage(400, 200, 12);
        const auto prev = ScrollPatch::fromImage(page.copy(0, 0, 300, 200), 384, 0);
        const auto sideways = ScrollPatch::fromImage(page.copy(10, 0, 300, 200), 384, 0);
        const auto down = ScrollPatch::fromImage(page.copy(0, 10, 300, 190).copy(0, 0, 300, 200), 384, 0);
        QVERIFY(ScrollMatcher::showsHorizontalShift(*prev, *sideways, 8, 12));
        QVERIFY(!ScrollMatcher::showsHorizontalShift(*prev, *down, 8, 12));
        QVERIFY(!ScrollMatcher::showsHorizontalShift(*prev, *prev, 8, 12));
        const auto narrowA = ScrollPatch::fromImage(page.copy(0, 0, 31, 200), 384, 0);
        const auto narrowB = ScrollPatch::fromImage(page.copy(10, 0, 31, 200), 384, 0);
        QVERIFY(!ScrollMatcher::showsHorizontalShift(*narrowA, *narrowB, 8, 12));
        const auto shorter = ScrollPatch::fromImage(page.copy(10, 0, 300, 190), 384, 0);
        QVERIFY(!ScrollMatcher::showsHorizontalShift(*prev, *shorter, 8, 12));
    }

    void blockProfileRows_data() {
        QTest::addColumn<int>("regionRows");
        QTest::addColumn<int>("texturedRows");
        QTest::addColumn<bool>("measured");
        QTest::newRow("15 rows") << 15 << 15 << false;
        QTest::newRow("40 rows, 5 textured") << 40 << 5 << false;
        QTest::newRow("40 rows, 6 textured") << 40 << 6 << true;
    }
    void blockProfileRows() {
        QFETCH(int, regionRows);
        QFETCH(int, texturedRows);
        QFETCH(bool, measured);
        const ScrollPatch a = noise(24, 60, 1);
        std::vector<float> texture = flatTexture(60, 0.0f);
        for (int i = 0; i < texturedRows; ++i)
            texture[size_t(10 + i)] = 1.0f;
        const auto profile = ScrollOverlap::blockProfile(a, a, 0, 10, 10 + regionRows, texture, 0.35f, 4);
        QCOMPARE(bool(profile), measured);
        if (profile)
            QCOMPARE(*profile, std::vector<double>(4, 0.0));
    }

    void blockProfileAndTrimmedScore() {
        // Block j of prev differs from next by a constant v_j.
        const std::vector<double> values{1, 2, 3, 100};
        ScrollPatch next = filled(4, 30, 0);
        ScrollPatch prev = filled(4, 30, 0);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 4; ++x)
                prev.pixels[size_t(y * 4 + x)] = float(values[size_t(x)]);
        const auto texture = flatTexture(30, 1.0f);
        QCOMPARE(*ScrollOverlap::blockProfile(next, prev, 0, 0, 30, texture, 0.35f, 4), values);
        // More blocks than columns: one column per block.
        QCOMPARE(*ScrollOverlap::blockProfile(next, prev, 0, 0, 30, texture, 0.35f, 10), values);
        QCOMPARE(*ScrollOverlap::trimmedScore(next, prev, 0, 0, 30, texture, 0.35f, 4), 2.0);
        QCOMPARE(*ScrollOverlap::trimmedScore(next, prev, 0, 0, 30, texture, 0.35f, 1), 26.5);
    }

    void jointScores() {
        const QSet<int> none;
        const std::vector<std::vector<double>> profiles{{1.0, 50.0, 2.0}, {3.0, 60.0, 1.0}};
        QCOMPARE(ScrollOverlap::jointScores(profiles, 6.0, none), (std::vector<double>{1.5, 2.0}));
        QCOMPARE(ScrollOverlap::jointScores(profiles, 6.0, {0}), (std::vector<double>{2.0, 1.0}));
        const double tie = std::numeric_limits<double>::max();
        QCOMPARE(ScrollOverlap::jointScores(profiles, 6.0, {0, 2}), (std::vector<double>{tie, tie}));
        QVERIFY(ScrollOverlap::jointScores({}, 6.0, none).empty());
    }

    void fixedBlocks() {
        // Block 0: textured and still; block 1: textured and moving; block 2: uniform.
        ScrollPatch next = noise(12, 400, 3);
        ScrollPatch prev = next;
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 12; ++x) {
                if (x >= 4 && x < 8)
                    prev.pixels[size_t(y * 12 + x)] += 40.0f;
                if (x >= 8)
                    next.pixels[size_t(y * 12 + x)] = prev.pixels[size_t(y * 12 + x)] = 128.0f;
            }
        // Two changed rows are allowed in 400 rows, three are not.
        for (int y : {10, 200})
            prev.pixels[size_t(y * 12)] += 50.0f;
        QCOMPARE(ScrollOverlap::fixedBlocks(next, prev, 0, 400, 3, 2.0f, 1.0f), QSet<int>{0});
        prev.pixels[size_t(300 * 12)] += 50.0f;
        QCOMPARE(ScrollOverlap::fixedBlocks(next, prev, 0, 400, 3, 2.0f, 1.0f), QSet<int>{});
        QCOMPARE(ScrollOverlap::fixedBlocks(next, prev, 10, 10, 3, 2.0f, 1.0f), QSet<int>{});
    }

    void denseScores() {
        const ScrollPatch prev = noise(16, 80, 6);
        ScrollPatch next = filled(16, 80, 0);
        for (int r = 0; r < 70; ++r)
            copyRow(prev, r + 5, next, r);
        const auto flat =
            ScrollOverlap::denseScores(next, prev, -3, 8, 0, 80, flatTexture(80, 0.1f), 0.35f, 6);
        QCOMPARE(flat.size(), size_t(12));
        QVERIFY(std::all_of(flat.begin(), flat.end(), [](const auto& s) { return !s; }));
        std::vector<float> texture = flatTexture(80, 1.0f);
        for (int r = 70; r < 80; ++r)
            texture[size_t(r)] = 0.0f; // the rows that do not match are flat
        const auto scores = ScrollOverlap::denseScores(next, prev, -3, 8, 0, 80, texture, 0.35f, 6);
        QCOMPARE(scores[8], 0.0); // offset 5
        QVERIFY(*scores[7] > 10.0);
    }

    void blockPearson() {
        ScrollPatch next = noise(16, 10, 7);
        ScrollPatch prev = next;
        auto setBlocks = [&](std::vector<int> signs) {
            for (int y = 0; y < 10; ++y)
                for (int x = 0; x < 16; ++x) {
                    const int s = signs[size_t(x / 4)];
                    float& v = prev.pixels[size_t(y * 16 + x)];
                    const float n = next.pixels[size_t(y * 16 + x)];
                    v = s > 0 ? n : s < 0 ? 255.0f - n : 77.0f;
                }
        };
        setBlocks({1, 1, -1, -1});
        QVERIFY(std::abs(*ScrollOverlap::blockPearson(next, prev, {0, 10}, 0, 4) - 1.0) < 1e-6);
        setBlocks({-1, -1, -1, 1});
        QVERIFY(std::abs(*ScrollOverlap::blockPearson(next, prev, {0, 10}, 0, 4) + 1.0) < 1e-6);
        setBlocks({1, 0, 1, 0}); // two flat blocks in prev
        QVERIFY(!ScrollOverlap::blockPearson(next, prev, {0, 10}, 0, 4));
    }

    void blockPearsonScan() {
        const ScrollPatch window = noise(48, 30, 8);
        ScrollPatch next = noise(48, 20, 9);
        for (int r = 0; r < 10; ++r)
            copyRow(window, 13 + r, next, 4 + r);
        const auto scan = ScrollOverlap::blockPearsonScan(next, window, {4, 10}, 12);
        QVERIFY(scan);
        QCOMPARE(scan->size(), size_t(21));
        QVERIFY(std::abs(*(*scan)[13] - 1.0) < 1e-6);
        QVERIFY(!ScrollOverlap::blockPearsonScan(next, filled(48, 30, 3), {4, 10}, 12)->at(0));
        QVERIFY(!ScrollOverlap::blockPearsonScan(filled(48, 20, 3), window, {4, 10}, 12));
        QVERIFY(!ScrollOverlap::blockPearsonScan(next, noise(48, 9, 8), {4, 10}, 12));
    }

    void texturedColumnPearson() {
        const ScrollPatch next = noise(20, 30, 10);
        QCOMPARE(ScrollOverlap::texturedColumnPearson(next, filled(20, 30, 50), {2, 10}, 3), 0.0);
        QVERIFY(std::abs(*ScrollOverlap::texturedColumnPearson(next, next, {2, 10}, 0) - 1.0) < 1e-9);
        QVERIFY(!ScrollOverlap::texturedColumnPearson(next, next, {2, 1}, 0));
        QVERIFY(!ScrollOverlap::texturedColumnPearson(filled(20, 30, 9), next, {2, 10}, 0));
    }
};

QTEST_GUILESS_MAIN(TestScrollMatcher)
#include "tst_scroll_matcher.moc"
