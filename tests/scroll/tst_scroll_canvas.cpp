// The coarse document canvas, and the stitcher's state, result and band helpers.
#include "scroll/ScrollAxisRouter.h"
#include "scroll/ScrollCanvas.h"
#include "scroll/ScrollFullGrayCache.h"
#include "scroll/ScrollStitcher.h"

#include "ScrollSynthetic.h"

#include <QTest>

struct ScrollStitcherInspector {
    static void setDynRows(ScrollStitcher& s, std::vector<float> rows) { s.dynRows_ = std::move(rows); }
};

namespace {
ScrollPatch noise(int width, int height, std::uint32_t seed) {
    ScrollPatch p{width, height, {}};
    for (int i = 0; i < width * height; ++i)
        p.pixels.push_back(float(ScrollSynthetic::hash3(std::uint32_t(i), seed, 2u) & 255u));
    return p;
}

// Rows whose every sample is the row number.
ScrollPatch rowRamp(int width, int height) {
    ScrollPatch p{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            p.pixels.push_back(float(y));
    return p;
}
} // namespace

class TestScrollCanvas : public QObject {
    Q_OBJECT

private slots:
    void canvasSizesAreAtLeastOne() {
        ScrollCanvas canvas(0, 0);
        QCOMPARE(canvas.width(), 1);
        QCOMPARE(canvas.rowScale(), 1);
        QCOMPARE(canvas.height(), 0);
    }

    void pushGroupsRows() {
        ScrollCanvas canvas(4, 4);
        canvas.push(rowRamp(8, 10), 0, 10);
        QCOMPARE(canvas.height(), 2);
        QCOMPARE(canvas.docRows(), 10);
        QCOMPARE(canvas.rows()[0], 1.5f); // mean of rows 0...3
        QCOMPARE(canvas.rows()[4], 5.5f);
        canvas.push(rowRamp(8, 10), 8, 12); // rows outside the patch are not counted
        QCOMPARE(canvas.docRows(), 12);
        QCOMPARE(canvas.height(), 3);
        QCOMPARE(canvas.rows()[8], 8.5f); // pending 8, 9 with 8, 9
    }

    void pushBinsColumns_data() {
        QTest::addColumn<int>("patchWidth");
        QTest::addColumn<bool>("pushed");
        QTest::newRow("384 averages pairs") << 384 << true;
        QTest::newRow("400 uses bins of 2") << 400 << true;
        QTest::newRow("100 is ignored") << 100 << false;
    }
    void pushBinsColumns() {
        QFETCH(int, patchWidth);
        QFETCH(bool, pushed);
        ScrollPatch patch{patchWidth, 1, {}};
        for (int x = 0; x < patchWidth; ++x)
            patch.pixels.push_back(float(x));
        ScrollCanvas canvas(192, 1);
        canvas.push(patch, 0, 1);
        QCOMPARE(canvas.docRows(), pushed ? 1 : 0);
        if (!pushed)
            return;
        QCOMPARE(canvas.rows()[0], 0.5f);
        QCOMPARE(canvas.rows()[191], 382.5f); // columns 382 and 383; 384 onwards unused
    }

    void locateFindsAUniqueBand() {
        const ScrollPatch document = noise(192, 400, 3);
        ScrollCanvas canvas(192, 4);
        canvas.push(document, 0, 400);
        QCOMPARE(canvas.locate({40, 40}, document, 18.0, 4.0), 40);
        // A band that shows rows 40 to 79 of the document at rows 0 to 39 of a frame.
        ScrollPatch frame = noise(192, 60, 4);
        std::copy_n(document.row(40), 40 * 192, frame.pixels.begin());
        QCOMPARE(canvas.locate({0, 40}, frame, 18.0, 4.0), 40);
    }

    void locateDeclinesDoubtfulCases() {
        // The same 40 rows twice, 10 canvas rows (40 document rows) apart.
        const ScrollPatch block = noise(192, 40, 5);
        ScrollCanvas twice(192, 4);
        twice.push(noise(192, 40, 6), 0, 40);
        twice.push(block, 0, 40);
        twice.push(block, 0, 40);
        twice.push(noise(192, 40, 7), 0, 40);
        QVERIFY(!twice.locate({0, 40}, block, 18.0, 4.0));
        QVERIFY(twice.locate({0, 40}, block, 18.0, 0.0));

        ScrollCanvas small(192, 4);
        small.push(block, 0, 20);
        QVERIFY(!small.locate({0, 40}, block, 18.0, 4.0)); // fewer rows than the probe
        ScrollCanvas narrow(192, 4);
        narrow.push(block, 0, 40);
        QVERIFY(!narrow.locate({0, 8}, noise(100, 40, 1), 1000.0, 0.0)); // patch narrower than the canvas
        QVERIFY(!narrow.locate({0, 8}, noise(192, 40, 9), 5.0, 0.0));    // above the gate
    }

