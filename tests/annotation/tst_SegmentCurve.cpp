// Bends, splines and spines of segments, and the bend-while-drawing gesture.
#include "AnnotationBuilders.h"
#include "annotation/DraftBend.h"
#include "annotation/DraftBendGesture.h"
#include "annotation/SegmentCurve.h"
#include <QTest>

class SegmentCurveTest : public QObject {
    Q_OBJECT

private slots:
    void apexControlCurvature_data() {
        QTest::addColumn<QPointF>("from");
        QTest::addColumn<QPointF>("to");
        QTest::addColumn<double>("curvature");
        QTest::addColumn<QPointF>("apex");
        QTest::addColumn<QPointF>("control");
        QTest::newRow("bent along +x")
            << QPointF(0, 0) << QPointF(100, 0) << 10.0 << QPointF(50, 10) << QPointF(50, 20);
        QTest::newRow("straight") << QPointF(0, 0) << QPointF(100, 0) << 0.0 << QPointF(50, 0)
                                  << QPointF(50, 0);
        QTest::newRow("bent along +y")
            << QPointF(0, 0) << QPointF(0, 100) << 10.0 << QPointF(-10, 50) << QPointF(-20, 50);
        QTest::newRow("zero chord") << QPointF(7, 7) << QPointF(7, 7) << 25.0 << QPointF(7, 7)
                                    << QPointF(7, 7);
    }
    void apexControlCurvature() {
        QFETCH(QPointF, from);
        QFETCH(QPointF, to);
        QFETCH(double, curvature);
        QFETCH(QPointF, apex);
        QFETCH(QPointF, control);
        QVERIFY(near(SegmentCurve::apex(from, to, curvature), apex));
        QVERIFY(near(SegmentCurve::control(from, to, curvature), control));
        const bool degenerate = from == to;
        QCOMPARE(SegmentCurve::curvature(from, to, apex), degenerate ? 0.0 : curvature);
        // The curve through the control point passes the apex half way.
        QVERIFY(near(SegmentCurve::samples(from, control, to, 2)[1], apex));
    }

    void curvatureProjectsOntoNormal() {
        // A point off the normal counts only by its distance along it.
        QCOMPARE(SegmentCurve::curvature({0, 0}, {100, 0}, {80, -15}), -15.0);
    }

    void samples() {
        const QList<QPointF> expected{{0, 0}, {50, 10}, {100, 0}};
        QCOMPARE(SegmentCurve::samples({0, 0}, {50, 20}, {100, 0}, 2), expected);
        QCOMPARE(SegmentCurve::samples({0, 0}, {50, 20}, {100, 0}, 0), expected);
        QCOMPARE(SegmentCurve::samples({0, 0}, {50, 20}, {100, 0}, 4).size(), 5);
    }

    void splineSamples() {
        const QList<QPointF> two{{0, 0}, {10, 10}};
        QCOMPARE(SegmentCurve::splineSamples(two, 8), two);
        const QList<QPointF> three{{0, 0}, {50, 30}, {100, 0}};
        const QList<QPointF> curve = SegmentCurve::splineSamples(three, 8);
        QCOMPARE(curve.size(), 17);
        QVERIFY(near(curve[8], three[1]));
        QVERIFY(near(curve[16], three[2]));
        QCOMPARE(SegmentCurve::splineSamples(three, 1).size(), 5);
        // Coincident points give repeated samples, never a failure.
        const QList<QPointF> stacked = SegmentCurve::splineSamples({{5, 5}, {5, 5}, {5, 5}}, 4);
        QCOMPARE(stacked.size(), 9);
        for (const QPointF& p : stacked)
            QVERIFY(near(p, {5, 5}));
    }

    void spine() {
        AnnotationStyle style;
        QCOMPARE(SegmentCurve::spine({0, 0}, {100, 0}, style, 24), (QList<QPointF>{{0, 0}, {100, 0}}));
        style.midPoints = QList<QPointF>{};
        QCOMPARE(SegmentCurve::spine({0, 0}, {100, 0}, style, 24).size(), 2);
        style.curvature = 10;
        QCOMPARE(SegmentCurve::spine({0, 0}, {100, 0}, style, 24).size(), 49);
        QVERIFY(near(SegmentCurve::spine({0, 0}, {100, 0}, style, 24)[24], {50, 10}));
        style.midPoints = QList<QPointF>{{50, 40}};
        const QList<QPointF> routed = SegmentCurve::spine({0, 0}, {100, 0}, style, 24);
        QCOMPARE(routed.size(), 49);
        QVERIFY(near(routed[24], {50, 40})); // mid points win over the bend
    }

    void pathBendOffset() {
        const QList<QPointF> path{{50, 10}, {100, 40}, {150, -40}};
        QCOMPARE(SegmentCurve::pathBendOffset({0, 0}, {200, 0}, path, 30), std::optional<double>(40));
        QCOMPARE(SegmentCurve::pathBendOffset({0, 0}, {200, 0}, path, 41), std::nullopt);
        QCOMPARE(SegmentCurve::pathBendOffset({0, 0}, {0, 0}, path, 0), std::nullopt);
        QCOMPARE(SegmentCurve::pathBendOffset({0, 0}, {200, 0}, {}, 0), std::optional<double>(0));
        QCOMPARE(SegmentCurve::pathBendOffset({0, 0}, {200, 0}, {}, 30), std::nullopt);
    }

