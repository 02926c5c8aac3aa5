// The rectangle rules of the selection overlay: live selections, pixel snapping,
// clamping, the corner-radius grip, region zoom, pixel crops, trimmed window frames and
// the remembered region's text.
#include "capture/screenshot/ScreenshotSelectionGeometry.h"

#include <QTest>
#include <cmath>
#include <limits>

namespace G = ScreenshotSelectionGeometry;

using OptRect = std::optional<QRectF>;
Q_DECLARE_METATYPE(OptRect)

class TestScreenshotSelectionGeometry : public QObject {
    Q_OBJECT
private slots:
    void liveSelection_data();
    void liveSelection();
    void dragReachesTheFarEdges_data();
    void dragReachesTheFarEdges();
    void snapToPixels_data();
    void snapToPixels();
    void clampToBounds_data();
    void clampToBounds();
    void radiusGrip_data();
    void radiusGrip();
    void draggedCornerRadius_data();
    void draggedCornerRadius();
    void zoomedRegion_data();
    void zoomedRegion();
    void pixelRectAndOffset();
    void trimmedWindowFrame_data();
    void trimmedWindowFrame();
    void regionText_data();
    void regionText();
    void regionTextRoundTrips();
    void lastRegionLocal_data();
    void lastRegionLocal();
};

void TestScreenshotSelectionGeometry::liveSelection_data() {
    QTest::addColumn<QPointF>("start");
    QTest::addColumn<QPointF>("current");
    QTest::addColumn<bool>("constrained");
    QTest::addColumn<bool>("fromCenter");
    QTest::addColumn<OptRect>("expected");
    const QPointF s(100, 100);
    QTest::newRow("plain drag") << s << QPointF(160, 130) << false << false
                                << OptRect(QRectF(100, 100, 60, 30));
    QTest::newRow("backwards drag") << s << QPointF(40, 70) << false << false
                                    << OptRect(QRectF(40, 70, 60, 30));
    QTest::newRow("Shift: square of the longer side")
        << s << QPointF(160, 130) << true << false << OptRect(QRectF(100, 100, 60, 60));
    QTest::newRow("Alt: from the centre")
        << s << QPointF(160, 130) << false << true << OptRect(QRectF(40, 70, 120, 60));
    QTest::newRow("Shift+Alt") << s << QPointF(130, 110) << true << true << OptRect(QRectF(70, 70, 60, 60));
    QTest::newRow("horizontal stroke is a click") << s << QPointF(300, 100) << false << false << OptRect();
    QTest::newRow("1.9 high is a click") << s << QPointF(300, 101.9) << false << false << OptRect();
    QTest::newRow("2 x 2 counts") << s << QPointF(102, 102) << false << false
                                  << OptRect(QRectF(100, 100, 2, 2));
    QTest::newRow("clamped to the display")
        << QPointF(700, 500) << QPointF(900, 700) << false << false << OptRect(QRectF(700, 500, 100, 100));
    QTest::newRow("centre drag clipped by the edge")
        << QPointF(790, 300) << QPointF(830, 320) << false << true << OptRect(QRectF(750, 280, 50, 40));
    QTest::newRow("clipped below 2 points")
        << QPointF(799, 300) << QPointF(900, 400) << false << false << OptRect();
}

void TestScreenshotSelectionGeometry::liveSelection() {
    QFETCH(QPointF, start);
    QFETCH(QPointF, current);
    QFETCH(bool, constrained);
    QFETCH(bool, fromCenter);
    QFETCH(OptRect, expected);
    QCOMPARE(G::live(start, current, QRectF(0, 0, 800, 600), constrained, fromCenter, 1), expected);
}

void TestScreenshotSelectionGeometry::dragReachesTheFarEdges_data() {
    // Screen pixels, top-left origin, as the pointer reports them; the pixels a drag saves.
    QTest::addColumn<double>("scale");
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<QRect>("saved");
    const QSize one(1279, 719), two(1280, 720);
    const QPoint press(1000, 500);
    QTest::newRow("1: inside") << 1.0 << one << press << QPoint(1200, 600) << QRect(1000, 500, 200, 100);
    QTest::newRow("1: a pixel short of the corner")
        << 1.0 << one << press << QPoint(1277, 717) << QRect(1000, 500, 277, 217);
    QTest::newRow("1: last column") << 1.0 << one << press << QPoint(1278, 600) << QRect(1000, 500, 279, 100);
    QTest::newRow("1: last row") << 1.0 << one << press << QPoint(1200, 718) << QRect(1000, 500, 200, 219);
    QTest::newRow("1: corner") << 1.0 << one << press << QPoint(1278, 718) << QRect(1000, 500, 279, 219);
    QTest::newRow("1: from the corner back")
        << 1.0 << one << QPoint(1278, 718) << press << QRect(1000, 500, 279, 219);
    QTest::newRow("1: corner to corner")
        << 1.0 << one << QPoint(0, 0) << QPoint(1278, 718) << QRect(0, 0, 1279, 719);
    QTest::newRow("2: inside") << 2.0 << two << press << QPoint(1200, 600) << QRect(1000, 500, 200, 100);
    QTest::newRow("2: a pixel short of the corner")
        << 2.0 << two << press << QPoint(1278, 718) << QRect(1000, 500, 278, 218);
    QTest::newRow("2: last column") << 2.0 << two << press << QPoint(1279, 600) << QRect(1000, 500, 280, 100);
    QTest::newRow("2: last row") << 2.0 << two << press << QPoint(1200, 719) << QRect(1000, 500, 200, 220);
    QTest::newRow("2: corner") << 2.0 << two << press << QPoint(1279, 719) << QRect(1000, 500, 280, 220);
}

