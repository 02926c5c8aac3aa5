// The frame-offset search, offset selection, placement verification, arbitration and
// relocalization.
#include "scroll/ScrollAxisRouter.h"
#include "scroll/ScrollCanvas.h"
#include "scroll/ScrollMatcher.h"
#include "scroll/ScrollStitcher.h"

#include "ScrollSynthetic.h"

#include <QTest>

using Ranked = std::vector<std::pair<int, double>>;
using Selection = ScrollStitcher::Selection;
using Arbitration = ScrollStitcher::Arbitration;

struct ScrollStitcherInspector {
    using S = ScrollStitcher;
    static std::optional<int> pickRanked(Ranked r, int lastDelta) {
        return S::pickRanked(std::move(r), lastDelta);
    }
    static std::optional<Selection> selectFromRanked(const Ranked& r, int lastDelta) {
        return S::selectFromRanked(r, lastDelta);
    }
    static Arbitration arbitrateRanked(const Ranked& r, int lastDelta,
                                       std::optional<Selection> fullResolution,
                                       std::vector<int>* contenders = nullptr) {
        return S::arbitrateRanked(r, 18.0, lastDelta, [&](const std::vector<int>& c) {
            if (contenders)
                *contenders = c;
            return fullResolution;
        });
    }
    static int median(std::vector<int> v) { return S::median(std::move(v)); }
    static int verifyProbeHeight(int h) { return S::verifyProbeHeight(h); }
    static int searchBandHeight(int h) { return S::searchBandHeight(h); }
    static bool takesCoarseRoad(int h, int maxOffset) { return S::takesCoarseRoad(h, maxOffset, 4); }
    static std::optional<int> relocBandHeight(int h) { return S::relocBandHeight(h); }
    static std::optional<ScrollBand> witness(const std::vector<float>& t, ScrollBand probe, int top,
                                             int bottom) {
        return S::relocWitnessBand(t, probe, top, bottom);
    }
    static void setFrames(S& s, const QImage& last, const QImage& pending, int width) {
        s.lastFrame_ = last;
        s.pendingFrame_ = pending;
        s.frameWidth_ = width;
    }
    static void setLastDelta(S& s, int d) { s.lastDelta_ = d; }
    static std::optional<Selection> fullResolutionSelect(const S& s, const std::vector<int>& offsets, int top,
                                                         int bottom) {
        return s.fullResolutionSelect(offsets, top, bottom);
    }
    static std::optional<int> nccFallback(const S& s, const ScrollPatch& prev, const ScrollPatch& next,
                                          ScrollBand band1, std::optional<ScrollBand> band2, int top,
                                          int bottom, int maxOffset) {
        return s.nccFallback(prev, next, band1, band2, top, bottom, maxOffset);
    }
    static S::Verdict verify(const S& s, const ScrollPatch& patch, int docTop, int top, int bottom) {
        return s.verifyPlacement(patch, docTop, top, bottom);
    }
    static Arbitration arbitrate(const S& s, const std::vector<ScrollCandidate>& c, const ScrollPatch& next,
                                 const ScrollPatch& prev, int top, int bottom) {
        return s.arbitrate(c, next, prev, next.rowTexture(), top, bottom);
    }
    static std::optional<int> relocalize(const S& s, const ScrollPatch& patch, int top, int bottom) {
        return s.relocalize(patch, top, bottom);
    }
    static std::optional<int> findDelta(const S& s, const ScrollPatch& prev, const ScrollPatch& next, int top,
                                        int bottom, int maxOffset) {
        return s.findDelta(prev, prev.coarsened(4, 2), next, next.coarsened(4, 2), top, bottom, maxOffset);
    }
};
using I = ScrollStitcherInspector;

namespace {
ScrollPatch noise(int width, int height, std::uint32_t seed) {
    ScrollPatch p{width, height, {}};
    for (int i = 0; i < width * height; ++i)
        p.pixels.push_back(float(ScrollSynthetic::hash3(std::uint32_t(i), seed, 3u) & 255u));
    return p;
}

ScrollStitcher newStitcher() {
    return ScrollAxisRouter::makeStitcher(ScrollAxis::vertical);
}

// A stitcher that has captured the first 1500 rows of a plain document, 300-row frames.
struct Captured {
    ScrollSynthetic::Scene scene = ScrollSynthetic::plainScene(400, 2400, 300, 21);
    ScrollStitcher stitcher = newStitcher();

