// Hover state and hit zones of the canvas: handle reach, rotate zones, selected-box hover,
// precedence under the pointer and the point-insertion tests.
#include "CanvasTestSupport.h"
#include "annotation/ElementRotation.h"

#include <QMouseEvent>
#include <QTest>
#include <numbers>

Q_DECLARE_METATYPE(AnnotationElement)

namespace {

using Access = CanvasTestAccess;

void moveTo(AnnotationCanvasView& canvas, QPointF point) {
    QMouseEvent event(QEvent::MouseMove, point, canvas.mapToGlobal(point), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&canvas, &event);
}

QPointF handlePoint(AnnotationCanvasView& canvas, const AnnotationElement& element, const Handle& handle) {
    for (const auto& placement : Access::worldHandles(canvas, element)) {
        if (placement.handle == handle)
            return canvas.viewPoint(placement.point);
    }
    qFatal("no such handle");
    return {};
}

AnnotationElement rotated(AnnotationElement element, double degrees) {
    element.style.rotation = degrees;
    return element;
}

} // namespace

class TestCanvasHover : public QObject {
    Q_OBJECT
private slots:
    void handleReach_data();
    void handleReach();
    void rotateZone_data();
    void rotateZone();
    void rotatedRectangleTurnsItsZones();
    void noRotateZonesOutsideSingleRotatableSelection();
    void handleBeatsZoneBeatsBody();
    void lensGripsNeedTheBoxHovered();
    void cornerRadiusGripNeedsTheBoxHovered();
    void frozenWhileRecognizingOrTyping();
    void leavingKeepsBoxHoverDuringDialDrag();
    void nearestMidPoint();
    void pointInsertion_data();
    void pointInsertion();
};

void TestCanvasHover::handleReach_data() {
    QTest::addColumn<QPointF>("offset");
    QTest::addColumn<bool>("hit");
    QTest::newRow("7 by 7") << QPointF(7, 7) << true;
    QTest::newRow("-7 by 7") << QPointF(-7, 7) << true;
    QTest::newRow("7.01 across") << QPointF(7.01, 0) << false;
    QTest::newRow("7.01 down") << QPointF(0, -7.01) << false;
}

void TestCanvasHover::handleReach() {
    QFETCH(QPointF, offset);
    QFETCH(bool, hit);
    const auto box = editorRect(AnnotationKind::rectangle(), QRectF(100, 100, 200, 100));
    // Shown at half size: the reach is in widget points whatever the zoom.
    CanvasFixture f({box}, QSize(400, 300));
    f.select({box.id});
    const QPointF corner = handlePoint(*f.canvas, box, Handle::rect(RectHandle::topLeft));
    const auto found = Access::handleHit(*f.canvas, corner + offset);
    QCOMPARE(found == Handle::rect(RectHandle::topLeft), hit);
    if (!hit)
        QVERIFY(!found);
}

void TestCanvasHover::rotateZone_data() {
    QTest::addColumn<double>("distance");
    QTest::addColumn<QPointF>("direction");
    QTest::addColumn<bool>("inZone");
    const QPointF outward = QPointF(-1, -1) / std::sqrt(2.0);
    const QPointF left(-1, 0); // exact distances: no rounding at the boundaries
    QTest::newRow("8 to the left") << 8.0 << left << false;
    QTest::newRow("8.01 outside") << 8.01 << outward << true;
    QTest::newRow("18 to the left") << 18.0 << left << true;
    QTest::newRow("18.01 outside") << 18.01 << outward << false;
    QTest::newRow("10 inside the box") << 10.0 << -outward << false;
    QTest::newRow("10 straight up") << 10.0 << QPointF(0, -1) << true;
    QTest::newRow("10 just past the perpendicular") << 10.0 << QPointF(0.8, -0.6) << false;
}

void TestCanvasHover::rotateZone() {
    QFETCH(double, distance);
    QFETCH(QPointF, direction);
    QFETCH(bool, inZone);
    const auto box = editorRect(AnnotationKind::rectangle(), QRectF(100, 100, 200, 100));
    CanvasFixture f({box});
    f.select({box.id});
    const QPointF corner = f.canvas->viewPoint(AnnotationCanvasView::frameBox(box).topLeft());
    const auto zone = Access::rotateZoneHit(*f.canvas, corner + direction * distance);
    QCOMPARE(zone == RectHandle::topLeft, inZone);
}

