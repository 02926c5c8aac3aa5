// Frame ingestion and the long image: scripted scrolls of synthetic documents are
// stitched and checked row by row through the PNG writer.
#include "scroll/ScrollAxisRouter.h"
#include "scroll/ScrollStitcher.h"
#include "scroll/StitchRowSource.h"

#include "ScrollSynthetic.h"

#include <QTest>
#include <cstring>

using Kind = ScrollStitcher::Result::Kind;
using Case = Kind::Case;
using ScrollSynthetic::Scene;

namespace {

ScrollStitcher newStitcher(ScrollAxis axis = ScrollAxis::vertical) {
    return ScrollAxisRouter::makeStitcher(axis);
}

QImage decodePng(const QByteArray& bytes) {
    return QImage::fromData(bytes, "PNG").convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Same size and pixels, whatever colour space the images are tagged with.
bool samePixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return false;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int r = 0; r < x.height(); ++r)
        if (std::memcmp(x.constScanLine(r), y.constScanLine(r), size_t(4 * x.width())) != 0)
            return false;
    return true;
}

bool rowEquals(const QImage& a, int ay, const QImage& b, int by, int x0, int x1) {
    return std::memcmp(a.constScanLine(ay) + 4 * x0, b.constScanLine(by) + 4 * x0, size_t(4 * (x1 - x0))) ==
           0;
}

// Checks a vertical long image of a scene whose content rows minDoc up to maxDoc were
// shown: the header once on top, every content row in document order, the footer
// once at the bottom. Sidebar columns and animated rows come from whichever frame
// supplied the strip, so they must equal what some frame showed there.
void checkLongImage(const QImage& out, const Scene& scene, int minDoc, int maxDoc, int frames) {
    const int header = scene.headerRows();
    const int footer = scene.footerRows();
    const int contentEnd = maxDoc + scene.contentRows();
    QCOMPARE(out.width(), scene.width());
    QCOMPARE(out.height(), header + (contentEnd - minDoc) + footer);
    for (int y = 0; y < header; ++y)
        QVERIFY2(rowEquals(out, y, scene.header, y, 0, scene.width()),
                 qPrintable(QString("header row %1").arg(y)));
    for (int y = 0; y < footer; ++y)
        QVERIFY2(rowEquals(out, out.height() - footer + y, scene.footer, y, 0, scene.width()),
                 qPrintable(QString("footer row %1").arg(y)));
    const int sidebar = scene.sidebar.isNull() ? 0 : scene.sidebar.width();
    for (int doc = minDoc; doc < contentEnd; ++doc) {
        const int y = header + (doc - minDoc);
        const bool animated = doc >= scene.animatedTop && doc < scene.animatedTop + scene.animatedRows;
        if (!animated) {
            QVERIFY2(rowEquals(out, y, scene.document, doc, sidebar, scene.width()),
                     qPrintable(QString("document row %1 at output row %2").arg(doc).arg(y)));
        } else {
            bool shown = false;
            for (int k = 0; k < frames && !shown; ++k) {
                const QImage frame = scene.frameAt(doc, k); // shows doc at its first content row
                shown = rowEquals(out, y, frame, header, sidebar, scene.width());
            }
            QVERIFY2(shown, qPrintable(QString("animated row %1 matches no frame").arg(doc)));
        }
        if (sidebar > 0) {
            bool shown = false;
            for (int r = header; r < scene.viewHeight - footer && !shown; ++r)
                shown = rowEquals(out, y, scene.sidebar, r, 0, sidebar);
            QVERIFY2(shown, qPrintable(QString("sidebar at output row %1 matches no frame row").arg(y)));
        }
    }
}

struct Run {
    std::vector<ScrollStitcher::Result> results;
    int minDoc = 0;
    int maxDoc = 0;
};

Run feed(ScrollStitcher& stitcher, const Scene& scene, const std::vector<int>& positions) {
    Run run;
    run.minDoc = run.maxDoc = positions.front();
    int k = 0;
    for (int p : positions) {
        run.results.push_back(stitcher.ingest(scene.frameAt(p, k++)));
        run.minDoc = std::min(run.minDoc, p);
        run.maxDoc = std::max(run.maxDoc, p);
    }
    return run;
}

} // namespace

class TestScrollStitcher : public QObject {
    Q_OBJECT

private slots:
    void firstFrame() {
        ScrollStitcher s = newStitcher();
        const QImage frame = ScrollSynthetic::texturedPage(300, 200, 1);
        const auto r = s.ingest(frame);
        QCOMPARE(r, (ScrollStitcher::Result{Kind::first(), 200, std::nullopt}));
        QCOMPARE(s.frameCount(), 1);
        QCOMPARE(s.staticTop(), -1);
        QCOMPARE(s.staticBottom(), -1);
        QCOMPARE(s.firstStrip(), frame);
        // One piece, the whole frame; no tail before any footer was learnt.
        const auto pieces = s.pieces(true);
        QCOMPARE(pieces.size(), size_t(1));
        QCOMPARE(pieces[0].rect, QRect(0, 0, 300, 200));
        QVERIFY(samePixels(decodePng(*s.encodePNG(256)), frame));
        QVERIFY(samePixels(s.finalize(), frame));
    }