    void decide() {
        const DraftBend::Decision zero = DraftBend::decide(0.0, std::nullopt);
        QCOMPARE(zero.side, std::optional<double>(1));
        QCOMPARE(zero.offset, std::optional<double>(0));
        const DraftBend::Decision opposite = DraftBend::decide(-5.0, 1.0);
        QVERIFY(!opposite.side && !opposite.offset);
        const DraftBend::Decision same = DraftBend::decide(-5.0, -1.0);
        QCOMPARE(same.side, std::optional<double>(-1));
        QCOMPARE(same.offset, std::optional<double>(-5));
        QVERIFY(!DraftBend::decide(std::nullopt, 1.0).side);
    }

    // Each row feeds (chord end x, pointer) events on chords from the origin along +x.
    void gesture_data() {
        QTest::addColumn<QList<QPointF>>("chordAndPointer"); // (chord length, 0) then the pointer, in pairs
        QTest::addColumn<QList<double>>("answers");
        auto events = [](std::initializer_list<std::tuple<double, QPointF>> list) {
            QList<QPointF> flat;
            for (const auto& [length, pointer] : list)
                flat << QPointF(length, 0) << pointer;
            return flat;
        };
        QTest::newRow("bend on a 200 chord") << events({{200, {100, 40}}}) << QList<double>{40};
        QTest::newRow("limited to a quarter") << events({{100, {50, 40}}}) << QList<double>{25};
        QTest::newRow("too small a swing") << events({{200, {100, 29}}}) << QList<double>{0};
        QTest::newRow("released by the other side, until retraction") << events({{200, {100, 40}},
                                                                                 {200, {100, -45}},
                                                                                 {180, {90, 80}},
                                                                                 {150, {75, 80}},
                                                                                 {90, {45, 0}},
                                                                                 {200, {100, 40}}})
                                                                      << QList<double>{40, 0, 0, 0, 0, 40};
        QTest::newRow("ratio frozen from the threshold")
            << events({{280, {140, 70}}, {400, {200, 70}}}) << QList<double>{70, 100};
        QTest::newRow("too shallow to survive the threshold")
            << events({{250, {125, 50}}, {300, {150, 50}}, {320, {160, 100}}}) << QList<double>{50, 0, 0};
        QTest::newRow("dropping below the threshold restarts tracking")
            << events({{300, {150, 80}}, {290, {145, 10}}}) << QList<double>{75, 0};
        QTest::newRow("a fresh path below the threshold may bend the other way")
            << events({{300, {150, 80}}, {290, {145, -40}}}) << QList<double>{75, -40};
    }
    void gesture() {
        QFETCH(QList<QPointF>, chordAndPointer);
        QFETCH(QList<double>, answers);
        DraftBendGesture g;
        QList<double> actual;
        for (qsizetype i = 0; i < chordAndPointer.size(); i += 2) {
            const double bend = g.update({0, 0}, chordAndPointer[i], chordAndPointer[i + 1]);
            actual.append(std::abs(bend) < 1e-9 ? 0.0 : bend);
        }
        for (qsizetype i = 0; i < answers.size(); ++i)
            QVERIFY2(std::abs(actual[i] - answers[i]) < 1e-9,
                     qPrintable(
                         QStringLiteral("event %1: %2 instead of %3").arg(i).arg(actual[i]).arg(answers[i])));
    }

    void gestureState() {
        DraftBendGesture g;
        g.update({0, 0}, {200, 0}, {100, 40});
        QCOMPARE(g.side, std::optional<double>(1));
        QCOMPARE(g.ratio, std::optional<double>(0.2));
        QCOMPARE(g.maxLength, 200.0);

        DraftBendGesture locked;
        locked.update({0, 0}, {300, 0}, {150, 80});
        QVERIFY(locked.locked);
        locked.update({0, 0}, {290, 0}, {145, 10});
        QVERIFY(!locked.locked && !locked.side && !locked.released);
        QCOMPARE(locked.maxLength, 290.0);
        QCOMPARE(locked.path, (QList<QPointF>{{145, 10}}));

        DraftBendGesture released;
        released.update({0, 0}, {200, 0}, {100, 40});
        released.update({0, 0}, {200, 0}, {100, -45});
        QVERIFY(released.released && !released.side && !released.ratio);

        DraftBendGesture reset = released, pinned = released;
        reset.reset({3, 4});
        pinned.pinStraight({3, 4});
        QCOMPARE(reset, pinned);
        QCOMPARE(reset.path, (QList<QPointF>{{3, 4}}));
        QVERIFY(!reset.released && reset.maxLength == 0);
    }
};

QTEST_MAIN(SegmentCurveTest)
#include "tst_SegmentCurve.moc"
