#include "platform/ScreenStream.h"

#include <QTest>
#include <limits>

// The one place a stream's rectangle (display points, y down) becomes X root pixels.
class TestScreenStreamGeometry : public QObject {
    Q_OBJECT
private slots:
    void pixelRect_data() {
        QTest::addColumn<QRectF>("source");
        QTest::addColumn<QRect>("display");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QRect>("pixels");
        const QRect primary(0, 0, 1920, 1080);
        const QRect second(1920, 0, 2560, 1440);
        QTest::newRow("primary, one pixel per point")
            << QRectF(10, 20, 300, 200) << primary << 1.0 << QRect(10, 20, 300, 200);
        QTest::newRow("second display: offset by its pixels")
            << QRectF(10, 20, 300, 200) << second << 1.0 << QRect(1930, 20, 300, 200);
        QTest::newRow("two pixels per point")
            << QRectF(10, 20, 300, 200) << second << 2.0 << QRect(1940, 40, 600, 400);
        // Edges round on their own, so a moved rectangle keeps its pixel size.
        QTest::newRow("fractional edges")
            << QRectF(10.4, 20.5, 99.2, 50.1) << primary << 1.0 << QRect(10, 21, 100, 50);
        QTest::newRow("overhanging the display")
            << QRectF(-30, -10, 100, 50) << second << 1.0 << QRect(1890, -10, 100, 50);
        QTest::newRow("empty becomes one pixel") << QRectF(5, 5, 0, 0) << primary << 1.0 << QRect(5, 5, 1, 1);
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double infinity = std::numeric_limits<double>::infinity();
        QTest::newRow("not a number") << QRectF(nan, 0, 10, 10) << primary << 1.0 << QRect();
        QTest::newRow("infinite size") << QRectF(0, 0, infinity, 10) << primary << 1.0 << QRect();
        QTest::newRow("beyond X's coordinates") << QRectF(0, 0, 1e9, 10) << primary << 1.0 << QRect();
        QTest::newRow("no scale") << QRectF(0, 0, 10, 10) << primary << 0.0 << QRect();
        QTest::newRow("scale not a number") << QRectF(0, 0, 10, 10) << primary << nan << QRect();
    }
    void pixelRect() {
        QFETCH(QRectF, source);
        QFETCH(QRect, display);
        QFETCH(double, scale);
        QFETCH(QRect, pixels);
        QCOMPARE(ScreenStreamGeometry::pixelRect(source, display, scale), pixels);
    }
};

QTEST_APPLESS_MAIN(TestScreenStreamGeometry)
#include "tst_ScreenStreamGeometry.moc"
