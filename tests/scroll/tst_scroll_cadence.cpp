// The adaptive tick interval of scroll capture.
#include "scroll/ScrollCaptureCadence.h"

#include <QTest>

class TestScrollCadence : public QObject {
    Q_OBJECT

private slots:
    void initialState() {
        const ScrollCaptureCadence cadence;
        QCOMPARE(cadence.interval, 1.0 / 24);
        QVERIFY(!cadence.convertAverage);
        QCOMPARE(*cadence.stitchAverage, 1.0 / 30);
        QCOMPARE(cadence.conversionInterval(), 1.0 / 30);
        QCOMPARE(ScrollCaptureCadence(1.0).interval, 0.125);
        QCOMPARE(ScrollCaptureCadence(0.0).interval, 1.0 / 30);
    }

    // Readings from the initial cadence, with the interval after each.
    void readings_data() {
        QTest::addColumn<QList<double>>("stitches");
        QTest::addColumn<QList<double>>("conversions");
        QTest::addColumn<QList<double>>("intervals");
        QTest::addColumn<int>("streak");
        const double initial = 1.0 / 24;
        QTest::newRow("one slow stitch slows at once: 0.075 average, 0.09375")
            << QList<double>{0.2} << QList<double>{} << QList<double>{0.09375} << 0;
        QTest::newRow("fast stitches: three wait, the fourth speeds up")
            << QList<double>{0.01, 0.01, 0.01, 0.01} << QList<double>{}
            << QList<double>{initial, initial, initial, 1.0 / 30} << 0;
        QTest::newRow("a reading within a tenth resets the streak")
            << QList<double>{0.01, 0.01, 0.055, 0.01} << QList<double>{}
            << QList<double>{initial, initial, initial, initial} << 1;
        QTest::newRow("first conversion 0.05: interval 0.0625")
            << QList<double>{} << QList<double>{0.05} << QList<double>{0.0625} << 0;
        QTest::newRow("capped at 8 a second")
            << QList<double>{5.0} << QList<double>{} << QList<double>{0.125} << 0;
    }
    void readings() {
        QFETCH(QList<double>, stitches);
        QFETCH(QList<double>, conversions);
        QFETCH(QList<double>, intervals);
        ScrollCaptureCadence cadence;
        QList<double> seen;
        for (double s : stitches) {
            cadence.recordStitch(s);
            seen.append(cadence.interval);
        }
        for (double s : conversions) {
            cadence.recordConversion(s);
            seen.append(cadence.interval);
        }
        QCOMPARE(seen.size(), intervals.size());
        for (int i = 0; i < seen.size(); ++i)
            QVERIFY2(qAbs(seen[i] - intervals[i]) < 1e-12, qPrintable(QString::number(seen[i])));
        QTEST(cadence.fasterStreak, "streak");
    }

    void conversionSpacingFollowsTheConversions() {
        ScrollCaptureCadence cadence;
        cadence.recordConversion(0.05);
        QCOMPARE(*cadence.convertAverage, 0.05);
        QCOMPARE(cadence.conversionInterval(), 0.0625);
        cadence.recordConversion(0.01);
        QCOMPARE(*cadence.convertAverage, 0.04);
        QCOMPARE(cadence.conversionInterval(), 0.05);
        // A reading that is not a number is ignored.
        const ScrollCaptureCadence before = cadence;
        cadence.recordConversion(qQNaN());
        cadence.recordStitch(qInf());
        QVERIFY(cadence == before);
    }
};

QTEST_GUILESS_MAIN(TestScrollCadence)
#include "tst_scroll_cadence.moc"