    void identicalAndDifferentlySizedFrames() {
        ScrollStitcher s = newStitcher();
        const Scene scene = ScrollSynthetic::plainScene(300, 1000, 200, 2);
        s.ingest(scene.frameAt(0, 0));
        QCOMPARE(s.ingest(scene.frameAt(0, 1)), (ScrollStitcher::Result{Kind::noChange(), 200, 0}));
        const QImage other = ScrollSynthetic::texturedPage(300, 201, 3);
        QCOMPARE(s.ingest(other).kind, Kind::lowConfidence());
        QCOMPARE(s.ingest(other.copy(0, 0, 299, 200)).kind, Kind::lowConfidence());
        // The next frame is still compared with the last placed one.
        const auto r = s.ingest(scene.frameAt(50, 2));
        QCOMPARE(r, (ScrollStitcher::Result{Kind::appended(50), 250, 50}));
        QVERIFY(s.isSeeded());
        QCOMPARE(s.lastAppendedStrip(), scene.frameAt(50, 2).copy(0, 150, 300, 50));
    }

    void unchangedFramesBeforeTheFirstScroll() {
        ScrollStitcher s = newStitcher();
        const QImage first = ScrollSynthetic::texturedPage(300, 200, 4);
        s.ingest(first);
        // A band of 20 rows (under an eighth of 200) changed, all else in place.
        QImage thin = first;
        const QImage noise = ScrollSynthetic::texturedPage(300, 200, 5);
        for (int y = 90; y < 110; ++y)
            std::memcpy(thin.scanLine(y), noise.constScanLine(y), size_t(thin.bytesPerLine()));
        QCOMPARE(s.ingest(thin), (ScrollStitcher::Result{Kind::noChange(), 200, 0}));
        // Two bands changed near the edges: matched at offset 0, still not seeded.
        QImage edges = first;
        for (int y : {10, 11, 12, 13, 14, 185, 186, 187, 188, 189})
            std::memcpy(edges.scanLine(y), noise.constScanLine(y), size_t(edges.bytesPerLine()));
        QCOMPARE(s.ingest(edges), (ScrollStitcher::Result{Kind::noChange(), 200, 0}));
        QVERIFY(!s.isSeeded());
    }

    void relocalizationCadence() {
        const Scene scene = ScrollSynthetic::plainScene(400, 3000, 300, 6);
        ScrollStitcher s = newStitcher();
        feed(s, scene, ScrollSynthetic::downwardScroll(0, 1500, 70, 1));
        const int top = s.viewDocTop();
        // A jump back to a part of the document far above the last frame.
        const QImage far = scene.frameAt(400, 100);
        QCOMPARE(s.ingest(far),
                 (ScrollStitcher::Result{Kind::lowConfidence(), s.totalHeight(), std::nullopt}));
        QCOMPARE(s.lostStreak(), 1);
        QCOMPARE(s.ingest(far).kind, Kind::lowConfidence());
        QCOMPARE(s.lostStreak(), 2);
        const auto third = s.ingest(far); // relocalized on the third loss
        QCOMPARE(third.kind, Kind::noChange());
        QCOMPARE(third.delta, 400 - top);
        QCOMPARE(s.lostStreak(), 0);
        QCOMPARE(s.viewDocTop(), 400);

        // Before seeding nothing is relocalized.
        ScrollStitcher unseeded = newStitcher();
        unseeded.ingest(scene.frameAt(0, 0));
        for (int i = 0; i < 4; ++i)
            QCOMPARE(unseeded.ingest(scene.frameAt(2000, 1)).kind, Kind::lowConfidence());
        QCOMPARE(unseeded.lostStreak(), 4);
    }

