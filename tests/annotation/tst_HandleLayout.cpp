// Where each element's grips sit, and how dragging them reshapes it.
#include "AnnotationBuilders.h"
#include "FixedTextMeasuring.h"
#include "annotation/ElementRotation.h"
#include "annotation/HandleLayout.h"
#include "annotation/LeaderSupport.h"
#include "annotation/LensDial.h"
#include "annotation/SegmentCurve.h"
#include <QTest>

Q_DECLARE_METATYPE(RectHandle)

namespace {

QList<Handle> handleList(const QList<HandlePlacement>& placements) {
    QList<Handle> list;
    for (const HandlePlacement& p : placements)
        list.append(p.handle);
    return list;
}

QPointF pointOf(const QList<HandlePlacement>& placements, const Handle& handle) {
    for (const HandlePlacement& p : placements)
        if (p.handle == handle)
            return p.point;
    return QPointF(qQNaN(), qQNaN());
}

QRectF rectOf(const AnnotationElement& e) {
    return *e.geometry.asRect();
}

QList<Handle> boxHandles() {
    QList<Handle> list;
    for (RectHandle h : allCases<RectHandle>())
        list.append(Handle::rect(h));
    return list;
}

} // namespace

class HandleLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { FixedTextMeasuring::install(); }

    void segmentHandles() {
        AnnotationElement arrow = makeElement(AnnotationKind::arrow(), Geometry::segment({0, 0}, {100, 0}));
        QList<HandlePlacement> h = HandleLayout::handles(arrow);
        QCOMPARE(handleList(h),
                 (QList<Handle>{Handle::segmentStart(), Handle::segmentEnd(), Handle::curveMid()}));
        QCOMPARE(h[0].point, QPointF(0, 0));
        QCOMPARE(h[1].point, QPointF(100, 0));
        QCOMPARE(h[2].point, QPointF(50, 0));
        arrow.style.curvature = 20;
        QCOMPARE(pointOf(HandleLayout::handles(arrow), Handle::curveMid()), QPointF(50, 20));
        arrow.style.midPoints = QList<QPointF>{{30, 5}, {60, -5}};
        h = HandleLayout::handles(arrow);
        QCOMPARE(handleList(h), (QList<Handle>{Handle::segmentStart(), Handle::segmentEnd(),
                                               Handle::midPoint(0), Handle::midPoint(1)}));
        QCOMPARE(h[3].point, QPointF(60, -5));
    }

    void boxHandles_data() {
        QTest::addColumn<AnnotationElement>("element");
        QTest::addColumn<QList<Handle>>("extra");
        QTest::newRow("ellipse") << makeElement(AnnotationKind::ellipse(), Geometry::rect({0, 0, 100, 50}))
                                 << QList<Handle>{};
        QTest::newRow("image") << makeElement(AnnotationKind::image({}), Geometry::rect({0, 0, 100, 50}))
                               << QList<Handle>{};
        QTest::newRow("rectangle") << makeElement(AnnotationKind::rectangle(),
                                                  Geometry::rect({0, 0, 100, 50}))
                                   << QList<Handle>{Handle::cornerRadius()};
        QTest::newRow("spotlight") << makeElement(AnnotationKind::spotlight(),
                                                  Geometry::rect({0, 0, 100, 50}))
                                   << QList<Handle>{Handle::cornerRadius()};
        QTest::newRow("magnifier") << makeElement(AnnotationKind::magnifier(),
                                                  Geometry::rect({0, 0, 100, 50}))
                                   << QList<Handle>{Handle::cornerRadius(), Handle::lensPan(),
                                                    Handle::lensZoom()};
    }
    void boxHandles() {
        QFETCH(AnnotationElement, element);
        QFETCH(QList<Handle>, extra);
        QCOMPARE(handleList(HandleLayout::handles(element)), ::boxHandles() + extra);
    }

    void boxPlacement() {
        // A negative size is standardized first.
        const AnnotationElement rect =
            makeElement(AnnotationKind::rectangle(), Geometry::rect({110, 10, -100, 60}));
        const QList<HandlePlacement> h = HandleLayout::handles(rect);
        const QList<QPointF> expected{{10, 10},  {60, 10}, {110, 10}, {110, 40},
                                      {110, 70}, {60, 70}, {10, 70},  {10, 40}};
        for (int i = 0; i < 8; ++i)
            QCOMPARE(h[i].point, expected[i]);
        QCOMPARE(pointOf(h, Handle::cornerRadius()), QPointF(28, 28)); // radius 16 sits at least 18 in
        AnnotationElement small = makeElement(AnnotationKind::rectangle(), Geometry::rect({0, 0, 20, 20}));
        small.style.cornerRadius = 0;
        QCOMPARE(pointOf(HandleLayout::handles(small), Handle::cornerRadius()), QPointF(10, 10));
        AnnotationElement round = rect;
        round.style.cornerRadius = 25;
        QCOMPARE(pointOf(HandleLayout::handles(round), Handle::cornerRadius()), QPointF(35, 35));

        const AnnotationElement lens =
            makeElement(AnnotationKind::magnifier(), Geometry::rect({0, 0, 100, 60}));
        QCOMPARE(pointOf(HandleLayout::handles(lens), Handle::lensPan()), QPointF(50, 44));
        QCOMPARE(pointOf(HandleLayout::handles(lens), Handle::lensZoom()), QPointF(76, 44));
    }

    void pathHandles() {
        const AnnotationElement flat =
            makeElement(AnnotationKind::freehand(), Geometry::path({{0, 5}, {10, 5}, {30, 5}}));
        QVERIFY(HandleLayout::handles(flat).isEmpty());
        const QList<HandlePlacement> points = HandleLayout::pathPointHandles(flat);
        QCOMPARE(handleList(points),
                 (QList<Handle>{Handle::midPoint(0), Handle::midPoint(1), Handle::midPoint(2)}));
        QCOMPARE(points[2].point, QPointF(30, 5));
        const AnnotationElement stroke =
            makeElement(AnnotationKind::freehand(), Geometry::path({{0, 0}, {10, 20}}));
        QCOMPARE(handleList(HandleLayout::handles(stroke)), ::boxHandles());
        QVERIFY(HandleLayout::pathPointHandles(makeElement(AnnotationKind::line(), Geometry::segment({}, {})))
                    .isEmpty());
    }

    void textAndBadgeHandles() {
        QCOMPARE(HandleLayout::textFrameBox({0, 0, 100, 20}, 24), QRectF(-20, -22, 140, 60));
        QCOMPARE(HandleLayout::textFrameBox({0, 0, 100, 20}, 25),
                 QRectF(-20, -23, 140, 60)); // 2.5 rounds away

        // "abcd" at size 24: body (0, 0, 48, 24), frame (-20, -22, 88, 64).
        AnnotationElement text = textAt("abcd", {0, 0}, 24);
        QList<HandlePlacement> h = HandleLayout::handles(text);
        QCOMPARE(handleList(h),
                 (QList<Handle>{Handle::rect(RectHandle::topLeft), Handle::rect(RectHandle::topRight),
                                Handle::rect(RectHandle::bottomRight), Handle::rect(RectHandle::bottomLeft),
                                Handle::leaderSpawn()}));
        QCOMPARE(h[0].point, QPointF(-20, -22));
        QCOMPARE(h[2].point, QPointF(68, 42));
        QCOMPARE(h[4].point, QPointF(24, -22));

        text.style.leaderTip = QPointF(200, 12);
        h = HandleLayout::handles(text);
        QCOMPARE(handleList(h).mid(4), (QList<Handle>{Handle::segmentEnd(), Handle::curveMid()}));
        const QPointF start = *LeaderSupport::leaderStart(text);
        QCOMPARE(h[5].point, SegmentCurve::apex(start, {200, 12}, 0));

        AnnotationElement badge = badgeAt({0, 0}, 20);
        h = HandleLayout::handles(badge);
        QCOMPARE(handleList(h),
                 (QList<Handle>{Handle::rect(RectHandle::bottomRight), Handle::leaderSpawn()}));
        QCOMPARE(h[0].point, QPointF(20, 20));
        QCOMPARE(h[1].point, QPointF(0, -20));
        badge.style.leaderTip = QPointF(100, 100);
        badge.style.midPoints = QList<QPointF>{{50, 0}, {80, 40}};
        QCOMPARE(handleList(HandleLayout::handles(badge)),
                 (QList<Handle>{Handle::rect(RectHandle::bottomRight), Handle::segmentEnd(),
                                Handle::midPoint(0), Handle::midPoint(1)}));
    }

    void watermarkHandles() {
        AnnotationElement mark =
            makeElement(AnnotationKind::watermark("WM"), Geometry::rect({0, 0, 1000, 500}));
        mark.style.watermarkAngle = 0;
        mark.style.fontSize = 40; // a 40 × 40 tile
        QList<HandlePlacement> h = HandleLayout::handles(mark);
        QCOMPARE(handleList(h),
                 (QList<Handle>{Handle::watermarkDial(), Handle::rect(RectHandle::bottomRight)}));
        QCOMPARE(h[0].point, QPointF(500, 310)); // 0.12 × 500 below the centre
        QCOMPARE(h[1].point, QPointF(520, 270));
        mark.style.watermarkSpacing = 0.1;
        const QPointF lowSpacing = HandleLayout::handles(mark)[0].point;
        mark.style.watermarkSpacing = 0.3;
        QCOMPARE(lowSpacing, HandleLayout::handles(mark)[0].point);
        QCOMPARE(lowSpacing, QPointF(500, 268));
        mark.style.watermarkAngle = 90;
        mark.style.watermarkOffset = QSizeF(10, 0);
        QVERIFY(near(HandleLayout::watermarkDialPosition(mark, {0, 0, 1000, 500}), {510 - 18, 250}));
        QVERIFY(near(HandleLayout::watermarkSizeGrip(mark, {0, 0, 1000, 500}), {510 - 20, 270}));
    }

    void lensDial() {
        QCOMPARE(LensDial::zoom(2, 36), 3.0);
        QCOMPARE(LensDial::zoom(2, -200), 1.0);
        QCOMPARE(LensDial::zoom(7.9, 36), 8.0);
        QCOMPARE(LensDial::zoom(2, 10), 2.3);
        QCOMPARE(LensDial::zoom(qQNaN(), 10), 1.0);
        QCOMPARE(LensDial::ringRadius({0, 0, 10, 50}), 26.0);
        QCOMPARE(LensDial::ringRadius({0, 0, 10, 100}), 26.0);
        QCOMPARE(LensDial::ringRadius({0, 0, 10, 150}), 36.0);
        QCOMPARE(LensDial::ringRadius({0, 0, 10, 300}), 42.0);
        QCOMPARE(LensDial::center({0, 0, 100, 60}), QPointF(50, 44));
        QCOMPARE(LensDial::center({0, 0, 100, 20}), QPointF(50, 10));
        QCOMPARE(LensDial::center({0, 0, 100, 400}), QPointF(50, 200 + 0.22 * 400 + 10));
        QCOMPARE(LensDial::ringSwell(2, 3), 4.0);
        QCOMPARE(LensDial::ringSwell(2, 10), 16.0);
        QCOMPARE(LensDial::ringSwell(5, 1), -12.0);
    }

    void effectiveHandle_data() {
        QTest::addColumn<RectHandle>("handle");
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<RectHandle>("effective");
        QTest::newRow("right crosses left") << RectHandle::right << QPointF(-20, 10) << RectHandle::left;
        QTest::newRow("right on the left edge") << RectHandle::right << QPointF(0, 10) << RectHandle::right;
        QTest::newRow("topLeft crosses both")
            << RectHandle::topLeft << QPointF(120, 60) << RectHandle::bottomRight;
        QTest::newRow("topLeft crosses down")
            << RectHandle::topLeft << QPointF(50, 60) << RectHandle::bottomLeft;
        QTest::newRow("top crosses bottom") << RectHandle::top << QPointF(500, 51) << RectHandle::bottom;
        QTest::newRow("bottom stays") << RectHandle::bottom << QPointF(-500, 10) << RectHandle::bottom;
        QTest::newRow("bottomRight crosses left")
            << RectHandle::bottomRight << QPointF(-1, 40) << RectHandle::bottomLeft;
    }
    void effectiveHandle() {
        QFETCH(RectHandle, handle);
        QFETCH(QPointF, point);
        QFETCH(RectHandle, effective);
        QCOMPARE(HandleLayout::effectiveHandle(handle, {0, 0, 100, 50}, point), effective);
    }

    void boxResize_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<RectHandle>("handle");
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<bool>("constrained");
        QTest::addColumn<bool>("fromCenter");
        QTest::addColumn<QRectF>("result");
        using C = AnnotationKind::Case;
        // On (0, 0, 100, 50), or (0, 0, 200, 100) for pictures.
        QTest::newRow("free, right past the left edge")
            << int(C::rectangle) << RectHandle::right << QPointF(-20, 10) << false << false
            << QRectF(-20, 0, 20, 50);
        QTest::newRow("free, top edge") << int(C::rectangle) << RectHandle::top << QPointF(70, -30) << false
                                        << false << QRectF(0, -30, 100, 80);
        QTest::newRow("square corner") << int(C::rectangle) << RectHandle::bottomRight << QPointF(80, 30)
                                       << true << false << QRectF(0, 0, 80, 80);
        QTest::newRow("square corner, crossed")
            << int(C::rectangle) << RectHandle::bottomRight << QPointF(-30, 10) << true << false
            << QRectF(-30, 0, 30, 30);
        QTest::newRow("square edge stays free") << int(C::rectangle) << RectHandle::right << QPointF(150, 999)
                                                << true << false << QRectF(0, 0, 150, 50);
        QTest::newRow("centre, corner") << int(C::ellipse) << RectHandle::topLeft << QPointF(40, 20) << false
                                        << true << QRectF(40, 20, 20, 10);
        QTest::newRow("centre, squared corner") << int(C::ellipse) << RectHandle::topLeft << QPointF(40, 20)
                                                << true << true << QRectF(40, 15, 20, 20);
        QTest::newRow("centre, side") << int(C::ellipse) << RectHandle::left << QPointF(-10, 0) << false
                                      << true << QRectF(-10, 0, 120, 50);
        QTest::newRow("picture keeps its aspect")
            << int(C::image) << RectHandle::bottomRight << QPointF(300, 120) << false << false
            << QRectF(0, 0, 300, 150);
        QTest::newRow("picture freed by the flag")
            << int(C::image) << RectHandle::bottomRight << QPointF(300, 120) << true << false
            << QRectF(0, 0, 300, 120);
        QTest::newRow("picture, top edge") << int(C::image) << RectHandle::top << QPointF(0, -50) << false
                                           << false << QRectF(-50, -50, 300, 150);
        QTest::newRow("picture, top edge never flips") << int(C::image) << RectHandle::top << QPointF(0, 150)
                                                       << false << false << QRectF(50, 50, 100, 50);
        QTest::newRow("picture, right edge") << int(C::image) << RectHandle::right << QPointF(100, 0) << false
                                             << false << QRectF(0, 25, 100, 50);
        QTest::newRow("picture, corner past the anchor")
            << int(C::image) << RectHandle::bottomRight << QPointF(-100, -10) << false << false
            << QRectF(-100, -50, 100, 50);
        QTest::newRow("picture, from the centre")
            << int(C::image) << RectHandle::bottomRight << QPointF(250, 60) << false << true
            << QRectF(-50, -25, 300, 150);
        QTest::newRow("picture, centre without square")
            << int(C::image) << RectHandle::bottomRight << QPointF(250, 60) << true << true
            << QRectF(-50, 40, 300, 20);
    }
    void boxResize() {
        QFETCH(int, kind);
        QFETCH(RectHandle, handle);
        QFETCH(QPointF, point);
        QFETCH(bool, constrained);
        QFETCH(bool, fromCenter);
        QFETCH(QRectF, result);
        const AnnotationKind::Case c = AnnotationKind::Case(kind);
        const QRectF start =
            c == AnnotationKind::Case::image ? QRectF(0, 0, 200, 100) : QRectF(0, 0, 100, 50);
        const AnnotationElement e = makeElement(AnnotationKind::plain(c), Geometry::rect(start));
        const AnnotationElement resized =
            HandleLayout::resizeRotated(e, Handle::rect(handle), point, constrained, fromCenter);
        QVERIFY2(near(rectOf(resized), result), qPrintable(QDebug::toString(rectOf(resized))));
        QCOMPARE(e.geometry, Geometry::rect(start)); // the starting element is untouched
    }

    void segmentEnds() {
        const AnnotationElement arrow =
            makeElement(AnnotationKind::arrow(), Geometry::segment({0, 0}, {100, 0}));
        auto at = [](double degrees) {
            const double a = qDegreesToRadians(degrees);
            return QPointF(100 * std::cos(a), 100 * std::sin(a));
        };
        const Geometry snapped =
            HandleLayout::resize(arrow, Handle::segmentEnd(), at(31), true, false).geometry;
        QVERIFY(near(snapped.asSegment()->to, at(30)));
        QCOMPARE(
            HandleLayout::resize(arrow, Handle::segmentEnd(), at(33), true, false).geometry.asSegment()->to,
            at(33));
        QCOMPARE(
            HandleLayout::resize(arrow, Handle::segmentEnd(), at(31), false, false).geometry.asSegment()->to,
            at(31));
        const Geometry start =
            HandleLayout::resize(arrow, Handle::segmentStart(), {10, 20}, false, false).geometry;
        QCOMPARE(start, Geometry::segment({10, 20}, {100, 0}));
        const AnnotationElement bent =
            HandleLayout::resize(arrow, Handle::curveMid(), {50, -15}, false, false);
        QCOMPARE(bent.style.curvature, -15.0);
        QCOMPARE(HandleLayout::resize(arrow.geometry, Handle::cornerRadius(), {5, 5}, false, false),
                 arrow.geometry);
    }

    void leaderGrips() {
        AnnotationElement text = textAt("abcd", {0, 0}, 20); // body (0, 0, 40, 20)
        text.style.leaderTip = QPointF(200, 10);
        text.style.leaderWidth = 5;
        text.style.curvature = 12;
        text.style.midPoints = QList<QPointF>{{100, 50}};
        const AnnotationElement dropped =
            HandleLayout::resize(text, Handle::segmentEnd(), {10, 10}, false, false);
        QVERIFY(!dropped.style.leaderTip && !dropped.style.leaderWidth);
        QCOMPARE(dropped.style.curvature, 0.0);
        QCOMPARE(dropped.style.midPoints, text.style.midPoints);

        const AnnotationElement moved =
            HandleLayout::resize(text, Handle::segmentEnd(), {300, 40}, false, false);
        QCOMPARE(moved.style.leaderTip, std::optional<QPointF>(QPointF(300, 40)));
        // Constrained tips snap about the body centre (20, 10).
        const AnnotationElement snapped =
            HandleLayout::resize(text, Handle::segmentEnd(), {220, 13}, true, false);
        QVERIFY(near(*snapped.style.leaderTip, {20 + std::hypot(200, 3), 10}));

        AnnotationElement badge = badgeAt({0, 0}, 12);
        const AnnotationElement spawned =
            HandleLayout::resize(badge, Handle::leaderSpawn(), {0, -80}, false, false);
        QCOMPARE(spawned.style.leaderTip, std::optional<QPointF>(QPointF(0, -80)));
        QVERIFY(!HandleLayout::resize(badge, Handle::leaderSpawn(), {5, 5}, false, false).style.leaderTip);

        badge.style.leaderTip = QPointF(100, 0);
        const AnnotationElement curved =
            HandleLayout::resize(badge, Handle::curveMid(), {56, 30}, false, false);
        const QPointF start = *LeaderSupport::leaderStart(badge);
        QCOMPARE(curved.style.curvature, SegmentCurve::curvature(start, {100, 0}, {56, 30}));
        QVERIFY(curved.style.curvature > 29);
    }

    void watermarkDrags() {
        AnnotationElement mark =
            makeElement(AnnotationKind::watermark("WM"), Geometry::rect({0, 0, 1000, 1000}));
        mark.style.fontSize = 40;
        const double a = qDegreesToRadians(40.0);
        const QPointF dial(500 - 200 * std::sin(a), 500 + 200 * std::cos(a));
        QCOMPARE(HandleLayout::resize(mark, Handle::watermarkDial(), dial, true, false).style.watermarkAngle,
                 45.0);
        QVERIFY(
            std::abs(
                HandleLayout::resize(mark, Handle::watermarkDial(), dial, false, false).style.watermarkAngle -
                40) < 1e-9);
        const AnnotationElement spaced =
            HandleLayout::resize(mark, Handle::watermarkDial(), dial, false, false);
        QVERIFY(std::abs(spaced.style.watermarkSpacing - 200.0 / 120) < 1e-9);
        const AnnotationElement still =
            HandleLayout::resize(mark, Handle::watermarkDial(), {500.5, 500.5}, true, false);
        QCOMPARE(still.style.watermarkAngle, -45.0);
        QCOMPARE(still.style.watermarkSpacing, 0.3);
        QCOMPARE(HandleLayout::resize(mark, Handle::watermarkDial(), {500, 2000}, false, false)
                     .style.watermarkSpacing,
                 4.0);

        // The size grip scales the font by the pointer's reach from the pattern centre.
        mark.style.watermarkAngle = 0;
        const AnnotationElement bigger =
            HandleLayout::resize(mark, Handle::rect(RectHandle::bottomRight), {540, 540}, false, false);
        QVERIFY(std::abs(bigger.style.fontSize - 80) < 1e-9);
        QCOMPARE(HandleLayout::resize(mark, Handle::rect(RectHandle::bottomRight), {500, 500}, false, false)
                     .style.fontSize,
                 8.0);
    }

    void cornerRadius() {
        AnnotationElement box = makeElement(AnnotationKind::rectangle(), Geometry::rect({0, 0, 30, 20}));
        box.style.cornerRadius = 4;
        QCOMPARE(
            HandleLayout::resize(box, Handle::cornerRadius(), {1000, 1000}, false, false).style.cornerRadius,
            10.0);
        QCOMPARE(
            HandleLayout::resize(box, Handle::cornerRadius(), {-1000, 5}, false, false).style.cornerRadius,
            0.0);
        AnnotationElement large = makeElement(AnnotationKind::rectangle(), Geometry::rect({0, 0, 200, 100}));
        large.style.cornerRadius = 4; // grip at (18, 18)
        QCOMPARE(
            HandleLayout::resize(large, Handle::cornerRadius(), {30, 25}, false, false).style.cornerRadius,
            11.0);
        const AnnotationElement arrow =
            makeElement(AnnotationKind::arrow(), Geometry::segment({0, 0}, {1, 1}));
        QCOMPARE(HandleLayout::resize(arrow, Handle::cornerRadius(), {30, 25}, false, false), arrow);
    }

    void midPointDrags() {
        AnnotationElement line = makeElement(AnnotationKind::line(), Geometry::segment({0, 0}, {100, 0}));
        line.style.midPoints = QList<QPointF>{{50, 20}};
        QCOMPARE(
            HandleLayout::resize(line, Handle::midPoint(0), {50, 3}, false, false).style.midPoints->at(0),
            QPointF(50, 0));
        QCOMPARE(
            HandleLayout::resize(line, Handle::midPoint(0), {50, 5}, false, false).style.midPoints->at(0),
            QPointF(50, 5));
        // Out of range falls through to the geometry resize, which leaves a segment alone.
        QCOMPARE(HandleLayout::resize(line, Handle::midPoint(3), {50, 5}, false, false), line);

        const AnnotationElement path =
            makeElement(AnnotationKind::freehand(), Geometry::path({{0, 0}, {10, 10}, {20, 0}}));
        QCOMPARE(HandleLayout::resize(path, Handle::midPoint(1), {10, 30}, false, false).geometry,
                 Geometry::path({{0, 0}, {10, 30}, {20, 0}}));

        AnnotationElement badge = badgeAt({0, 0}, 12);
        badge.style.leaderTip = QPointF(100, 0);
        badge.style.midPoints = QList<QPointF>{{50, 20}};
        // Leader mid points are never straightened.
        QCOMPARE(
            HandleLayout::resize(badge, Handle::midPoint(0), {50, 1}, false, false).style.midPoints->at(0),
            QPointF(50, 1));
    }

    void textFrameResize() {
        const AnnotationElement text = textAt("abcd", {0, 0}, 24); // frame (-20, -22, 88, 64)
        const AnnotationElement grown =
            HandleLayout::resize(text, Handle::rect(RectHandle::bottomRight), {200, 100}, false, false);
        const QRectF frame = HandleLayout::textFrameBox(LeaderSupport::bodyRect(grown), grown.style.fontSize);
        QVERIFY(near(frame.topLeft(), {-20, -22}));
        QVERIFY(std::abs(std::hypot(frame.width(), frame.height()) - std::hypot(220, 122)) < 1e-9);

        const AnnotationElement whole =
            HandleLayout::resize(text, Handle::rect(RectHandle::bottomRight), {200, 100}, true, false);
        QCOMPARE(whole.style.fontSize, std::round(grown.style.fontSize));
        QCOMPARE(HandleLayout::resize(text, Handle::rect(RectHandle::bottomRight), {20, 19}, false, false)
                     .style.fontSize,
                 8.0);
        // Closer to the anchor than an empty frame reaches: no scale fits, nothing changes.
        QCOMPARE(HandleLayout::resize(text, Handle::rect(RectHandle::bottomRight), {-19, -21}, false, false),
                 text);

        // Dragging the top-left corner keeps the bottom-right corner of the frame.
        const AnnotationElement fromTopLeft =
            HandleLayout::resize(text, Handle::rect(RectHandle::topLeft), {-60, -60}, false, false);
        const QRectF moved =
            HandleLayout::textFrameBox(LeaderSupport::bodyRect(fromTopLeft), fromTopLeft.style.fontSize);
        QVERIFY(near(moved.bottomRight(), {68, 42}));

        const AnnotationElement centred =
            HandleLayout::resize(text, Handle::rect(RectHandle::bottomRight), {150, 80}, false, true);
        QVERIFY(near(LeaderSupport::center(centred), {24, 12}));
        QVERIFY(centred.style.fontSize > 24);
    }

    void badgeAndPathScaling() {
        const AnnotationElement badge = badgeAt({0, 0}, 20); // grip at (20, 20)
        QVERIFY(std::abs(
                    HandleLayout::resize(badge, Handle::rect(RectHandle::bottomRight), {30, 30}, false, false)
                        .style.fontSize -
                    30) < 1e-9);
        QCOMPARE(HandleLayout::resize(badge, Handle::rect(RectHandle::bottomRight), {1, 1}, false, false)
                     .style.fontSize,
                 8.0);

        const AnnotationElement path =
            makeElement(AnnotationKind::freehand(), Geometry::path({{0, 0}, {10, 10}, {20, 0}}));
        QCOMPARE(HandleLayout::resize(path, Handle::rect(RectHandle::bottomRight), {40, 20}, false, false)
                     .geometry,
                 Geometry::path({{0, 0}, {20, 20}, {40, 0}}));
        QCOMPARE(
            HandleLayout::resize(path, Handle::rect(RectHandle::bottomRight), {40, 10}, true, false).geometry,
            Geometry::path({{0, 0}, {20, 40}, {40, 0}}));
        QCOMPARE(HandleLayout::resize(path, Handle::segmentEnd(), {40, 10}, false, false), path);
        const AnnotationElement flat =
            makeElement(AnnotationKind::freehand(), Geometry::path({{0, 5}, {10, 5}, {20, 5}}));
        QCOMPARE(HandleLayout::resize(flat, Handle::rect(RectHandle::bottomRight), {40, 40}, false, false),
                 flat);
    }

    void rotatedResize() {
        AnnotationElement rect = makeElement(AnnotationKind::rectangle(), Geometry::rect({0, 0, 100, 50}));
        rect.style.rotation = 90;
        const QList<QPointF> before = ElementRotation::worldCorners(rectOf(rect), rect);
        // The pointer where local x = 150 lies on screen after the turn.
        const QPointF pointer = ElementRotation::toWorld({150, 25}, rect);
        const AnnotationElement resized =
            HandleLayout::resizeRotated(rect, Handle::rect(RectHandle::right), pointer, false, false);
        QCOMPARE(rectOf(resized).width(), 150.0);
        const QList<QPointF> after = ElementRotation::worldCorners(rectOf(resized), resized);
        QVERIFY(near(after[0], before[0], 1e-9)); // the left side stays on screen
        QVERIFY(near(after[3], before[3], 1e-9));

        // Leader grips live in document space and ignore the turn.
        AnnotationElement text = textAt("abcd", {0, 0}, 20);
        text.style.rotation = 90;
        text.style.leaderTip = QPointF(100, 100);
        QCOMPARE(
            HandleLayout::resizeRotated(text, Handle::segmentEnd(), {300, 300}, false, false).style.leaderTip,
            std::optional<QPointF>(QPointF(300, 300)));
    }

    void insertMidPoints() {
        AnnotationElement line = makeElement(AnnotationKind::line(), Geometry::segment({0, 0}, {100, 0}));
        line.style.curvature = 20;
        const AnnotationElement after = HandleLayout::insertingMidPoint(line, {80, 10});
        QCOMPARE(after.style.curvature, 0.0);
        QCOMPARE(*after.style.midPoints, (QList<QPointF>{{50, 20}, {80, 10}}));
        QCOMPARE(*HandleLayout::insertingMidPoint(line, {20, 10}).style.midPoints,
                 (QList<QPointF>{{20, 10}, {50, 20}}));
        line.style.curvature = 0;
        QCOMPARE(*HandleLayout::insertingMidPoint(line, {40, 0}).style.midPoints, (QList<QPointF>{{40, 0}}));

        AnnotationElement badge = badgeAt({0, 0}, 12);
        QCOMPARE(HandleLayout::insertingMidPoint(badge, {50, 0}), badge);
        badge.style.leaderTip = QPointF(100, 0);
        QCOMPARE(*HandleLayout::insertingMidPoint(badge, {50, 5}).style.midPoints, (QList<QPointF>{{50, 5}}));

        const AnnotationElement two =
            makeElement(AnnotationKind::freehand(), Geometry::path({{0, 0}, {100, 0}}));
        QCOMPARE(HandleLayout::insertingMidPoint(two, {50, 5}).geometry,
                 Geometry::path({{0, 0}, {50, 5}, {100, 0}}));
        const AnnotationElement three =
            makeElement(AnnotationKind::freehand(), Geometry::path({{0, 0}, {100, 0}, {100, 100}}));
        QCOMPARE(HandleLayout::insertingMidPoint(three, {100, 60}).geometry,
                 Geometry::path({{0, 0}, {100, 0}, {100, 60}, {100, 100}}));
        QCOMPARE(HandleLayout::insertingMidPoint(three, {40, 0}).geometry,
                 Geometry::path({{0, 0}, {40, 0}, {100, 0}, {100, 100}}));
        const AnnotationElement dot = makeElement(AnnotationKind::freehand(), Geometry::path({{0, 0}}));
        QCOMPARE(HandleLayout::insertingMidPoint(dot, {5, 5}), dot);
        const AnnotationElement box = makeElement(AnnotationKind::rectangle(), Geometry::rect({0, 0, 9, 9}));
        QCOMPARE(HandleLayout::insertingMidPoint(box, {5, 5}), box);
    }

    void removeMidPoints() {
        AnnotationElement line = makeElement(AnnotationKind::line(), Geometry::segment({0, 0}, {100, 0}));
        line.style.midPoints = QList<QPointF>{{50, 20}};
        QVERIFY(!HandleLayout::removingMidPoint(line, 0).style.midPoints);
        QCOMPARE(HandleLayout::removingMidPoint(line, -1), line);
        QCOMPARE(HandleLayout::removingMidPoint(line, 1), line);
        line.style.midPoints = QList<QPointF>{{50, 20}, {70, 0}};
        QCOMPARE(*HandleLayout::removingMidPoint(line, 0).style.midPoints, (QList<QPointF>{{70, 0}}));

        const AnnotationElement two =
            makeElement(AnnotationKind::freehand(), Geometry::path({{0, 0}, {100, 0}}));
        QCOMPARE(HandleLayout::removingMidPoint(two, 0), two);
        const AnnotationElement three =
            makeElement(AnnotationKind::freehand(), Geometry::path({{0, 0}, {5, 5}, {100, 0}}));
        QCOMPARE(HandleLayout::removingMidPoint(three, 1).geometry, Geometry::path({{0, 0}, {100, 0}}));
        QCOMPARE(HandleLayout::removingMidPoint(three, -1), three);
    }

    void constraintFlips() {
        QVERIFY(HandleLayout::effectiveConstraint(AnnotationKind::image({}), false));
        QVERIFY(!HandleLayout::effectiveConstraint(AnnotationKind::image({}), true));
        QVERIFY(HandleLayout::effectiveConstraint(AnnotationKind::rectangle(), true));
        QVERIFY(!HandleLayout::effectiveConstraint(AnnotationKind::rectangle(), false));
        QCOMPARE(allCases<RectHandle>().first(), RectHandle::topLeft);
        QCOMPARE(allCases<RectHandle>().last(), RectHandle::left);
        QVERIFY(Handle::midPoint(1) != Handle::midPoint(2));
        QCOMPARE(qHash(Handle::rect(RectHandle::top)), qHash(Handle::rect(RectHandle::top)));
    }
};

QTEST_MAIN(HandleLayoutTest)
#include "tst_HandleLayout.moc"
