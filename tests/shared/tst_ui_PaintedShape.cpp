// The painted shape of a window without a compositing manager: which pixels count as
// painted, the region's banded form, and runs replaced over dirty areas only.
#include "shared/ui/PaintedShape.h"

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTest>

namespace {

QImage canvas(QImage::Format format = QImage::Format_ARGB32_Premultiplied) {
    QImage image(40, 30, format);
    image.fill(Qt::transparent);
    return image;
}

} // namespace

class TestPaintedShape : public QObject {
    Q_OBJECT
private slots:
    void halfOpacityCounts_data();
    void halfOpacityCounts();
    void shapes_data();
    void shapes();
    void runsFollowEachRepaint();
};

void TestPaintedShape::halfOpacityCounts_data() {
    QTest::addColumn<int>("alpha");
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("painted");
    for (const auto& [name, format] : {std::pair{"argb32pm", QImage::Format_ARGB32_Premultiplied},
                                       std::pair{"rgba8888pm", QImage::Format_RGBA8888_Premultiplied},
                                       std::pair{"rgba64pm", QImage::Format_RGBA64_Premultiplied}}) {
        QTest::addRow("%s 127", name) << 127 << int(format) << false;
        QTest::addRow("%s 128", name) << 128 << int(format) << true;
        QTest::addRow("%s 255", name) << 255 << int(format) << true;
        QTest::addRow("%s 0", name) << 0 << int(format) << false;
    }
}

void TestPaintedShape::halfOpacityCounts() {
    QFETCH(int, alpha);
    QFETCH(int, format);
    QFETCH(bool, painted);
    QImage image = canvas(QImage::Format(format));
    image.setPixelColor(5, 7, QColor(255, 0, 0, alpha));
    const QRegion region = PaintedShapeScan::opaqueRegion(image, image.rect());
    QCOMPARE(region, painted ? QRegion(5, 7, 1, 1) : QRegion());
}

void TestPaintedShape::shapes_data() {
    QTest::addColumn<QList<QRect>>("solid");
    QTest::addColumn<QRect>("scanned");
    QTest::addColumn<QRegion>("expected");
    QTest::addColumn<int>("rects");
    QTest::newRow("nothing") << QList<QRect>{} << QRect(0, 0, 40, 30) << QRegion() << 0;
    QTest::newRow("one block, one band")
        << QList{QRect(3, 4, 10, 8)} << QRect(0, 0, 40, 30) << QRegion(3, 4, 10, 8) << 1;
    QTest::newRow("touching the edges")
        << QList{QRect(0, 0, 40, 30)} << QRect(0, 0, 40, 30) << QRegion(0, 0, 40, 30) << 1;
    QTest::newRow("two side by side") << QList{QRect(0, 0, 5, 5), QRect(10, 0, 5, 5)} << QRect(0, 0, 40, 30)
                                      << QRegion(0, 0, 5, 5).united(QRegion(10, 0, 5, 5)) << 2;
    QTest::newRow("overlapping rows")
        << QList{QRect(0, 0, 10, 10), QRect(5, 5, 10, 10)} << QRect(0, 0, 40, 30)
        << QRegion(0, 0, 10, 10).united(QRegion(5, 5, 10, 10)) << 3;
    QTest::newRow("clipped to the scan")
        << QList{QRect(0, 0, 20, 20)} << QRect(10, 10, 30, 30) << QRegion(10, 10, 10, 10) << 1;
    QTest::newRow("scan outside the image")
        << QList{QRect(0, 0, 40, 30)} << QRect(50, 50, 10, 10) << QRegion() << 0;
}

void TestPaintedShape::shapes() {
    QFETCH(QList<QRect>, solid);
    QFETCH(QRect, scanned);
    QFETCH(QRegion, expected);
    QFETCH(int, rects);
    QImage image = canvas();
    QPainter painter(&image);
    for (const QRect& rect : solid)
        painter.fillRect(rect, Qt::black);
    painter.end();
    const QRegion region = PaintedShapeScan::opaqueRegion(image, scanned);
    QCOMPARE(region, expected);
    QCOMPARE(region.rectCount(), rects);
}

void TestPaintedShape::runsFollowEachRepaint() {
    // A window repainted piece by piece, each repaint inside its dirty area: after each
    // replacement the part returned is a fresh scan of the area, and the whole shape a fresh
    // scan of the window, with runs cut and joined at the area's edges.
    QRandomGenerator random(5);
    QImage window = canvas();
    PaintedRuns runs;
    runs.reset(window.size());
    for (int step = 0; step < 300; ++step) {
        const QRect area(random.bounded(-5, 40), random.bounded(-5, 30), random.bounded(1, 30),
                         random.bounded(1, 20));
        QPainter painter(&window);
        painter.setClipRect(area);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        for (int shape = 0; shape < 3; ++shape) {
            const QRect rect(random.bounded(-5, 40), random.bounded(-5, 30), random.bounded(1, 40),
                             random.bounded(1, 10));
            const int kind = random.bounded(3);
            painter.fillRect(rect, kind == 0   ? QColor(Qt::transparent)
                                   : kind == 1 ? QColor(255, 0, 0)
                                               : QColor(0, 0, 255, 90));
        }
        painter.end();
        const QImage scratch = window.copy(area);
        const QRegion shown = runs.replace(scratch, area.topLeft(), area);
        QCOMPARE(shown, PaintedShapeScan::opaqueRegion(window, area));
        QCOMPARE(runs.region(), PaintedShapeScan::opaqueRegion(window, window.rect()));
    }
    // An image without alpha paints everything it covers.
    QImage opaque(10, 10, QImage::Format_RGB32);
    opaque.fill(Qt::black);
    QCOMPARE(PaintedShapeScan::opaqueRegion(opaque, QRect(2, 3, 4, 5)), QRegion(2, 3, 4, 5));
    QCOMPARE(runs.replace(opaque, QPoint(35, 25), QRect(30, 20, 20, 20)), QRegion(35, 25, 5, 5));
}

QTEST_MAIN(TestPaintedShape)
#include "tst_ui_PaintedShape.moc"