void TestScreenshotSelectionGeometry::dragReachesTheFarEdges() {
    QFETCH(double, scale);
    QFETCH(QSize, screen);
    QFETCH(QPoint, press);
    QFETCH(QPoint, pointer);
    QFETCH(QRect, saved);
    // The overlay's view: points, y upwards from the screen's bottom.
    const QSizeF view = QSizeF(screen) / scale;
    const auto inView = [&](QPoint p) { return QPointF(p.x() / scale, view.height() - p.y() / scale); };
    const auto live = G::live(inView(press), inView(pointer), QRectF(QPointF(), view), false, false, scale);
    QVERIFY(live);
    QCOMPARE(G::pixelRect(G::snapToPixels(*live, scale), view.height(), scale), saved);
}

void TestScreenshotSelectionGeometry::snapToPixels_data() {
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QRectF>("expected");
    QTest::newRow("scale 1 rounds every edge")
        << QRectF(10.4, 20.6, 30.2, 40.5) << 1.0 << QRectF(10, 21, 31, 40);
    QTest::newRow("halves away from zero") << QRectF(0.5, -0.5, 1, 1) << 1.0 << QRectF(1, -1, 1, 2);
    QTest::newRow("scale 2 keeps half points")
        << QRectF(10.3, 20.76, 5.0, 5.0) << 2.0 << QRectF(10.5, 21, 5, 5);
    QTest::newRow("already on pixels") << QRectF(10, 20, 30, 40) << 2.0 << QRectF(10, 20, 30, 40);
    QTest::newRow("no scale leaves it")
        << QRectF(10.3, 20.7, 5.1, 5.2) << 0.0 << QRectF(10.3, 20.7, 5.1, 5.2);
}

void TestScreenshotSelectionGeometry::snapToPixels() {
    QFETCH(QRectF, rect);
    QFETCH(double, scale);
    QFETCH(QRectF, expected);
    QCOMPARE(G::snapToPixels(rect, scale), expected);
}

void TestScreenshotSelectionGeometry::clampToBounds_data() {
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<QRectF>("expected");
    QTest::newRow("inside stays") << QRectF(10, 10, 100, 50) << QRectF(10, 10, 100, 50);
    QTest::newRow("past the left and bottom") << QRectF(-30, -5, 100, 50) << QRectF(0, 0, 100, 50);
    QTest::newRow("past the right and top") << QRectF(750, 580, 100, 50) << QRectF(700, 550, 100, 50);
    QTest::newRow("wider than the view sits at x 0") << QRectF(50, 100, 900, 50) << QRectF(0, 100, 900, 50);
    QTest::newRow("taller than the view sits at y 0") << QRectF(50, -40, 100, 700) << QRectF(50, 0, 100, 700);
}

void TestScreenshotSelectionGeometry::clampToBounds() {
    QFETCH(QRectF, rect);
    QFETCH(QRectF, expected);
    QCOMPARE(G::clampToBounds(rect, QSizeF(800, 600)), expected);
}

void TestScreenshotSelectionGeometry::radiusGrip_data() {
    QTest::addColumn<QRectF>("region");
    QTest::addColumn<double>("radius");
    QTest::addColumn<QPointF>("centre");
    // The grip is inset from the upper-left corner on screen: minX, maxY in the view.
    QTest::newRow("small radius: 14 in") << QRectF(100, 100, 200, 100) << 8.0 << QPointF(114, 186);
    QTest::newRow("larger radius follows it") << QRectF(100, 100, 200, 100) << 30.0 << QPointF(130, 170);
    QTest::newRow("half the shorter side at most") << QRectF(100, 100, 200, 20) << 30.0 << QPointF(110, 110);
}