    Captured() {
        int k = 0;
        for (int p : ScrollSynthetic::downwardScroll(0, 1500, 70, 5))
            stitcher.ingest(scene.frameAt(p, k++));
    }
    ScrollPatch patchAt(int docTop) const {
        return *ScrollPatch::fromImage(scene.frameAt(docTop, 0), 384, ScrollStitcher::trailingInsetFor(400));
    }
};
} // namespace

class TestScrollSearch : public QObject {
    Q_OBJECT
    std::unique_ptr<Captured> captured_;

private slots:
    void initTestCase() { captured_ = std::make_unique<Captured>(); }

    void searchBands_data() {
        QTest::addColumn<int>("regionHeight");
        QTest::addColumn<int>("bandHeight");
        QTest::newRow("31") << 31 << 8;
        QTest::newRow("32") << 32 << 8;
        QTest::newRow("2000") << 2000 << 240;
    }
    void searchBands() {
        QFETCH(int, regionHeight);
        QFETCH(int, bandHeight);
        QCOMPARE(I::searchBandHeight(regionHeight), bandHeight);
    }

    void coarseRoad() {
        QVERIFY(I::takesCoarseRoad(96, 8));
        QVERIFY(!I::takesCoarseRoad(95, 8));
        QVERIFY(!I::takesCoarseRoad(96, 7));
        QVERIFY(!I::takesCoarseRoad(500, 0));
    }

    void ranking_data() {
        QTest::addColumn<Ranked>("ranked");
        QTest::addColumn<int>("lastDelta");
        QTest::addColumn<int>("expected"); // -999 for nothing
        QTest::newRow("continuity wins a close contest") << Ranked{{40, 5.0}, {80, 6.0}} << 40 << 40;
        QTest::newRow("a jump loses a close contest") << Ranked{{80, 5.0}, {40, 6.0}} << 40 << -999;
        QTest::newRow("a clear winner jumps") << Ranked{{80, 5.0}, {40, 7.0}} << 40 << 80;
        QTest::newRow("within 0.5: nearest lastDelta") << Ranked{{70, 5.0}, {30, 5.4}} << 31 << 30;
        QTest::newRow("equal distance: the larger") << Ranked{{38, 5.0}, {42, 5.2}} << 40 << 42;
        QTest::newRow("no competitor beyond 4 rows") << Ranked{{12, 3.0}, {15, 3.1}} << 0 << 12;
    }
    void ranking() {
        QFETCH(Ranked, ranked);
        QFETCH(int, lastDelta);
        QFETCH(int, expected);
        QCOMPARE(I::pickRanked(ranked, lastDelta).value_or(-999), expected);
    }

    void fullResolutionChoice_data() {
        QTest::addColumn<Ranked>("ranked");
        QTest::addColumn<int>("lastDelta");
        QTest::addColumn<int>("delta"); // -999 for nothing
        QTest::addColumn<bool>("decisive");
        QTest::newRow("one pair") << Ranked{{7, 0.2}} << 0 << 7 << false;
        QTest::newRow("decisive") << Ranked{{7, 0.00001}, {30, 0.0001}} << 0 << 7 << true;
        QTest::newRow("clear but not near-perfect") << Ranked{{7, 0.0001}, {30, 0.001}} << 0 << 7 << false;
        QTest::newRow("both poor") << Ranked{{7, 0.0002}, {30, 0.0003}} << 0 << -999 << false;
        QTest::newRow("near tie, gap too small: continuity")
            << Ranked{{7, 0.00001}, {30, 0.00003}} << 29 << 30 << false;
        QTest::newRow("near tie: within 2 of lastDelta")
            << Ranked{{28, 0.00001}, {-31, 0.00002}} << -30 << -31 << false;
        QTest::newRow("near tie: same sign") << Ranked{{28, 0.00001}, {-60, 0.00002}} << -30 << -60 << false;
        QTest::newRow("near tie: zero has no sign")
            << Ranked{{28, 0.00001}, {0, 0.00002}} << -30 << -999 << false;
        QTest::newRow("near tie: smallest of that sign")
            << Ranked{{50, 0.00001}, {12, 0.00002}, {-8, 0.00002}} << 0 << 12 << false;
    }
    void fullResolutionChoice() {
        QFETCH(Ranked, ranked);
        QFETCH(int, lastDelta);
        QFETCH(int, delta);
        QFETCH(bool, decisive);
        const auto selected = I::selectFromRanked(ranked, lastDelta);
        QCOMPARE(selected ? selected->delta : -999, delta);
        if (selected)
            QCOMPARE(selected->decisive, decisive);
    }