    void prependingAboveTheFirstFrame() {
        const Scene scene = ScrollSynthetic::richScene(400, 3000, 320, 7);
        ScrollStitcher s = newStitcher();
        // Start in the middle, scroll down a little, then back up past the start.
        std::vector<int> positions{1200, 1250, 1300, 1240, 1180, 1110, 1050, 990, 940, 900};
        const Run run = feed(s, scene, positions);
        QCOMPARE(run.results[0].kind, Kind::first());
        QCOMPARE(run.results[1].kind, Kind::appended(50));
        QCOMPARE(run.results[3].kind, Kind::noChange());
        QCOMPARE(run.results[3].delta, -60);
        QCOMPARE(run.results[4].kind, Kind::prepended(20));
        QCOMPARE(run.results[4].delta, -60);
        QCOMPARE(run.results[9].kind, Kind::prepended(40));
        QCOMPARE(s.lastPrependedStrip(), scene.frameAt(900, 9).copy(0, 40, 400, 40));
        QCOMPARE(s.contentDocTop(), -300 + 40);
        QCOMPARE(s.staticTop(), 40);
        QCOMPARE(s.prependInsertRow(), 40);
        checkLongImage(decodePng(*s.encodePNG(256)), scene, run.minDoc, run.maxDoc, int(positions.size()));
    }

    void votesAndStickyBars() {
        const Scene scene = ScrollSynthetic::richScene(360, 4000, 300, 8);
        ScrollStitcher s = newStitcher();
        feed(s, scene, ScrollSynthetic::downwardScroll(0, 2000, 60, 2));
        QCOMPARE(int(s.topVotes().size()), 7);
        QCOMPARE(int(s.bottomVotes().size()), 7);
        QCOMPARE(s.staticTop(), 40);
        QCOMPARE(s.staticBottom(), 24);
        QCOMPARE(s.firstBottom(), 24);
    }

    void sidebarDetection_data() {
        QTest::addColumn<int>("panelColumns");
        QTest::addColumn<bool>("detected");
        QTest::newRow("40 columns") << 40 << true;
        QTest::newRow("30 columns") << 30 << false;
    }
    void sidebarDetection() {
        QFETCH(int, panelColumns);
        QFETCH(bool, detected);
        // 312 columns less the trailing inset of 12: a 300-column patch.
        Scene scene = ScrollSynthetic::plainScene(312, 2000, 240, 9);
        const QImage panel = ScrollSynthetic::texturedPage(panelColumns, 240, 10);
        ScrollStitcher s = newStitcher();
        int k = 0;
        for (int p : {0, 40, 80}) {
            QImage frame = scene.frameAt(p, k++);
            for (int y = 0; y < 240; ++y)
                std::memcpy(frame.scanLine(y) + 4 * (300 - panelColumns), panel.constScanLine(y),
                            size_t(4 * panelColumns));
            s.ingest(frame);
        }
        QCOMPARE(s.sidebarDetected(), detected);
    }

    void untransposableFrame() {
        ScrollStitcher s = newStitcher(ScrollAxis::horizontal);
        QCOMPARE(s.ingest(QImage()), (ScrollStitcher::Result{Kind::lowConfidence(), 0, std::nullopt}));
    }

    void richDocumentVertically() {
        const Scene scene = ScrollSynthetic::richScene(480, 2600, 360, 11);
        ScrollStitcher s = newStitcher();
        const auto positions = ScrollSynthetic::downwardScroll(0, 2600 - scene.contentRows(), 90, 3);
        const Run run = feed(s, scene, positions);
        for (size_t i = 1; i < run.results.size(); ++i)
            QCOMPARE(run.results[i].delta, positions[i] - positions[i - 1]);
        checkLongImage(decodePng(*s.encodePNG(256)), scene, run.minDoc, run.maxDoc, int(positions.size()));
        // The composite holds the same image.
        QVERIFY(samePixels(s.finalize(), decodePng(*s.encodePNG(64))));
    }

    void richDocumentHorizontally() {
        const Scene scene = ScrollSynthetic::richScene(300, 2000, 400, 12);
        ScrollAxisRouter router(true);
        const auto positions = ScrollSynthetic::downwardScroll(0, 2000 - scene.contentRows(), 80, 4);
        int k = 0;
        for (int p : positions)
            router.ingest(ScrollSynthetic::transposedCopy(scene.frameAt(p, k++)));
        QCOMPARE(router.decidedAxis(), ScrollAxis::horizontal);
        QCOMPARE(router.stitcher().axis(), ScrollAxis::horizontal);
        const QImage out = decodePng(*router.stitcher().encodePNG(256));
        QCOMPARE(out.height(), scene.width()); // the stitched width runs down the output
        checkLongImage(ScrollSynthetic::transposedCopy(out), scene, positions.front(), positions.back(), k);
        QVERIFY(samePixels(router.stitcher().finalize(), out));
    }

