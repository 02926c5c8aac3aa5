// The scroll axis router: vertical by default, horizontal once the frames say so.
#include "scroll/ScrollAxisRouter.h"

#include "ScrollSynthetic.h"

#include <QTest>

using Kind = ScrollStitcher::Result::Kind;

namespace {
struct ProbeLog {
    int calls = 0;
    bool answer = false;
    ScrollAxisRouter::SidewaysProbe probe() {
        return [this](const QImage&, const QImage&) {
            ++calls;
            return answer;
        };
    }
};

const ScrollSynthetic::Scene& scene() {
    static const ScrollSynthetic::Scene s = ScrollSynthetic::plainScene(320, 2000, 240, 31);
    return s;
}

// A frame the vertical stitcher cannot place (another size).
QImage misfit() {
    return ScrollSynthetic::texturedPage(320, 239, 32);
}
} // namespace

class TestScrollRouter : public QObject {
    Q_OBJECT

private slots:
    void detectionOffIsTheVerticalStitcher() {
        ScrollAxisRouter router(false);
        ScrollStitcher alone = ScrollAxisRouter::makeStitcher(ScrollAxis::vertical);
        int k = 0;
        for (int p : {0, 50, 50, 120, 90}) {
            const QImage frame = scene().frameAt(p, k++);
            QCOMPARE(router.ingest(frame), alone.ingest(frame));
        }
        QCOMPARE(router.ingest(misfit()), alone.ingest(misfit()));
        QCOMPARE(router.decidedAxis(), ScrollAxis::vertical);
        QCOMPARE(router.stitcher().totalHeight(), alone.totalHeight());
    }

    void firstAppendDecidesVertical() {
        ProbeLog log;
        ScrollAxisRouter router(true, log.probe());
        QVERIFY(!router.decidedAxis());
        router.ingest(scene().frameAt(0, 0));
        QCOMPARE(router.bufferedCount(), 1);
        const auto r = router.ingest(scene().frameAt(60, 1));
        QCOMPARE(r.kind, Kind::appended(60));
        QCOMPARE(router.decidedAxis(), ScrollAxis::vertical);
        QCOMPARE(router.bufferedCount(), 0);
        router.ingest(misfit());
        router.ingest(misfit());
        QCOMPARE(log.calls, 0);
        QVERIFY(!router.horizontalStarted());
    }

    void probeRunsOnTheSecondStall() {
        ProbeLog log;
        ScrollAxisRouter router(true, log.probe());
        const QImage first = scene().frameAt(0, 0);
        router.ingest(first);
        router.ingest(first); // still frames after the first take no slot
        QCOMPARE(router.bufferedCount(), 1);
        QCOMPARE(router.ingest(misfit()).kind, Kind::lowConfidence());
        QCOMPARE(log.calls, 0);
        QCOMPARE(router.bufferedCount(), 2);
        router.ingest(misfit());
        QCOMPARE(log.calls, 1);
        // After a stall, a run of identical frames takes one slot.
        router.ingest(first);
        router.ingest(first);
        router.ingest(first);
        QCOMPARE(router.bufferedCount(), 4);
        for (int i = 0; i < 10; ++i)
            router.ingest(misfit());
        QCOMPARE(router.bufferedCount(), ScrollAxisRouter::kMaxBuffered);
        QVERIFY(!router.horizontalStarted());
        QVERIFY(!router.decidedAxis());
    }

    void sidewaysFramesDecideHorizontal() {
        ProbeLog log;
        log.answer = true;
        ScrollAxisRouter router(true, log.probe());
        const auto& s = scene();
        int k = 0;
        std::vector<ScrollStitcher::Result> results;
        for (int p : {0, 50, 100, 150})
            results.push_back(router.ingest(ScrollSynthetic::transposedCopy(s.frameAt(p, k++))));
        QCOMPARE(results[1].kind, Kind::lowConfidence());
        // The second stall replays first, 50 and 100 into a horizontal stitcher, which
        // extends on two frames in a row.
        QCOMPARE(results[2].kind, Kind::appended(50));
        QCOMPARE(results[2].delta, 50);
        QVERIFY(router.horizontalStarted());
        QCOMPARE(router.decidedAxis(), ScrollAxis::horizontal);
        QCOMPARE(router.stitcher().axis(), ScrollAxis::horizontal);
        QCOMPARE(results[3].kind, Kind::appended(50));
        router.lockVertical();
        QCOMPARE(router.decidedAxis(), ScrollAxis::horizontal);
    }

    void lockVerticalWhileUndecided() {
        ProbeLog log;
        log.answer = true;
        ScrollAxisRouter router(true, log.probe());
        router.ingest(scene().frameAt(0, 0));
        router.ingest(misfit());
        router.lockVertical();
        QCOMPARE(router.decidedAxis(), ScrollAxis::vertical);
        QCOMPARE(router.bufferedCount(), 0);
        router.ingest(misfit());
        router.ingest(misfit());
        QCOMPARE(log.calls, 0);
        QCOMPARE(router.stitcher().axis(), ScrollAxis::vertical);
    }

    void defaultProbe() {
        const QImage page = ScrollSynthetic::texturedPage(400, 200, 33);
        QVERIFY(
            ScrollAxisRouter::defaultSidewaysProbe(page.copy(0, 0, 300, 200), page.copy(10, 0, 300, 200)));
        QVERIFY(!ScrollAxisRouter::defaultSidewaysProbe(page.copy(0, 0, 300, 200), QImage()));
    }
};

QTEST_GUILESS_MAIN(TestScrollRouter)
#include "tst_scroll_router.moc"