void TestCanvasHover::rotatedRectangleTurnsItsZones() {
    const auto box = rotated(editorRect(AnnotationKind::rectangle(), QRectF(100, 100, 200, 100)), 90);
    CanvasFixture f({box});
    f.select({box.id});
    const QPointF corner =
        f.canvas->viewPoint(ElementRotation::toWorld(AnnotationCanvasView::frameBox(box).topLeft(), box));
    // The top-left corner's outward diagonal, turned 90 degrees clockwise, points up and right.
    QCOMPARE(Access::rotateZoneHit(*f.canvas, corner + QPointF(9, -9)), RectHandle::topLeft);
    QVERIFY(!Access::rotateZoneHit(*f.canvas, corner + QPointF(-12, -3)));
    QCOMPARE(Access::outwardAngle(*f.canvas, RectHandle::topLeft, box), std::numbers::pi / 4);
    const auto level = editorRect();
    QCOMPARE(Access::outwardAngle(*f.canvas, RectHandle::topLeft, level), 3 * std::numbers::pi / 4);
    QCOMPARE(Access::outwardAngle(*f.canvas, RectHandle::bottomRight, level), -std::numbers::pi / 4);
}

void TestCanvasHover::noRotateZonesOutsideSingleRotatableSelection() {
    const auto box = editorRect(AnnotationKind::rectangle(), QRectF(100, 100, 200, 100));
    const auto other = editorRect(AnnotationKind::ellipse(), QRectF(400, 300, 100, 100));
    const auto arrow = editorElement(AnnotationKind::arrow(), Geometry::segment({100, 400}, {300, 500}));
    CanvasFixture f({box, other, arrow});
    const QPointF zone = f.canvas->viewPoint(AnnotationCanvasView::frameBox(box).topLeft()) + QPointF(-9, -9);

    f.select({box.id});
    QCOMPARE(Access::rotateZoneHit(*f.canvas, zone), RectHandle::topLeft);
    // Two selected: no zones, but the primary's handles still answer.
    f.select({other.id, box.id});
    QVERIFY(!Access::rotateZoneHit(*f.canvas, zone));
    QCOMPARE(Access::handleHit(*f.canvas, handlePoint(*f.canvas, box, Handle::rect(RectHandle::bottomRight))),
             Handle::rect(RectHandle::bottomRight));
    // Arrows do not turn.
    f.select({arrow.id});
    const QPointF arrowCorner = f.canvas->viewPoint(AnnotationCanvasView::frameBox(arrow).topLeft());
    QVERIFY(!Access::rotateZoneHit(*f.canvas, arrowCorner + QPointF(-9, -9)));
}

void TestCanvasHover::handleBeatsZoneBeatsBody() {
    const auto selected = editorRect(AnnotationKind::rectangle(), QRectF(100, 100, 200, 100));
    // A filled box on top covering the selected box's top-left corner and its zone.
    auto cover = editorRect(AnnotationKind::rectangle(), QRectF(60, 60, 80, 80));
    cover.style.fillColor = RGBAColor::Palette::blue;
    CanvasFixture f({selected, cover});
    f.controller->setTool(AnnotationTool::rectangle);
    f.select({selected.id});
    auto& canvas = *f.canvas;

    moveTo(canvas, handlePoint(canvas, selected, Handle::rect(RectHandle::topLeft)) + QPointF(3, 3));
    QCOMPARE(Access::hoveredHandle(canvas), Handle::rect(RectHandle::topLeft));
    QCOMPARE(Access::hoveredID(canvas), cover.id);       // the body under it is still hovered
    QCOMPARE(canvas.cursor().shape(), Qt::BitmapCursor); // the drawn resize arrow

    const QPointF corner = canvas.viewPoint(AnnotationCanvasView::frameBox(selected).topLeft());
    moveTo(canvas, corner + QPointF(-10, -10));
    QVERIFY(!Access::hoveredHandle(canvas));
    QCOMPARE(Access::hoveredID(canvas), cover.id);
    QCOMPARE(canvas.cursor().shape(), Qt::BitmapCursor); // the drawn rotation arrow

    moveTo(canvas, QPointF(700, 500));
    QVERIFY(!Access::hoveredID(canvas));
    QCOMPARE(canvas.cursor().shape(), Qt::CrossCursor); // a drawing tool over empty canvas
}