    void newStitcherState() {
        const ScrollStitcher s = ScrollAxisRouter::makeStitcher(ScrollAxis::vertical);
        QCOMPARE(s.sampleColumns(), 384);
        QCOMPARE(s.matchThreshold(), 18.0);
        QCOMPARE(s.staticThreshold(), 3.0);
        QCOMPARE(s.minOverlap(), 0);
        QCOMPARE(s.axis(), ScrollAxis::vertical);
        QCOMPARE(s.coarseRowScale(), 4);
        QCOMPARE(s.coarseColScale(), 2);
        QCOMPARE(s.nccThreshold(), 0.8);
        QCOMPARE(s.relocEvery(), 3);
        QCOMPARE(s.staticTop(), -1);
        QCOMPARE(s.staticBottom(), -1);
        QCOMPARE(s.footerMedian(), -1);
        QCOMPARE(s.firstBottom(), -1);
        QVERIFY(s.fullGrays() && s.fullGrays()->cachedKeys().empty());
        QVERIFY(!s.canvas());
        QCOMPARE(s.totalHeight(), 0);
        QVERIFY(s.isEmpty());
        QCOMPARE(s.frameCount(), 0);
        QVERIFY(s.firstStrip().isNull());
        QVERIFY(s.lastPrependedStrip().isNull());
        QCOMPARE(s.prependInsertRow(), 0);
        QVERIFY(!s.isSeeded());
        QVERIFY(!s.sidebarDetected());
        QCOMPARE(s.lastDelta(), 0);
        QVERIFY(s.pieces(true).empty());
        QVERIFY(!s.encodePNG(256));
        // Copies share the cache.
        const ScrollStitcher copy = s;
        QCOMPARE(copy.fullGrays().get(), s.fullGrays().get());
    }

    void trailingInset_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("inset");
        QTest::newRow("239") << 239 << 0;
        QTest::newRow("240") << 240 << 12;
        QTest::newRow("799") << 799 << 12;
        QTest::newRow("800") << 800 << 32;
    }
    void trailingInset() {
        QFETCH(int, width);
        QFETCH(int, inset);
        QCOMPARE(ScrollStitcher::trailingInsetFor(width), inset);
    }

    void maskDynamic() {
        ScrollStitcher s = ScrollAxisRouter::makeStitcher(ScrollAxis::vertical);
        const std::vector<float> texture{5, 6, 7};
        QCOMPARE(s.maskDynamic(texture), texture); // no dynamic scores yet
        ScrollStitcherInspector::setDynRows(s, {0.3f, 0.31f, 0.0f});
        QCOMPARE(s.maskDynamic(texture), (std::vector<float>{5, 0, 7}));
        QCOMPARE(s.maskDynamic({5, 6}), (std::vector<float>{5, 6}));
    }

    void middleBandStarts_data() {
        QTest::addColumn<int>("regionRows");
        QTest::addColumn<int>("bandH");
        QTest::addColumn<int>("texturedFrom");
        QTest::addColumn<int>("expectedStart"); // relative to the region's top; -1 for none
        QTest::newRow("20 rows never have a band of 8") << 20 << 8 << 0 << -1;
        QTest::newRow("21 rows: one start") << 21 << 8 << 0 << 12;
        QTest::newRow("60 rows: last start tried is +44") << 60 << 15 << 44 << 44;
        QTest::newRow("60 rows: first start tried is +20") << 60 << 15 << 0 << 20;
    }
    void middleBandStarts() {
        QFETCH(int, regionRows);
        QFETCH(int, bandH);
        QFETCH(int, texturedFrom);
        QFETCH(int, expectedStart);
        const ScrollStitcher s = ScrollAxisRouter::makeStitcher(ScrollAxis::vertical);
        const int top = 100;
        std::vector<float> texture(size_t(top + regionRows), 0.0f);
        for (int i = top + texturedFrom; i < top + regionRows; ++i)
            texture[size_t(i)] = 1.0f;
        const auto band = s.selectMidBand(texture, top, top + regionRows, bandH);
        if (expectedStart < 0) {
            QVERIFY(!band);
            return;
        }
        QVERIFY(band);
        QCOMPARE(band->start, top + expectedStart);
        QCOMPARE(band->height, bandH);
    }

    void middleBandTextureGate() {
        ScrollStitcher s = ScrollAxisRouter::makeStitcher(ScrollAxis::vertical);
        QVERIFY(s.selectMidBand(std::vector<float>(60, 0.5f), 0, 60, 15));
        QVERIFY(!s.selectMidBand(std::vector<float>(60, 0.49f), 0, 60, 15));
        // Animated rows count against a band.
        std::vector<float> dyn(60, 0.02f); // 0.8 - 60 x 0.02 is below zero
        ScrollStitcherInspector::setDynRows(s, dyn);
        QVERIFY(!s.selectMidBand(std::vector<float>(60, 0.8f), 0, 60, 15));
    }

    void resultEquality() {
        using Result = ScrollStitcher::Result;
        using Kind = Result::Kind;
        const Result a{Kind::appended(10), 500, 12};
        QCOMPARE(a, (Result{Kind::appended(10), 500, 12}));
        QVERIFY(a != (Result{Kind::appended(11), 500, 12}));
        QVERIFY(a != (Result{Kind::prepended(10), 500, 12}));
        QVERIFY(a != (Result{Kind::appended(10), 501, 12}));
        QVERIFY(a != (Result{Kind::appended(10), 500, std::nullopt}));
        QCOMPARE(toRawValue(Kind::Case::lowConfidence), QStringLiteral("lowConfidence"));
    }
};

QTEST_GUILESS_MAIN(TestScrollCanvas)
#include "tst_scroll_canvas.moc"
