// Which element lies under the pointer, per kind.
#include "AnnotationBuilders.h"
#include "FixedTextMeasuring.h"
#include "annotation/HitTesting.h"
#include <QTest>

namespace {

AnnotationElement boxOf(AnnotationKind kind, QRectF rect, std::optional<RGBAColor> fill = std::nullopt) {
    AnnotationStyle style;
    style.fillColor = fill;
    return makeElement(std::move(kind), Geometry::rect(rect), style);
}

} // namespace

class HitTestingTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { FixedTextMeasuring::install(); }

    void distances() {
        QCOMPARE(HitTesting::distanceToSegment({50, 5}, {0, 0}, {100, 0}), 5.0);
        QCOMPARE(HitTesting::distanceToSegment({103, 4}, {0, 0}, {100, 0}), 5.0); // beyond the end
        QCOMPARE(HitTesting::distanceToSegment({3, 4}, {0, 0}, {0, 0}), 5.0);
        QCOMPARE(HitTesting::distanceToRectBorder({13, 14}, {0, 0, 10, 10}), 5.0);
        QCOMPARE(HitTesting::distanceToRectBorder({3, 5}, {0, 0, 10, 10}), 3.0);
        QCOMPARE(HitTesting::distanceToEllipseBorder({50, 30}, {0, 0, 100, 60}), 30.0); // the centre
        QCOMPARE(HitTesting::distanceToEllipseBorder({50, 50}, {0, 0, 100, 60}), 10.0);
        QVERIFY(std::abs(HitTesting::distanceToEllipseBorder({110, 50}, {0, 0, 100, 100}) - 10) < 1e-12);
        // Too thin an ellipse falls back to the rectangle border.
        QCOMPARE(HitTesting::distanceToEllipseBorder({10, 25}, {0, 0, 1, 50}),
                 HitTesting::distanceToRectBorder({10, 25}, {0, 0, 1, 50}));
    }

    void hits_data() {
        QTest::addColumn<AnnotationElement>("element");
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<double>("tolerance");
        QTest::addColumn<bool>("hit");

        const AnnotationElement outline = boxOf(AnnotationKind::rectangle(), {10, 10, 100, 100});
        QTest::newRow("outline: 5 outside the border") << outline << QPointF(5, 50) << 2.0 << true;
        QTest::newRow("outline: 6 outside the border") << outline << QPointF(4, 50) << 2.0 << false;
        QTest::newRow("outline: 5 inside the border") << outline << QPointF(15, 50) << 2.0 << true;
        QTest::newRow("outline: middle") << outline << QPointF(60, 60) << 2.0 << false;
        const AnnotationElement filled =
            boxOf(AnnotationKind::rectangle(), {10, 10, 100, 100}, RGBAColor::Palette::blue);
        QTest::newRow("filled: middle") << filled << QPointF(60, 60) << 2.0 << true;
        const AnnotationElement spotlight =
            boxOf(AnnotationKind::spotlight(), {0, 0, 100, 100}, RGBAColor::Palette::blue);
        QTest::newRow("spotlight: centre never") << spotlight << QPointF(50, 50) << 10.0 << false;
        QTest::newRow("spotlight: border") << spotlight << QPointF(2, 50) << 0.0 << true;
        const AnnotationElement mosaic = boxOf(AnnotationKind::mosaic(), {0, 0, 100, 100});
        QTest::newRow("mosaic: whole box plus tolerance") << mosaic << QPointF(102, 50) << 3.0 << true;
        QTest::newRow("mosaic: beyond the tolerance") << mosaic << QPointF(104, 50) << 3.0 << false;
        QTest::newRow("mosaic: centre") << mosaic << QPointF(50, 50) << 0.0 << true;
        QTest::newRow("negative rect is standardized")
            << boxOf(AnnotationKind::image({}), {100, 100, -100, -100}) << QPointF(50, 50) << 0.0 << true;
        const AnnotationElement ellipse = boxOf(AnnotationKind::ellipse(), {0, 0, 100, 100});
        QTest::newRow("ellipse: centre unfilled") << ellipse << QPointF(50, 50) << 0.0 << false;
        QTest::newRow("ellipse: near its curve") << ellipse << QPointF(50, 104) << 0.0 << true;
        QTest::newRow("ellipse: box corner is off the curve") << ellipse << QPointF(2, 2) << 0.0 << false;
        QTest::newRow("ellipse: filled centre")
            << boxOf(AnnotationKind::ellipse(), {0, 0, 100, 100}, RGBAColor::Palette::red) << QPointF(50, 50)
            << 0.0 << true;

        TranslatedBlock block{"a", "b", std::nullopt, "de", false, false, std::nullopt, false};
        QTest::newRow("translated block: shown")
            << boxOf(AnnotationKind::translatedText(block), {0, 0, 100, 40}) << QPointF(50, 20) << 0.0
            << true;
        block.isHidden = true;
        QTest::newRow("translated block: hidden never")
            << boxOf(AnnotationKind::translatedText(block), {0, 0, 100, 40}) << QPointF(50, 20) << 10.0
            << false;

        // Watermark "WATERMARK" at size 40: a 180 × 40 tile at the image centre.
        AnnotationStyle flat;
        flat.watermarkAngle = 0;
        const AnnotationElement mark =
            makeElement(AnnotationKind::watermark("WATERMARK"), Geometry::rect({0, 0, 1000, 1000}), [&] {
                AnnotationStyle s = flat;
                s.fontSize = 40;
                return s;
            }());
        QTest::newRow("watermark: central tile") << mark << QPointF(500, 500) << 0.0 << true;
        QTest::newRow("watermark: tile edge plus 5") << mark << QPointF(595, 500) << 0.0 << true;
        QTest::newRow("watermark: beyond the tile") << mark << QPointF(596, 500) << 0.0 << false;
        QTest::newRow("watermark: a repeated tile") << mark << QPointF(500, 700) << 0.0 << false;
        AnnotationElement movedMark = mark;
        movedMark.style.watermarkOffset = QSizeF(100, 200);
        QTest::newRow("watermark: offset tile") << movedMark << QPointF(600, 700) << 0.0 << true;
        AnnotationElement turnedMark = mark;
        turnedMark.style.watermarkAngle = 90;
        QTest::newRow("watermark: turned tile") << turnedMark << QPointF(500, 580) << 0.0 << true;
        QTest::newRow("watermark: turned tile is narrow") << turnedMark << QPointF(530, 500) << 0.0 << false;
        QTest::newRow("watermark: empty text")
            << makeElement(AnnotationKind::watermark(""), Geometry::rect({0, 0, 1000, 1000}))
            << QPointF(500, 500) << 0.0 << false;

        const AnnotationElement arrow =
            makeElement(AnnotationKind::arrow(), Geometry::segment({0, 0}, {100, 0}));
        QTest::newRow("arrow: within half width") << arrow << QPointF(50, 5) << 0.0 << true;
        QTest::newRow("arrow: beyond") << arrow << QPointF(50, 5.1) << 0.0 << false;
        AnnotationElement bent = arrow;
        bent.style.curvature = 20;
        QTest::newRow("bent arrow: along its curve") << bent << QPointF(50, 20) << 0.0 << true;
        QTest::newRow("bent arrow: off its chord") << bent << QPointF(50, 0) << 0.0 << false;
        AnnotationElement routed = arrow;
        routed.style.midPoints = QList<QPointF>{{50, -40}};
        QTest::newRow("routed arrow: through its mid point") << routed << QPointF(50, -40) << 0.0 << true;

        QTest::newRow("path: single point")
            << makeElement(AnnotationKind::freehand(), Geometry::path({{10, 10}})) << QPointF(13, 14) << 0.0
            << true;
        QTest::newRow("path: empty") << makeElement(AnnotationKind::freehand(), Geometry::path({}))
                                     << QPointF(0, 0) << 100.0 << false;
        // The smoothed stroke swings 16 past the corner points at x 300.
        const AnnotationElement loop =
            makeElement(AnnotationKind::freehand(), Geometry::path({{0, 0}, {300, 0}, {300, 100}, {0, 100}}));
        QTest::newRow("freehand: on its curve beyond its points") << loop << QPointF(315, 50) << 0.0 << true;
        QTest::newRow("freehand: past its curve") << loop << QPointF(330, 50) << 0.0 << false;
        QTest::newRow("freehand: far from it") << loop << QPointF(700, 500) << 0.0 << false;
        QTest::newRow("highlighter: along its points")
            << makeElement(AnnotationKind::highlighter(), Geometry::path({{0, 0}, {100, 0}, {100, 100}}))
            << QPointF(103, 50) << 0.0 << true;

        QTest::newRow("point of another kind: its visual box")
            << makeElement(AnnotationKind::rectangle(), Geometry::point({10, 10})) << QPointF(11, 11) << 2.0
            << true;
        QTest::newRow("point of another kind: maximum edges are outside")
            << makeElement(AnnotationKind::rectangle(), Geometry::point({10, 10})) << QPointF(12, 11) << 2.0
            << false;

        // "abcd" at size 20: body (0, 0, 40, 20) about the pivot (20, 10).
        AnnotationElement text = textAt("abcd", {0, 0}, 20);
        QTest::newRow("text: body") << text << QPointF(39, 19) << 0.0 << true;
        QTest::newRow("text: body is tested without padding") << text << QPointF(42, 10) << 0.0 << false;
        text.style.rotation = 90;
        QTest::newRow("turned text: on the turned body") << text << QPointF(20, 28) << 0.0 << true;
        QTest::newRow("turned text: off the turned body") << text << QPointF(38, 10) << 0.0 << false;
        text.style.leaderTip = QPointF(20, 200);
        QTest::newRow("turned text: leader stays unturned") << text << QPointF(20, 150) << 0.0 << true;
        QTest::newRow("turned text: no leader sideways") << text << QPointF(150, 10) << 0.0 << false;
    }
    void hits() {
        QFETCH(AnnotationElement, element);
        QFETCH(QPointF, point);
        QFETCH(double, tolerance);
        QFETCH(bool, hit);
        QCOMPARE(HitTesting::hitTest(element, point, tolerance), hit);
    }

    void leaderTolerances() {
        AnnotationElement badge = badgeAt({0, 0}, 12);
        badge.style.leaderTip = QPointF(200, 0);
        badge.style.leaderWidth = 2;
        QVERIFY(!HitTesting::hitTest(badge, {100, 5.5}, 0));
        QVERIFY(HitTesting::isOverLeader(badge, {100, 5.5}, 0));
        QVERIFY(HitTesting::hitTest(badge, {100, 5}, 0));
        QVERIFY(!HitTesting::isOverLeader(badge, {0, 0}, 0)); // the body is not the leader
        QVERIFY(!HitTesting::isOverLeader(badge, {100, 7}, 0));
        badge.style.leaderWidth = 12;
        QVERIFY(HitTesting::hitTest(badge, {100, 5.9}, 0));
        badge.style.leaderWidth.reset(); // a default leader is 8 wide
        QVERIFY(!HitTesting::hitTest(badge, {100, 5.5}, 0));
        QVERIFY(HitTesting::hitTest(badge, {100, 5.5}, 2));
        badge.style.leaderTip.reset();
        QVERIFY(!HitTesting::isOverLeader(badge, {100, 0}, 10));
        QVERIFY(!HitTesting::isOverLeader(
            makeElement(AnnotationKind::arrow(), Geometry::segment({0, 0}, {9, 9})), {5, 5}, 10));
    }

    void topmost() {
        QCOMPARE(HitTesting::topmost({}, {0, 0}, 10), std::nullopt);
        const AnnotationElement below = boxOf(AnnotationKind::mosaic(), {0, 0, 100, 100});
        const AnnotationElement above = boxOf(AnnotationKind::blur(), {50, 50, 100, 100});
        const QList<AnnotationElement> elements{below, above};
        QCOMPARE(HitTesting::topmost(elements, {75, 75}, 0), std::optional<QUuid>(above.id));
        QCOMPARE(HitTesting::topmost(elements, {25, 25}, 0), std::optional<QUuid>(below.id));
        QCOMPARE(HitTesting::topmost(elements, {300, 300}, 0), std::nullopt);
    }
};

QTEST_MAIN(HitTestingTest)
#include "tst_HitTesting.moc"
