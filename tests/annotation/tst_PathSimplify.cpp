// Thinning finished strokes.
#include "annotation/PathSimplify.h"
#include <QTest>

using Points = QList<QPointF>;

class PathSimplifyTest : public QObject {
    Q_OBJECT

private slots:
    void simplify_data() {
        QTest::addColumn<Points>("input");
        QTest::addColumn<double>("tolerance");
        QTest::addColumn<Points>("kept");
        QTest::newRow("two points") << Points{{0, 0}, {9, 9}} << 3.0 << Points{{0, 0}, {9, 9}};
        QTest::newRow("zero tolerance")
            << Points{{0, 0}, {5, 0}, {10, 0}} << 0.0 << Points{{0, 0}, {5, 0}, {10, 0}};
        QTest::newRow("negative tolerance")
            << Points{{0, 0}, {5, 0}, {10, 0}} << -1.0 << Points{{0, 0}, {5, 0}, {10, 0}};
        QTest::newRow("NaN tolerance")
            << Points{{0, 0}, {5, 0}, {10, 0}} << qQNaN() << Points{{0, 0}, {5, 0}, {10, 0}};
        QTest::newRow("collinear") << Points{{0, 0}, {5, 0}, {10, 0}} << 3.0 << Points{{0, 0}, {10, 0}};
        QTest::newRow("exactly at the tolerance")
            << Points{{0, 0}, {5, 3}, {10, 0}} << 3.0 << Points{{0, 0}, {10, 0}};
        QTest::newRow("beyond the tolerance")
            << Points{{0, 0}, {5, 3.5}, {10, 0}} << 3.0 << Points{{0, 0}, {5, 3.5}, {10, 0}};
        QTest::newRow("beyond the chord's end")
            << Points{{0, 0}, {14, 0}, {10, 0}} << 3.0 << Points{{0, 0}, {14, 0}, {10, 0}};
        QTest::newRow("closed stroke")
            << Points{{0, 0}, {10, 0}, {10, 10}, {0, 0}} << 3.0 << Points{{0, 0}, {10, 0}, {10, 10}, {0, 0}};
        QTest::newRow("closed stroke, coarse")
            << Points{{0, 0}, {10, 0}, {10, 10}, {0, 0}} << 11.0 << Points{{0, 0}, {10, 10}, {0, 0}};
        // Both inner points lie 5 from the chord; the first is kept, and the second then
        // lies within the tolerance of the new chord from it.
        QTest::newRow("tie takes the lower index")
            << Points{{0, 0}, {3, 5}, {7, 5}, {10, 0}} << 4.0 << Points{{0, 0}, {3, 5}, {10, 0}};
        QTest::newRow("zigzag") << Points{{0, 0}, {1, 0.5}, {2, 0}, {3, 8}, {4, 0}, {5, 0.2}, {6, 0}} << 1.0
                                << Points{{0, 0}, {2, 0}, {3, 8}, {4, 0}, {6, 0}};
    }
    void simplify() {
        QFETCH(Points, input);
        QFETCH(double, tolerance);
        QFETCH(Points, kept);
        QCOMPARE(PathSimplify::simplify(input, tolerance), kept);
    }

    void longStrokeNeedsNoRecursion() {
        // A spiral defeats every early stop: each sample stays far from every chord.
        Points spiral;
        for (int i = 0; i < 20000; ++i) {
            const double a = i * 0.1;
            spiral.append({std::cos(a) * (10 + i * 0.1), std::sin(a) * (10 + i * 0.1)});
        }
        const Points kept = PathSimplify::simplify(spiral, PathSimplify::freehandTolerance);
        QCOMPARE(kept.first(), spiral.first());
        QCOMPARE(kept.last(), spiral.last());
        QVERIFY(kept.size() < spiral.size());
    }
};

QTEST_MAIN(PathSimplifyTest)
#include "tst_PathSimplify.moc"