void TestScreenshotSelectionGeometry::radiusGrip() {
    QFETCH(QRectF, region);
    QFETCH(double, radius);
    QFETCH(QPointF, centre);
    QCOMPARE(G::radiusGripCenter(region, radius), centre);
    QVERIFY(G::radiusGripHit(region, centre + QPointF(8, -8), radius));
    QVERIFY(!G::radiusGripHit(region, centre + QPointF(8.1, 0), radius));
    QVERIFY(!G::radiusGripHit(region, centre + QPointF(0, -8.1), radius));
}

void TestScreenshotSelectionGeometry::draggedCornerRadius_data() {
    QTest::addColumn<QPointF>("pointer");
    QTest::addColumn<double>("expected");
    // Base radius 8, grip at (114, 186), region 200 x 100.
    QTest::newRow("right and down rounds") << QPointF(124, 176) << 18.0;
    QTest::newRow("the smaller move counts") << QPointF(140, 180) << 14.0;
    QTest::newRow("left squares the corners") << QPointF(90, 186) << 0.0;
    QTest::newRow("up squares the corners") << QPointF(114, 250) << 0.0;
    QTest::newRow("never past half the shorter side") << QPointF(400, 0) << 50.0;
}

void TestScreenshotSelectionGeometry::draggedCornerRadius() {
    QFETCH(QPointF, pointer);
    QFETCH(double, expected);
    QCOMPARE(G::draggedCornerRadius(8, QPointF(114, 186), pointer, QRectF(100, 100, 200, 100)), expected);
}

void TestScreenshotSelectionGeometry::zoomedRegion_data() {
    QTest::addColumn<QRectF>("region");
    QTest::addColumn<double>("delta");
    QTest::addColumn<OptRect>("expected");
    QTest::newRow("+1 line grows 2 %")
        << QRectF(100, 100, 200, 100) << 1.0 << OptRect(QRectF(98, 99, 204, 102));
    QTest::newRow("+1 precise (x 0.1) grows 0.2 %")
        << QRectF(100, 100, 200, 100) << 0.1 << OptRect(QRectF(99.8, 99.9, 200.4, 100.2));
    QTest::newRow("-1 line shrinks 2 %")
        << QRectF(100, 100, 200, 100) << -1.0 << OptRect(QRectF(102, 101, 196, 98));
    QTest::newRow("never beyond the view")
        << QRectF(0, 0, 400, 500) << 50.0 << OptRect(QRectF(-40, -50, 480, 600));
    QTest::newRow("short side kept at 24")
        << QRectF(100, 100, 50, 25) << -10.0 << OptRect(QRectF(101, 100.5, 48, 24));
    QTest::newRow("at 24 already: no change") << QRectF(100, 100, 48, 24) << -10.0 << OptRect();
    QTest::newRow("within the no-change band") << QRectF(100, 100, 200, 100) << 0.04 << OptRect();
    QTest::newRow("larger than the view only shrinks") << QRectF(0, 0, 1000, 300) << 5.0 << OptRect();
    QTest::newRow("larger than the view shrinks")
        << QRectF(0, 0, 1000, 300) << -5.0 << OptRect(QRectF(50, 15, 900, 270));
}

void TestScreenshotSelectionGeometry::zoomedRegion() {
    QFETCH(QRectF, region);
    QFETCH(double, delta);
    QFETCH(OptRect, expected);
    const OptRect got = G::zoomedRegion(region, QSizeF(800, 600), delta);
    QCOMPARE(got.has_value(), expected.has_value());
    if (!got)
        return;
    const auto near = [](double a, double b) { return std::abs(a - b) < 1e-9; };
    QVERIFY2(
        near(got->x(), expected->x()) && near(got->y(), expected->y()) &&
            near(got->width(), expected->width()) && near(got->height(), expected->height()),
        qPrintable(
            QStringLiteral("%1 %2 %3 %4").arg(got->x()).arg(got->y()).arg(got->width()).arg(got->height())));
}

void TestScreenshotSelectionGeometry::pixelRectAndOffset() {
    // A 600-point-high display at scale 2: the view's bottom-left is the image's last row.
    QCOMPARE(G::pixelRect(QRectF(10, 20, 30, 40), 600, 2), QRect(20, 1080, 60, 80));
    QCOMPARE(G::pixelRect(QRectF(0.25, 0, 10, 10), 600, 1), QRect(0, 590, 11, 10));
    // A hair off a whole pixel does not widen the crop.
    QCOMPARE(G::pixelRect(QRectF(0.1 * 3, 0, 0.1 * 7, 1), 10, 10), QRect(3, 90, 7, 10));
    // Moving the region right and up by 5 points: content moves left and down inside it.
    QCOMPARE(G::regionChangeOffset(QRectF(100, 100, 50, 50), QRectF(105, 105, 50, 50), 600, 2),
             QSizeF(-10, 10));
}