    void fullResolutionNeedsOverlap() {
        ScrollStitcher s = newStitcher();
        const QImage page = ScrollSynthetic::texturedPage(300, 200, 3);
        const QImage older = page.copy(0, 0, 300, 100);
        const QImage newer = page.copy(0, 10, 300, 100);
        I::setFrames(s, older, newer, 300);
        QVERIFY(!I::fullResolutionSelect(s, {10}, 0, 100));
        // Offset 90 leaves 10 overlap rows and is dropped; the other stands alone.
        QCOMPARE(I::fullResolutionSelect(s, {10, 90}, 0, 100), (Selection{10, false}));
        // With both measurable, the true offset wins decisively.
        QCOMPARE(I::fullResolutionSelect(s, {10, 40}, 0, 100), (Selection{10, true}));
        I::setFrames(s, older, QImage(), 300);
        QVERIFY(!I::fullResolutionSelect(s, {10, 40}, 0, 100));
    }

    void arbitrationMargins_data() {
        QTest::addColumn<Ranked>("ranked");
        QTest::addColumn<int>("lastDelta");
        QTest::addColumn<int>("kind");  // 0 unique, 1 contested, 2 none
        QTest::addColumn<int>("delta"); // -999 for none
        QTest::newRow("best above half the threshold") << Ranked{{40, 9.5}} << 0 << 2 << -999;
        QTest::newRow("best at 9 can win") << Ranked{{40, 9.0}} << 0 << 0 << 40;
        QTest::newRow("agreeing neighbours") << Ranked{{40, 3.0}, {42, 3.1}} << 0 << 0 << 40;
        QTest::newRow("competitor within the margin") << Ranked{{40, 4.0}, {70, 5.5}} << 40 << 1 << 40;
        QTest::newRow("competitor at the margin") << Ranked{{40, 4.0}, {70, 6.0}} << 0 << 0 << 40;
        QTest::newRow("margin of 1: 2.1 contests") << Ranked{{40, 1.2}, {70, 2.1}} << 40 << 1 << 40;
        QTest::newRow("margin of 1: 2.2 does not") << Ranked{{40, 1.2}, {70, 2.2}} << 0 << 0 << 40;
        QTest::newRow("undecided, near lastDelta") << Ranked{{42, 4.0}, {70, 5.0}} << 40 << 1 << 42;
        QTest::newRow("undecided, far from lastDelta") << Ranked{{43, 4.0}, {70, 5.0}} << 40 << 1 << -999;
        QTest::newRow("no candidate") << Ranked{} << 0 << 2 << -999;
    }
    void arbitrationMargins() {
        QFETCH(Ranked, ranked);
        QFETCH(int, lastDelta);
        QFETCH(int, kind);
        QFETCH(int, delta);
        const Arbitration a = I::arbitrateRanked(ranked, lastDelta, std::nullopt);
        QCOMPARE(int(a.value), kind);
        QCOMPARE(a.delta.value_or(-999), delta);
        QVERIFY(!a.decisive);
    }

    void arbitrationContenders() {
        std::vector<int> contenders;
        const Ranked ranked{{40, 4.0},  {42, 4.1},  {10, 4.2},  {60, 4.3}, {80, 4.4},
                            {100, 4.5}, {120, 4.6}, {140, 4.7}, {-20, 9.0}};
        const Arbitration a = I::arbitrateRanked(ranked, 0, Selection{60, true}, &contenders);
        QCOMPARE(a, (Arbitration{Arbitration::Case::contested, 60, true}));
        // The best first, neighbours within 4 rows skipped, at most 6, none beyond the margin.
        QCOMPARE(contenders, (std::vector<int>{40, 10, 60, 80, 100, 120}));
    }

    void arbitrationSkipsZeroAndPoorCandidates() {
        const ScrollStitcher s = newStitcher();
        const ScrollPatch prev = noise(96, 120, 1);
        const ScrollPatch next = noise(96, 120, 2);
        const auto a = I::arbitrate(s, {{0, 1.0}, {12, 30.0}}, next, prev, 0, 120);
        QCOMPARE(a.value, Arbitration::Case::none);
    }

