// The canvas's fit of the image into the widget, its conversions, its crop operations for
// a host and its pinch registration.
#include "CanvasTestSupport.h"
#include "editor/canvas/CanvasMapping.h"
#include "shared/ui/PinchGestureRouter.h"

#include <QTest>

class TestCanvasMapping : public QObject {
    Q_OBJECT
private slots:
    void fit_data();
    void fit();
    void conversionsAreInverse_data();
    void conversionsAreInverse();
    void cornersMapToContentCorners();
    void negativeRectanglesAreStandardized();
    void canvasForwardsToMapping();
    void cropOperationsOnlyInCropRegionMode();
    void pinchRegistrationFollowsVisibility();
};

void TestCanvasMapping::fit_data() {
    QTest::addColumn<QSizeF>("pixels");
    QTest::addColumn<QSizeF>("view");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QRectF>("content");
    QTest::addColumn<double>("scale");

    QTest::newRow("wide image, zoom 1")
        << QSizeF(2000, 1000) << QSizeF(500, 500) << 1.0 << QRectF(0, 125, 500, 250) << 0.25;
    QTest::newRow("wide image, zoom 2")
        << QSizeF(2000, 1000) << QSizeF(500, 500) << 2.0 << QRectF(-250, 0, 1000, 500) << 0.5;
    QTest::newRow("tall image") << QSizeF(100, 400) << QSizeF(300, 200) << 1.0 << QRectF(125, 0, 50, 200)
                                << 0.5;
    QTest::newRow("small image enlarged")
        << QSizeF(10, 10) << QSizeF(100, 50) << 1.0 << QRectF(25, 0, 50, 50) << 5.0;
    // Empty sizes show the image over the whole widget.
    QTest::newRow("zero image width")
        << QSizeF(0, 100) << QSizeF(500, 400) << 1.0 << QRectF(0, 0, 500, 400) << 500.0;
    QTest::newRow("zero image height")
        << QSizeF(200, 0) << QSizeF(500, 400) << 1.0 << QRectF(0, 0, 500, 400) << 2.5;
    QTest::newRow("zero view") << QSizeF(200, 100) << QSizeF(0, 0) << 1.0 << QRectF(0, 0, 0, 0) << 0.0001;
    QTest::newRow("zero view height")
        << QSizeF(200, 100) << QSizeF(300, 0) << 1.0 << QRectF(0, 0, 300, 0) << 1.5;
}

void TestCanvasMapping::fit() {
    QFETCH(QSizeF, pixels);
    QFETCH(QSizeF, view);
    QFETCH(double, zoom);
    QFETCH(QRectF, content);
    QFETCH(double, scale);
    const CanvasMapping map{pixels, view, zoom};
    QCOMPARE(map.contentRect(), content);
    QCOMPARE(map.imageScale(), scale);
}

void TestCanvasMapping::conversionsAreInverse_data() {
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QRectF>("image");
    QTest::newRow("zoom 1") << 1.0 << QRectF(10, 20, 300, 40);
    QTest::newRow("zoom 2.5") << 2.5 << QRectF(1500, 900, 10, 10);
    QTest::newRow("outside the image") << 1.0 << QRectF(-50, -20, 30, 30);
}

void TestCanvasMapping::conversionsAreInverse() {
    QFETCH(double, zoom);
    QFETCH(QRectF, image);
    const CanvasMapping map{QSizeF(2000, 1000), QSizeF(640, 480), zoom};
    const QRectF view = map.viewRect(image);
    const QRectF back = map.imageRect(view);
    QVERIFY(qFuzzyCompare(back.x() + 1, image.x() + 1));
    QVERIFY(qFuzzyCompare(back.y() + 1, image.y() + 1));
    QVERIFY(qFuzzyCompare(back.width(), image.width()));
    QVERIFY(qFuzzyCompare(back.height(), image.height()));
    const QPointF point = map.imagePoint(map.viewPoint(image.topLeft()));
    QVERIFY(qFuzzyCompare(point.x() + 1, image.x() + 1));
    QVERIFY(qFuzzyCompare(point.y() + 1, image.y() + 1));
    // The scale of the rectangle is the image scale on both axes.
    QVERIFY(qFuzzyCompare(view.width(), image.width() * map.imageScale()));
    QVERIFY(qFuzzyCompare(view.height(), image.height() * map.imageScale()));
}