void TestCanvasHover::lensGripsNeedTheBoxHovered() {
    const auto lens = editorRect(AnnotationKind::magnifier(), QRectF(200, 150, 240, 240));
    CanvasFixture f({lens});
    f.select({lens.id});
    auto& canvas = *f.canvas;
    const QPointF pan = handlePoint(canvas, lens, Handle::lensPan());
    const QPointF zoom = handlePoint(canvas, lens, Handle::lensZoom());

    QVERIFY(Access::handleHit(canvas, pan) != Handle::lensPan());
    QVERIFY(Access::handleHit(canvas, zoom) != Handle::lensZoom());
    Access::draggingLensDial(canvas) = true;
    QCOMPARE(Access::handleHit(canvas, zoom + QPointF(9, -9)), Handle::lensZoom());
    Access::draggingLensDial(canvas) = false;

    // Moving there hovers the box first, which opens the grips (pan reach 11).
    moveTo(canvas, pan + QPointF(11, 11));
    QVERIFY(Access::selectedRectHovered(canvas));
    QCOMPARE(Access::hoveredHandle(canvas), Handle::lensPan());
    moveTo(canvas, canvas.viewPoint(QPointF(200 - 12, 150)));
    QVERIFY(Access::selectedRectHovered(canvas));
    moveTo(canvas, canvas.viewPoint(QPointF(200 - 12.5, 150)));
    QVERIFY(!Access::selectedRectHovered(canvas));
}

void TestCanvasHover::cornerRadiusGripNeedsTheBoxHovered() {
    const auto box = editorRect(AnnotationKind::rectangle(), QRectF(100, 100, 200, 100));
    CanvasFixture f({box});
    f.select({box.id});
    auto& canvas = *f.canvas;
    const QPointF grip = handlePoint(canvas, box, Handle::cornerRadius());
    QVERIFY(Access::handleHit(canvas, grip) != Handle::cornerRadius());
    Access::hoveredHandle(canvas) = Handle::cornerRadius();
    QCOMPARE(Access::handleHit(canvas, grip), Handle::cornerRadius());
    Access::hoveredHandle(canvas).reset();
    Access::selectedRectHovered(canvas) = true;
    QCOMPARE(Access::handleHit(canvas, grip), Handle::cornerRadius());
    Access::draggingLensPan(canvas) = true;
    QVERIFY(Access::handleHit(canvas, grip) != Handle::cornerRadius());
}

void TestCanvasHover::frozenWhileRecognizingOrTyping() {
    auto filled = editorRect(AnnotationKind::rectangle(), QRectF(100, 100, 200, 100));
    filled.style.fillColor = RGBAColor::Palette::blue;
    CanvasFixture f({filled});
    auto& canvas = *f.canvas;
    f.controller->supportsOCR = true;
    f.controller->toggleOCRMode();
    QVERIFY(f.controller->ocrMode());
    moveTo(canvas, QPointF(200, 150));
    QVERIFY(!Access::hoveredID(canvas));
    f.controller->toggleOCRMode();

    QVERIFY(Access::openTextField(canvas, QPointF(10, 10)));
    QVERIFY(canvas.isEditingText());
    moveTo(canvas, QPointF(200, 150));
    QVERIFY(!Access::hoveredID(canvas));
    Access::closeField(canvas);
    QVERIFY(!canvas.isEditingText());
    moveTo(canvas, QPointF(200, 150));
    QCOMPARE(Access::hoveredID(canvas), filled.id);

    // The space bar's pan takes the pointer.
    f.controller->spacePanActive = true;
    moveTo(canvas, QPointF(600, 500));
    QCOMPARE(Access::hoveredID(canvas), filled.id);
    QCOMPARE(canvas.cursor().shape(), Qt::OpenHandCursor);
}