    void nccFallbackPlateau_data() {
        QTest::addColumn<int>("period");
        QTest::addColumn<int>("maxOffset");
        QTest::addColumn<int>("expected"); // -999 for nothing
        QTest::newRow("11 offsets, 5 alike") << 2 << 5 << -999;
        QTest::newRow("101 offsets, 25 alike") << 4 << 50 << 4;
        QTest::newRow("101 offsets, 33 alike") << 3 << 50 << -999;
    }
    void nccFallbackPlateau() {
        QFETCH(int, period);
        QFETCH(int, maxOffset);
        QFETCH(int, expected);
        // Rows repeat with the period, so every multiple of it correlates perfectly.
        const ScrollPatch motif = noise(64, period, 9);
        ScrollPatch periodic{64, 200, {}};
        for (int y = 0; y < 200; ++y)
            periodic.pixels.insert(periodic.pixels.end(), motif.row(y % period), motif.row(y % period) + 64);
        const ScrollStitcher s = newStitcher();
        const auto found = I::nccFallback(s, periodic, periodic, {0, 64}, std::nullopt, 0, 200, maxOffset);
        QCOMPARE(found.value_or(-999), expected);
    }

    void nccFallbackNeedsASecondBandBelowNinety() {
        // next is prev moved by 6 rows with added noise, so the top band correlates at
        // about 0.85.
        const ScrollPatch prev = noise(64, 200, 11);
        const ScrollPatch other = noise(64, 200, 12);
        ScrollPatch next{64, 200, std::vector<float>(64 * 200, 0.0f)};
        for (int y = 0; y + 6 < 200; ++y)
            for (int x = 0; x < 64; ++x)
                next.pixels[size_t(y * 64 + x)] = 0.85f * prev.at(x, y + 6) + 0.527f * other.at(x, y);
        const auto r = ScrollMatcher::bandPearson(next, prev, {0, 64}, 6);
        QVERIFY2(r && *r > 0.8 && *r < 0.9, qPrintable(QString::number(r.value_or(-9))));
        const ScrollStitcher s = newStitcher();
        QVERIFY(!I::nccFallback(s, prev, next, {0, 64}, std::nullopt, 0, 200, 20));
        QCOMPARE(I::nccFallback(s, prev, next, {0, 64}, ScrollBand{120, 40}, 0, 200, 20), 6);
    }

    void verificationProbeHeights_data() {
        QTest::addColumn<int>("regionHeight");
        QTest::addColumn<int>("probe");
        QTest::newRow("71") << 71 << 12;
        QTest::newRow("72") << 72 << 12;
        QTest::newRow("300") << 300 << 48;
        QTest::newRow("600") << 600 << 48;
    }
    void verificationProbeHeights() {
        QFETCH(int, regionHeight);
        QFETCH(int, probe);
        QCOMPARE(I::verifyProbeHeight(regionHeight), probe);
    }

    void verificationShifts_data() {
        QTest::addColumn<int>("claimedError");
        QTest::addColumn<int>("verdict"); // 0 confirmed, 1 inconclusive
        QTest::newRow("exact") << 0 << 0;
        QTest::newRow("20 rows off is corrected") << 20 << 0;
        QTest::newRow("-20 rows off is corrected") << -20 << 0;
        QTest::newRow("21 rows off is inconclusive") << 21 << 1;
    }
    void verificationShifts() {
        QFETCH(int, claimedError);
        QFETCH(int, verdict);
        const Captured& captured = *captured_;
        QVERIFY(captured.stitcher.isSeeded());
        const int truth = 700;
        const auto v = I::verify(captured.stitcher, captured.patchAt(truth), truth - claimedError, 0, 300);
        QCOMPARE(int(v.value), verdict);
        if (v.value == ScrollStitcher::Verdict::Case::confirmed)
            QCOMPARE(v.docTop, truth);
    }

    void verificationRejectsUnrelatedContent() {
        const Captured& captured = *captured_;
        const auto other = ScrollPatch::fromImage(ScrollSynthetic::texturedPage(400, 300, 99), 384, 12);
        QCOMPARE(I::verify(captured.stitcher, *other, 700, 0, 300).value,
                 ScrollStitcher::Verdict::Case::rejected);
        // Nothing of the document can be checked beyond the captured rows.
        QCOMPARE(I::verify(captured.stitcher, captured.patchAt(2000), 5000, 0, 300).value,
                 ScrollStitcher::Verdict::Case::inconclusive);
    }

