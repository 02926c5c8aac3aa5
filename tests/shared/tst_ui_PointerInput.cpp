// Click runs beyond double clicks and the reading of wheel events.
#include "shared/ui/ClickCounter.h"
#include "shared/ui/WheelReading.h"

#include <QApplication>
#include <QTest>
#include <QWheelEvent>

struct Press {
    double afterIntervals; // since the previous press, in double-click intervals
    QPointF offset;        // from the first press, in double-click distances
    Qt::MouseButton button = Qt::LeftButton;
};
Q_DECLARE_METATYPE(QList<Press>)

class TestPointerInput : public QObject {
    Q_OBJECT
private slots:
    void clickCounts_data();
    void clickCounts();
    void wheelReading_data();
    void wheelReading();
};

void TestPointerInput::clickCounts_data() {
    QTest::addColumn<QList<Press>>("presses");
    QTest::addColumn<QList<int>>("counts");
    QTest::newRow("triple click") << QList<Press>{{0, {}}, {0.5, {}}, {0.5, {}}} << QList<int>{1, 2, 3};
    QTest::newRow("just inside the interval") << QList<Press>{{0, {}}, {0.99, {}}} << QList<int>{1, 2};
    QTest::newRow("too slow") << QList<Press>{{0, {}}, {1.2, {}}, {0.5, {}}} << QList<int>{1, 1, 2};
    QTest::newRow("within the distance")
        << QList<Press>{{0, {}}, {0.2, {0.6, 0.8}}, {0.2, {1, 0}}} << QList<int>{1, 2, 3};
    QTest::newRow("moved too far") << QList<Press>{{0, {}}, {0.2, {1.1, 0}}} << QList<int>{1, 1};
    // Distance counts from the run's first press, so a slow drift ends the run.
    QTest::newRow("drifting") << QList<Press>{{0, {}}, {0.2, {0.8, 0}}, {0.2, {1.6, 0}}}
                              << QList<int>{1, 2, 1};
    QTest::newRow("other button") << QList<Press>{{0, {}},
                                                  {0.2, {}, Qt::RightButton},
                                                  {0.2, {}, Qt::RightButton}}
                                  << QList<int>{1, 1, 2};
}

void TestPointerInput::clickCounts() {
    QFETCH(QList<Press>, presses);
    QFETCH(QList<int>, counts);
    const double interval = ClickCounter::intervalSeconds();
    const double distance = ClickCounter::distance();
    QVERIFY(interval > 0);
    QVERIFY(distance > 0);
    ClickCounter counter;
    double time = 100;
    QList<int> seen;
    for (const auto& press : presses) {
        time += press.afterIntervals * interval;
        seen << counter.press(QPointF(300, 200) + press.offset * distance, time, press.button);
    }
    QCOMPARE(seen, counts);
    QCOMPARE(counter.count(), counts.last());
}

void TestPointerInput::wheelReading_data() {
    QTest::addColumn<QPoint>("pixels");
    QTest::addColumn<QPoint>("angle");
    QTest::addColumn<QPointF>("delta");
    QTest::addColumn<bool>("precise");
    QTest::newRow("touchpad") << QPoint(0, 14) << QPoint(0, 120) << QPointF(0, 14) << true;
    QTest::newRow("one notch") << QPoint() << QPoint(0, 120) << QPointF(0, 1) << false;
    QTest::newRow("two notches back") << QPoint() << QPoint(0, -240) << QPointF(0, -2) << false;
    QTest::newRow("half a notch sideways") << QPoint() << QPoint(60, 0) << QPointF(0.5, 0) << false;
}

void TestPointerInput::wheelReading() {
    QFETCH(QPoint, pixels);
    QFETCH(QPoint, angle);
    QFETCH(QPointF, delta);
    QFETCH(bool, precise);
    const QWheelEvent event(QPointF(10, 10), QPointF(10, 10), pixels, angle, Qt::NoButton, Qt::NoModifier,
                            Qt::NoScrollPhase, false);
    QCOMPARE(WheelReading::from(event), (WheelReading{delta, precise}));
}

QTEST_MAIN(TestPointerInput)
#include "tst_ui_PointerInput.moc"