void TestScreenshotSelectionGeometry::trimmedWindowFrame_data() {
    QTest::addColumn<QRectF>("picked");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QRectF>("expected");
    // A 440 x 340 pixel window image trimmed to the box (20, 10, 400, 300).
    QTest::newRow("picked rectangle already trimmed keeps its origin")
        << QRectF(50, 60, 201, 149) << 2.0 << QRectF(50, 60, 200, 150);
    QTest::newRow("untrimmed pick moves by the margin")
        << QRectF(50, 60, 220, 170) << 2.0 << QRectF(60, 75, 200, 150);
    QTest::newRow("scale 1") << QRectF(0, 0, 440, 340) << 1.0 << QRectF(20, 30, 400, 300);
}

void TestScreenshotSelectionGeometry::trimmedWindowFrame() {
    QFETCH(QRectF, picked);
    QFETCH(double, scale);
    QFETCH(QRectF, expected);
    QCOMPARE(G::trimmedWindowFrame(picked, QSize(440, 340), QRect(20, 10, 400, 300), QSize(400, 300), scale),
             expected);
}

void TestScreenshotSelectionGeometry::regionText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<OptRect>("expected");
    QTest::newRow("written form") << "{{10, 20}, {300, 200}}" << OptRect(QRectF(10, 20, 300, 200));
    QTest::newRow("fractions, signs, exponents, spaces")
        << " { {-1.5,+2e1} , {.5, 3.} } " << OptRect(QRectF(-1.5, 20, 0.5, 3));
    QTest::newRow("empty") << "" << OptRect();
    QTest::newRow("three numbers") << "{{1, 2}, {3}}" << OptRect();
    QTest::newRow("trailing text") << "{{1, 2}, {3, 4}}x" << OptRect();
    QTest::newRow("not a number") << "{{1, 2}, {nan, 4}}" << OptRect();
    QTest::newRow("infinity") << "{{1, 2}, {inf, 4}}" << OptRect();
    QTest::newRow("overflows to infinity") << "{{1, 2}, {1e999, 4}}" << OptRect();
    QTest::newRow("another shape") << "10 20 300 200" << OptRect();
}

void TestScreenshotSelectionGeometry::regionText() {
    QFETCH(QString, text);
    QFETCH(OptRect, expected);
    QCOMPARE(G::regionFromString(text), expected);
}

void TestScreenshotSelectionGeometry::regionTextRoundTrips() {
    QCOMPARE(G::regionString(QRectF(10, -20.5, 300, 0.1)), QStringLiteral("{{10, -20.5}, {300, 0.1}}"));
    for (const QRectF& r : {QRectF(0, 0, 1512, 982), QRectF(-1920.25, 33.3333, 640.125, 1e-3)})
        QCOMPARE(G::regionFromString(G::regionString(r)), OptRect(r));
}

void TestScreenshotSelectionGeometry::lastRegionLocal_data() {
    QTest::addColumn<QRectF>("stored");
    QTest::addColumn<OptRect>("expected");
    // The view's frame: a 1920 x 1080 display to the right of the primary one.
    QTest::newRow("on this display") << QRectF(2020, 100, 300, 200) << OptRect(QRectF(100, 100, 300, 200));
    QTest::newRow("7 points wide is ignored") << QRectF(2020, 100, 7, 200) << OptRect();
    QTest::newRow("7 points high is ignored") << QRectF(2020, 100, 300, 7) << OptRect();
    QTest::newRow("8 x 8 counts") << QRectF(2020, 100, 8, 8) << OptRect(QRectF(100, 100, 8, 8));
    QTest::newRow("on another display") << QRectF(100, 100, 300, 200) << OptRect();
    QTest::newRow("touching the edge only") << QRectF(1620, 100, 300, 200) << OptRect();
    QTest::newRow("straddling is pulled inside")
        << QRectF(3700, 1000, 300, 200) << OptRect(QRectF(1620, 880, 300, 200));
    QTest::newRow("larger than the display is cut to it")
        << QRectF(1900, -100, 3000, 2000) << OptRect(QRectF(0, 0, 1920, 1080));
}

void TestScreenshotSelectionGeometry::lastRegionLocal() {
    QFETCH(QRectF, stored);
    QFETCH(OptRect, expected);
    QCOMPARE(G::lastRegionLocal(stored, QRectF(1920, 0, 1920, 1080)), expected);
}

QTEST_GUILESS_MAIN(TestScreenshotSelectionGeometry)
#include "tst_screenshot_selection_geometry.moc"