    void relocalizationBands() {
        QCOMPARE(I::relocBandHeight(40), 16);
        QCOMPARE(I::relocBandHeight(24), 16);
        QVERIFY(!I::relocBandHeight(23));
        QCOMPARE(I::relocBandHeight(900), 240);
        std::vector<float> texture(900, 1.0f);
        QCOMPARE(I::witness(texture, {400, 240}, 0, 900), (ScrollBand{0, 96}));
        QCOMPARE(I::witness(texture, {400, 16}, 0, 900), (ScrollBand{0, 12}));
        // Flat above the band: the witness comes from below it.
        std::fill(texture.begin(), texture.begin() + 400, 0.1f);
        QCOMPARE(I::witness(texture, {400, 240}, 0, 900), (ScrollBand{648, 96}));
        std::fill(texture.begin(), texture.end(), 0.1f);
        QVERIFY(!I::witness(texture, {400, 240}, 0, 900));
    }

    void relocalizationFindsAUniqueBand() {
        const Captured& captured = *captured_;
        QCOMPARE(I::relocalize(captured.stitcher, captured.patchAt(900), 0, 300), 900);
        QCOMPARE(I::relocalize(captured.stitcher, captured.patchAt(237), 0, 300), 237);
        // Beyond the captured document there is nothing to find.
        QVERIFY(!I::relocalize(captured.stitcher, captured.patchAt(2050), 0, 300));
        QVERIFY(!I::relocalize(newStitcher(), captured.patchAt(900), 0, 300)); // no canvas yet
    }

    void relocalizationDeclinesATie() {
        // The document repeats a 500-row section: a frame inside it matches twice.
        ScrollSynthetic::Scene scene = ScrollSynthetic::plainScene(400, 2400, 300, 23);
        QImage doc = scene.document;
        for (int y = 0; y < 500; ++y)
            std::copy_n(doc.constScanLine(200 + y), doc.bytesPerLine(), doc.scanLine(900 + y));
        scene.document = doc;
        ScrollStitcher s = newStitcher();
        int k = 0;
        for (int p = 0; p <= 1500; p += 60)
            s.ingest(scene.frameAt(p, k++));
        const auto patch = ScrollPatch::fromImage(scene.frameAt(250, 0), 384, 12);
        QVERIFY(!I::relocalize(s, *patch, 0, 300));
    }

    void findDeltaOnIdenticalAndFlatFrames() {
        const ScrollStitcher s = newStitcher();
        const auto page = ScrollPatch::fromImage(ScrollSynthetic::texturedPage(400, 300, 4), 384, 12);
        QCOMPARE(I::findDelta(s, *page, *page, 0, 300, 225), 0);
        const ScrollPatch flat{384, 300, std::vector<float>(384 * 300, 128.0f)};
        QVERIFY(!I::findDelta(s, flat, flat, 0, 300, 225));
        // maxOffset 0 searches the single offset 0.
        QCOMPARE(I::findDelta(s, *page, *page, 0, 300, 0), 0);
    }

    void findDeltaRecoversShifts_data() {
        QTest::addColumn<int>("shift");
        QTest::addColumn<int>("height");
        for (int shift : {-150, -37, -5, 3, 19, 88, 200})
            QTest::addRow("%d in 300 rows", shift) << shift << 300;
        QTest::newRow("7 in 90 rows (fine road)") << 7 << 90;
    }
    void findDeltaRecoversShifts() {
        QFETCH(int, shift);
        QFETCH(int, height);
        const QImage page = ScrollSynthetic::texturedPage(400, 1000, 17);
        const auto prev = ScrollPatch::fromImage(page.copy(0, 400, 400, height), 384, 12);
        const auto next = ScrollPatch::fromImage(page.copy(0, 400 + shift, 400, height), 384, 12);
        const ScrollStitcher s = newStitcher();
        QCOMPARE(I::findDelta(s, *prev, *next, 0, height, height - height / 4), shift);
    }

    void median() {
        QCOMPARE(I::median({5, 1, 9, 3}), 5);
        QCOMPARE(I::median({4}), 4);
        QCOMPARE(I::median({}), -1);
    }
};

QTEST_GUILESS_MAIN(TestScrollSearch)
#include "tst_scroll_search.moc"
