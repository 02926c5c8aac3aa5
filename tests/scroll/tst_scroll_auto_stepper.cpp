// The arithmetic of automatic scrolling: step sizes, learning pixels per line, growth and
// shrinking, the end of the document, giving up, scrolling back and the delivery rule.
#include "scroll/ScrollAutoStepper.h"

#include <QTest>

using Outcome = ScrollAutoStepper::Outcome;
Q_DECLARE_METATYPE(std::optional<double>)

class TestScrollAutoStepper : public QObject {
    Q_OBJECT

private slots:
    void calibrationThenSizedSteps() {
        ScrollAutoStepper stepper;
        ScrollTargetKnowledge target;
        QCOMPARE(stepper.linesFor(800), 3);
        QCOMPARE(stepper.placed(60, 3, 800, false, target, std::nullopt), Outcome::next);
        QCOMPARE(stepper.pxPerLine, 20.0);
        QCOMPARE(stepper.linesFor(800), 18);
        stepper.placed(340, 18, 800, false, target, std::nullopt);
        QVERIFY(qAbs(stepper.pxPerLine - (0.7 * 20 + 0.3 * 340.0 / 18)) < 1e-9);
        // A measurement outside 2...400 pixels per line is not learned.
        stepper.placed(500, 1, 800, false, target, std::nullopt);
        QVERIFY(qAbs(stepper.pxPerLine - 19.6667) < 1e-3);
        // Steps are 1 to 300 lines.
        stepper.pxPerLine = 0.01;
        QCOMPARE(stepper.linesFor(800), 300);
        stepper.pxPerLine = 1e6;
        QCOMPARE(stepper.linesFor(800), 1);
    }

    void fraction_data() {
        QTest::addColumn<QList<int>>("deltas");
        QTest::addColumn<double>("fraction");
        // Frame height 800; a step moving more than 680 rows overshot.
        QTest::newRow("an overshoot shrinks to 0.27") << QList<int>{700} << 0.27;
        QTest::newRow("a second one stops at 0.22") << QList<int>{700, 700} << 0.22;
        QTest::newRow("3 comfortable steps: 0.50") << QList<int>(3, 300) << 0.50;
        QTest::newRow("6: 0.55") << QList<int>(6, 300) << 0.55;
        QTest::newRow("9: 0.60") << QList<int>(9, 300) << 0.60;
        QTest::newRow("12: capped at 0.62") << QList<int>(12, 300) << 0.62;
        QTest::newRow("an overshoot restarts the streak") << QList<int>{300, 300, 700, 300, 300} << 0.27;
    }
    void fraction() {
        QFETCH(QList<int>, deltas);
        ScrollAutoStepper stepper;
        ScrollTargetKnowledge target;
        for (int delta : deltas)
            stepper.placed(delta, 15, 800, false, target, std::nullopt);
        QTEST(stepper.fraction, "fraction");
    }

    void stillSteps_data() {
        QTest::addColumn<bool>("calibrated");
        QTest::addColumn<QList<int>>("deltas");
        QTest::addColumn<std::optional<double>>("progress");
        QTest::addColumn<int>("outcome");
        QTest::newRow("two calibrated still steps: the end")
            << true << QList<int>{0, 2} << std::optional<double>() << int(Outcome::reachedBottom);
        QTest::newRow("a still step, then movement: going on")
            << true << QList<int>{0, 50, 0} << std::optional<double>() << int(Outcome::next);
        QTest::newRow("one still step at the scroll bar's end")
            << true << QList<int>{0} << std::optional<double>(0.995) << int(Outcome::reachedBottom);
        QTest::newRow("uncalibrated: 3 lines, then 12, then manual")
            << false << QList<int>{0, 0} << std::optional<double>() << int(Outcome::manual);
    }
    void stillSteps() {
        QFETCH(bool, calibrated);
        QFETCH(QList<int>, deltas);
        QFETCH(std::optional<double>, progress);
        ScrollAutoStepper stepper;
        ScrollTargetKnowledge target;
        if (calibrated)
            stepper.pxPerLine = 20;
        Outcome outcome = Outcome::next;
        QList<int> lines;
        for (int delta : deltas) {
            lines.append(stepper.linesFor(800));
            outcome = stepper.placed(delta, lines.last(), 800, false, target, progress);
        }
        QTEST(int(outcome), "outcome");
        if (!calibrated)
            QCOMPARE(lines, (QList<int>{3, 12}));
    }

    void targetProcess() {
        ScrollAutoStepper stepper;
        ScrollTargetKnowledge target;
        // Two silent steps posted to the process alone make it deaf, and calibrate nothing.
        QCOMPARE(stepper.placed(0, 3, 800, true, target, std::nullopt), Outcome::next);
        QVERIFY(!target.deaf);
        QCOMPARE(stepper.placed(0, 3, 800, true, target, std::nullopt), Outcome::next);
        QVERIFY(target.deaf);
        QVERIFY(!stepper.calibrationRetried);
        // A step that moved while posted to it proves it; silent steps then count to the end.
        ScrollTargetKnowledge other;
        stepper = ScrollAutoStepper();
        stepper.placed(60, 3, 800, true, other, std::nullopt);
        QVERIFY(other.proven);
        QCOMPARE(stepper.placed(0, 18, 800, true, other, std::nullopt), Outcome::next);
        QCOMPARE(stepper.placed(0, 18, 800, true, other, std::nullopt), Outcome::reachedBottom);
    }

    void lostOverlap() {
        ScrollAutoStepper stepper;
        stepper.pxPerLine = 20;
        QCOMPARE(stepper.unplaced(true), Outcome::next);
        QCOMPARE(stepper.fraction, 0.27);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(stepper.unplaced(false), Outcome::next);
        QCOMPARE(stepper.unplaced(false), Outcome::manual);
        QCOMPARE(stepper.fraction, 0.22);
        QCOMPARE(stepper.pxPerLine, 20.0);
    }

    void recoveryChunks_data() {
        QTest::addColumn<int>("lines");
        QTest::addColumn<QList<int>>("chunks");
        QTest::newRow("18 lines: back 27") << 18 << QList<int>{5, 5, 5, 5, 5, 2};
        QTest::newRow("0 lines: back 1") << 0 << QList<int>{1};
        QTest::newRow("3 lines: back 4") << 3 << QList<int>{4};
    }
    void recoveryChunks() {
        QFETCH(int, lines);
        QTEST(ScrollAutoStepper::recoveryChunks(lines), "chunks");
    }

    void deliveryRule() {
        QCOMPARE(ScrollAutoStepper::stepDelivery(true, 7, false), std::optional(ScrollDelivery::hid()));
        QCOMPARE(ScrollAutoStepper::stepDelivery(true, std::nullopt, true),
                 std::optional(ScrollDelivery::hid()));
        QCOMPARE(ScrollAutoStepper::stepDelivery(false, 7, false),
                 std::optional(ScrollDelivery::toProcess(7)));
        QCOMPARE(ScrollAutoStepper::stepDelivery(false, 7, true), std::nullopt);
        QCOMPARE(ScrollAutoStepper::stepDelivery(false, std::nullopt, false), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestScrollAutoStepper)
#include "tst_scroll_auto_stepper.moc"