void TestCanvasHover::leavingKeepsBoxHoverDuringDialDrag() {
    const auto lens = editorRect(AnnotationKind::magnifier(), QRectF(200, 150, 240, 240));
    CanvasFixture f({lens});
    f.select({lens.id});
    auto& canvas = *f.canvas;
    moveTo(canvas, canvas.viewPoint(QPointF(201, 270)));
    QCOMPARE(Access::hoveredID(canvas), lens.id);
    QVERIFY(Access::selectedRectHovered(canvas));

    Access::draggingLensDial(canvas) = true;
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&canvas, &leave);
    QVERIFY(!Access::hoveredID(canvas));
    QVERIFY(!Access::hoveredHandle(canvas));
    QVERIFY(Access::selectedRectHovered(canvas));
    QCOMPARE(canvas.cursor().shape(), Qt::ArrowCursor);

    Access::draggingLensDial(canvas) = false;
    QCoreApplication::sendEvent(&canvas, &leave);
    QVERIFY(!Access::selectedRectHovered(canvas));
}

void TestCanvasHover::nearestMidPoint() {
    const auto stroke =
        editorElement(AnnotationKind::freehand(), Geometry::path({{100, 100}, {110, 100}, {200, 100}}));
    const auto box = editorRect();
    CanvasFixture f({stroke, box});
    auto& canvas = *f.canvas;
    f.select({box.id});
    QVERIFY(!Access::nearestMidPoint(canvas, QPointF(105, 100)));
    f.select({stroke.id});
    Access::pathEditID(canvas) = stroke.id;
    QCOMPARE(Access::nearestMidPoint(canvas, QPointF(105, 100)), Handle::midPoint(0)); // a tie: the first
    QCOMPARE(Access::nearestMidPoint(canvas, QPointF(190, 130)), Handle::midPoint(2));
}

void TestCanvasHover::pointInsertion_data() {
    QTest::addColumn<AnnotationElement>("element");
    QTest::addColumn<QPointF>("spot");
    QTest::addColumn<bool>("supports");
    QTest::addColumn<bool>("insertsThere");

    QTest::newRow("arrow, on it") << editorElement(AnnotationKind::arrow(),
                                                   Geometry::segment({100, 100}, {300, 100}))
                                  << QPointF(200, 104) << true << true;
    QTest::newRow("line, beside it") << editorElement(AnnotationKind::line(),
                                                      Geometry::segment({100, 100}, {300, 100}))
                                     << QPointF(200, 130) << true << false;
    QTest::newRow("freehand") << editorElement(AnnotationKind::freehand(),
                                               Geometry::path({{100, 100}, {200, 150}, {300, 100}}))
                              << QPointF(100, 100) << true << true;
    // On its body, where it is the topmost element, but a rectangle takes no points.
    QTest::newRow("rectangle") << editorRect() << QPointF(10, 10) << false << false;
    QTest::newRow("text without leader")
        << editorElement(AnnotationKind::text("Hi"), Geometry::point({100, 100})) << QPointF(110, 110)
        << false << false;
    auto leader = editorElement(AnnotationKind::text("Hi"), Geometry::point({100, 100}));
    leader.style.leaderTip = QPointF(400, 400);
    QTest::newRow("text with leader, on it") << leader << QPointF(350, 350) << true << true;
    QTest::newRow("text with leader, on its body") << leader << QPointF(110, 110) << true << false;
}

void TestCanvasHover::pointInsertion() {
    QFETCH(AnnotationElement, element);
    QFETCH(QPointF, spot);
    QFETCH(bool, supports);
    QFETCH(bool, insertsThere);
    CanvasFixture f({element});
    QCOMPARE(CanvasInputRouter::takesInsertedPoints(element), supports);
    QCOMPARE(f.controller->inputRouter().insertsPointAt(element, spot), insertsThere);
}

QTEST_MAIN(TestCanvasHover)
#include "tst_canvas_hover.moc"