void TestCanvasMapping::cornersMapToContentCorners() {
    const CanvasMapping map{QSizeF(2000, 1000), QSizeF(500, 500), 1};
    const QRectF c = map.contentRect();
    // The widget is y down like the image: no flip.
    QCOMPARE(map.viewPoint(QPointF(0, 0)), c.topLeft());
    QCOMPARE(map.viewPoint(QPointF(2000, 1000)), c.bottomRight());
    QCOMPARE(map.imagePoint(QPointF(250, 250)), QPointF(1000, 500));
}

void TestCanvasMapping::negativeRectanglesAreStandardized() {
    const CanvasMapping map{QSizeF(2000, 1000), QSizeF(500, 500), 1};
    QCOMPARE(map.viewRect(QRectF(400, 200, -400, -200)), map.viewRect(QRectF(0, 0, 400, 200)));
    QCOMPARE(map.viewRect(QRectF(0, 0, 400, 200)), QRectF(0, 125, 100, 50));
    QCOMPARE(map.imageRect(QRectF(100, 175, -100, -50)), QRectF(0, 0, 400, 200));
}

void TestCanvasMapping::canvasForwardsToMapping() {
    CanvasFixture f({}, QSize(500, 500), QSize(2000, 1000));
    QCOMPARE(f.canvas->contentRect(), QRectF(0, 125, 500, 250));
    QCOMPARE(f.canvas->imageScale(), 0.25);
    QCOMPARE(f.canvas->imagePoint(QPointF(250, 250)), QPointF(1000, 500));
    QCOMPARE(f.canvas->imagePixelLength(10), 40.0);
    QCOMPARE(f.canvas->zoomScale(), 1.0);
    // Following the widget's size as the host lays it out.
    f.canvas->resize(1000, 1000);
    QCOMPARE(f.canvas->contentRect(), QRectF(0, 250, 1000, 500));
    QVERIFY(f.canvas->focusPolicy() == Qt::StrongFocus);
    QVERIFY(f.canvas->hasMouseTracking());
    QVERIFY(f.canvas->acceptDrops());
}

void TestCanvasMapping::cropOperationsOnlyInCropRegionMode() {
    CanvasFixture f({}, QSize(500, 500), QSize(2000, 1000));
    auto& canvas = *f.canvas;
    QVERIFY(!canvas.cropChromeGeometry());
    canvas.setCropRectFromViewRect(QRectF(0, 125, 250, 125));
    QVERIFY(!f.controller->document().cropRect);

    canvas.setCropRegionMode(true);
    QVERIFY(!canvas.cropChromeGeometry()); // no crop yet
    const int undoable = f.controller->canUndo();
    canvas.setCropRectFromViewRect(QRectF(250, 250, -125, -125));
    QCOMPARE(f.controller->document().cropRect, QRectF(500, 0, 500, 500));
    QCOMPARE(int(f.controller->canUndo()), undoable); // no undo step
    const auto geometry = canvas.cropChromeGeometry();
    QVERIFY(geometry);
    QCOMPARE(geometry->imageRect, QRectF(0, 125, 500, 250));
    QCOMPARE(geometry->cropRect, QRectF(125, 125, 125, 125));

    canvas.setCropRegionMode(false);
    QVERIFY(!canvas.cropChromeGeometry());
}

void TestCanvasMapping::pinchRegistrationFollowsVisibility() {
    CanvasFixture f;
    const PinchGestureRouter& router = f.pinches;
    QVERIFY(!router.isRegistered(f.canvas.get()));
    f.canvas->show();
    QVERIFY(router.isRegistered(f.canvas.get()));
    f.canvas->hide();
    QVERIFY(!router.isRegistered(f.canvas.get()));
    f.canvas->show();
    QVERIFY(router.isRegistered(f.canvas.get()));
    const QObject* gone = f.canvas.get();
    f.canvas.reset();
    QVERIFY(!router.isRegistered(gone));
    QVERIFY(!router.isListening());
}

QTEST_MAIN(TestCanvasMapping)
#include "tst_canvas_mapping.moc"