    void randomShiftsAreRecovered_data() {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed : {1u, 2u, 3u})
            QTest::addRow("seed %u", seed) << seed;
    }
    void randomShiftsAreRecovered() {
        QFETCH(quint32, seed);
        const Scene scene = ScrollSynthetic::plainScene(420, 4000, 280, seed);
        ScrollStitcher s = newStitcher();
        int p = 1800;
        s.ingest(scene.frameAt(p, 0));
        for (int k = 1; k < 20; ++k) {
            // Mostly forward, sometimes back; at most the search range of 210 rows.
            const int shift = int(ScrollSynthetic::hash3(std::uint32_t(k), seed, 77u) % 331u) - 120;
            if (std::abs(shift) > 200)
                continue;
            p += shift;
            const auto r = s.ingest(scene.frameAt(p, k));
            QVERIFY2(r.delta == shift, qPrintable(QString("frame %1: shift %2, delta %3, kind %4")
                                                      .arg(k)
                                                      .arg(shift)
                                                      .arg(r.delta.value_or(-9999))
                                                      .arg(toRawValue(r.kind.value))));
        }
    }

    void piecesAndComposites() {
        const Scene scene = ScrollSynthetic::richScene(200, 2000, 240, 13);
        ScrollStitcher s = newStitcher();
        feed(s, scene, {600, 660, 720, 700, 580}); // the last one reveals 20 rows above
        // Header, prepended strip, the rest of the first frame, appended strips, tail.
        const auto pieces = s.pieces(true);
        QCOMPARE(pieces.front().rect, QRect(0, 0, 200, 40));
        QCOMPARE(pieces[1].image, s.lastPrependedStrip());
        QCOMPARE(pieces[2].rect, QRect(0, 40, 200, 240 - 40 - 24));
        QCOMPARE(pieces.back().rect, QRect(0, 240 - 24, 200, 24)); // the footer of the deepest frame
        QCOMPARE(s.pieces(false).size(), pieces.size() - 1);

        QCOMPARE(pieces[1].rect, QRect(0, 0, 200, 20));
        QVERIFY(samePixels(s.composited(1000, std::nullopt, false),
                           s.composited(std::nullopt, std::nullopt, false)));
        const QImage small = s.composited(50, std::nullopt, true);
        QCOMPARE(small.width(), 50);
        const QImage tiny = s.composited(std::nullopt, 3, true);
        QCOMPARE(tiny.height(), int(pieces.size())); // every piece keeps one row

        // Below the captured content the document window is transparent.
        const QImage below = s.docWindowImage(s.capturedDocBottom() + 10, s.capturedDocBottom() + 20);
        QCOMPARE(below.size(), QSize(200, 10));
        QCOMPARE(below.pixel(5, 5), qRgba(0, 0, 0, 0));
        const QImage inside = s.docWindowImage(100, 110);
        QCOMPARE(inside.pixel(100, 3), scene.document.pixel(100, 600 - 40 + 103));
    }

    void rowSourceBands() {
        const QImage strip = ScrollSynthetic::texturedPage(10, 5000, 14);
        StitchRowSource wide({{strip, QRect(0, 0, 10, 5000)}}, 10, 256, true);
        QCOMPARE(wide.width(), 5000);
        QCOMPARE(wide.height(), 10);
        QCOMPARE(wide.rowsPerBand(), 256);
        StitchRowSource capped({{strip, QRect(0, 0, 10, 5000)}}, 10, 1000, true);
        QCOMPARE(capped.rowsPerBand(), 838);
        // Transposed: output row x, column y is stitched row y, column x.
        const QRgb p = strip.pixel(7, 4321);
        const uchar* row = wide.row(7);
        QCOMPARE(QColor(row[4 * 4321], row[4 * 4321 + 1], row[4 * 4321 + 2]).rgb(), p);
    }

    void rowSourceReading() {
        const QImage a = ScrollSynthetic::texturedPage(16, 30, 15);
        const QImage b = ScrollSynthetic::texturedPage(16, 50, 16);
        StitchRowSource source({{a, QRect(0, 5, 16, 20)}, {b, QRect(0, 0, 16, 50)}}, 16, 7, false);
        QCOMPARE(source.height(), 70);
        QByteArray first(int(source.rowBytes() * 70), 0);
        QCOMPARE(source.read(first.data(), first.size() + 100), qint64(first.size()));
        QCOMPARE(source.read(first.data(), 10), qint64(0));
        source.rewind();
        QByteArray again(first.size(), 0);
        qint64 got = 0;
        while (got < again.size())
            got += source.read(again.data() + got, 333);
        QCOMPARE(again, first);
        // Row 12 is row 17 of a; bytes are RGBA.
        const QRgb p = a.pixel(3, 17);
        const auto* bytes = reinterpret_cast<const uchar*>(first.constData()) + 12 * source.rowBytes() + 12;
        QCOMPARE(qRgb(bytes[0], bytes[1], bytes[2]), p);
        source.rewind();
        QCOMPARE(source.skip(first.size() + 5), qint64(first.size()));
    }
};

QTEST_GUILESS_MAIN(TestScrollStitcher)
#include "tst_scroll_stitcher.moc"
