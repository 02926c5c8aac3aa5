// Drawing new ink on the live canvas with real mouse events: what a release keeps or takes
// away, stroke thinning, Shift and Alt while drawing, a badge's leader, the eased bend of
// an arrow being drawn, and the label of the next step badge.
#include "LiveCanvasTestSupport.h"

#include "annotation/LeaderSupport.h"
#include "annotation/ToolDraft.h"

#include <QTest>
#include <cmath>
#include <numbers>

Q_DECLARE_METATYPE(LiveAnnotationTool)
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

using Access = LiveCanvasTestAccess;
using Tool = LiveAnnotationTool;

// A little past one tick, so sums of ticks never fall short of the next one.
constexpr double tick = EditorDraftGesture::draftCurveInterval + 1e-7;

struct Drawing : LiveCanvasFixture {
    Drawing() : pointer(*canvas) { canvas->setDrawingEnabled(true); }
    const AnnotationElement& last() { return Access::elements(*canvas).last(); }
    LivePointer pointer;
};

QPointF polar(QPointF from, double degrees, double distance) {
    const double radians = degrees * std::numbers::pi / 180;
    return from + QPointF(std::cos(radians), std::sin(radians)) * distance;
}

bool samePoint(QPointF a, QPointF b) {
    return std::abs(a.x() - b.x()) < 1e-9 && std::abs(a.y() - b.y()) < 1e-9;
}

} // namespace

class TestLiveCanvasDrafts : public QObject {
    Q_OBJECT
private slots:
    void release_data();
    void release();
    void strokeSimplified_data();
    void strokeSimplified();
    void shiftStraightensStroke_data();
    void shiftStraightensStroke();
    void badgeLeader();
    void modifiersWithoutMoving();
    void curveEasing();
    void curveEasingRepaintsItsBounds();
    void draftDragsRepaintTheirExtent_data();
    void draftDragsRepaintTheirExtent();
    void constrainedArrowStraightens();
    void easingStopsWithoutDraft();
    void toolWithoutShapesDuringDraft();
    void nextStepLabel_data();
    void nextStepLabel();
};

void TestLiveCanvasDrafts::release_data() {
    QTest::addColumn<Tool>("tool");
    QTest::addColumn<QPointF>("to"); // the drag's end; the press is at (100, 100)
    QTest::addColumn<bool>("kept");
    QTest::newRow("rectangle 2 x 10") << Tool::rectangle << QPointF(102, 110) << true;
    QTest::newRow("rectangle 2 x 2") << Tool::rectangle << QPointF(102, 102) << false;
    QTest::newRow("rectangle dragged up-left 2 x 2") << Tool::rectangle << QPointF(98, 98) << false;
    QTest::newRow("ellipse 2.9 x 2.9") << Tool::ellipse << QPointF(102.9, 102.9) << false;
    QTest::newRow("line 2") << Tool::line << QPointF(102, 100) << false;
    QTest::newRow("line 3") << Tool::line << QPointF(103, 100) << true;
    QTest::newRow("arrow 2") << Tool::arrow << QPointF(100, 98) << false;
    QTest::newRow("pen click") << Tool::pen << QPointF(100, 100) << true;
    QTest::newRow("highlighter click") << Tool::highlighter << QPointF(100, 100) << true;
    QTest::newRow("step click") << Tool::step << QPointF(100, 100) << true;
}

void TestLiveCanvasDrafts::release() {
    QFETCH(Tool, tool);
    QFETCH(QPointF, to);
    QFETCH(bool, kept);
    Drawing f;
    const AnnotationElement earlier = liveRectangle(QRectF(250, 200, 50, 50));
    f.add(earlier);
    f.canvas->setTool(tool);
    const AnnotationSnapshot before = Access::snapshot(*f.canvas);

    f.pointer.press(QPointF(100, 100));
    QCOMPARE(Access::dragMode(*f.canvas), QStringLiteral("draft"));
    QCOMPARE(Access::elements(*f.canvas).size(), 2); // in the document from the press on
    if (to != QPointF(100, 100))
        f.pointer.drag(to);
    f.clock.advance(1.5);
    f.pointer.release(to);

    QVERIFY(!Access::draftID(*f.canvas));
    QCOMPARE(Access::dragMode(*f.canvas), QStringLiteral("none"));
    if (!kept) {
        QCOMPARE(Access::snapshot(*f.canvas), before);
        QCOMPARE(f.undoSteps(), 0);
        return;
    }
    QCOMPARE(Access::elements(*f.canvas).size(), 2);
    QCOMPARE(f.undoSteps(), 1);
    const AnnotationElement& drawn = f.last();
    // Its fading clock starts at the release.
    QCOMPARE(Access::birthdays(*f.canvas).value(drawn.id).at, 1.5);
    if (tool == Tool::pen || tool == Tool::highlighter)
        QCOMPARE(drawn.geometry, Geometry::path({{100, 100}, {100, 100}}));
    if (tool == Tool::step) {
        QCOMPARE(drawn.geometry, Geometry::point(QPointF(100, 100)));
        QCOMPARE(*drawn.kind.textPayload(), QStringLiteral("1"));
    }
    if (tool == Tool::rectangle)
        QCOMPARE(drawn.geometry, Geometry::rect(QRectF(100, 100, 2, 10)));
    // The style of new elements of the tool.
    QCOMPARE(drawn.style, f.canvas->currentStyle(tool));
}

void TestLiveCanvasDrafts::strokeSimplified_data() {
    QTest::addColumn<QList<QPointF>>("drags"); // after the press at (100, 100)
    QTest::addColumn<QList<QPointF>>("expected");
    QTest::newRow("all within 0.75 of the chord")
        << QList<QPointF>{{125, 100.6}, {150, 99.4}, {175, 100.74}, {200, 100}}
        << QList<QPointF>{{100, 100}, {200, 100}};
    QTest::newRow("one point 1 away")
        << QList<QPointF>{{150, 101}, {200, 100}} << QList<QPointF>{{100, 100}, {150, 101}, {200, 100}};
    // The farthest point stays; each half is thinned the same way.
    QTest::newRow("halves thinned") << QList<QPointF>{{125, 105.3}, {150, 110}, {175, 105.2}, {200, 100}}
                                    << QList<QPointF>{{100, 100}, {150, 110}, {200, 100}};
    QTest::newRow("halves keep their far points")
        << QList<QPointF>{{125, 100.5}, {150, 110}, {175, 105.2}, {200, 100}}
        << QList<QPointF>{{100, 100}, {125, 100.5}, {150, 110}, {200, 100}};
}

void TestLiveCanvasDrafts::strokeSimplified() {
    QFETCH(QList<QPointF>, drags);
    QFETCH(QList<QPointF>, expected);
    Drawing f;
    f.pointer.stroke(QList<QPointF>{{100, 100}} + drags);
    QCOMPARE(Access::elements(*f.canvas).size(), 1);
    QCOMPARE(f.last().geometry, Geometry::path(expected));
    QCOMPARE(f.undoSteps(), 1);
}

void TestLiveCanvasDrafts::shiftStraightensStroke_data() {
    QTest::addColumn<double>("degrees");
    QTest::addColumn<std::optional<double>>("snapsTo");
    QTest::newRow("31 degrees snaps to 30") << 31.0 << std::optional<double>(30);
    QTest::newRow("28.5 degrees snaps to 30") << 28.5 << std::optional<double>(30);
    QTest::newRow("-91.5 degrees snaps to -90") << -91.5 << std::optional<double>(-90);
    QTest::newRow("33 degrees stays") << 33.0 << std::optional<double>();
    QTest::newRow("45 degrees stays") << 45.0 << std::optional<double>();
}

void TestLiveCanvasDrafts::shiftStraightensStroke() {
    QFETCH(double, degrees);
    QFETCH(std::optional<double>, snapsTo);
    Drawing f;
    const QPointF start(150, 150);
    f.pointer.press(start);
    f.pointer.drag(QPointF(170, 140));
    f.pointer.drag(QPointF(180, 160));
    const QPointF pointer = polar(start, degrees, 100);
    f.pointer.drag(pointer, Qt::ShiftModifier);
    const QList<QPointF> straight = *f.last().geometry.asPath();
    QCOMPARE(straight.size(), 2);
    QCOMPARE(straight.first(), start);
    const QPointF end = snapsTo ? polar(start, *snapsTo, 100) : pointer;
    QVERIFY2(samePoint(straight.last(), end),
             qPrintable(QStringLiteral("%1, %2").arg(straight.last().x()).arg(straight.last().y())));

    // Without Shift the stroke goes on freely from the end of that line.
    f.pointer.drag(QPointF(300, 280));
    QCOMPARE(f.last().geometry, Geometry::path({start, straight.last(), QPointF(300, 280)}));
    f.pointer.release(QPointF(300, 280));
    QCOMPARE(f.undoSteps(), 1);
}

void TestLiveCanvasDrafts::badgeLeader() {
    Drawing f;
    f.canvas->setTool(Tool::step);
    f.add(liveRectangle(QRectF(10, 10, 20, 20)));
    const QPointF at(200, 150);
    f.pointer.press(at);
    const QPointF center = LeaderSupport::center(f.last());
    QCOMPARE(f.last().style.leaderTip, std::optional<QPointF>());

    f.pointer.drag(polar(center, 10, 11.9));
    QCOMPARE(f.last().style.leaderTip, std::optional<QPointF>());
    f.pointer.drag(polar(center, 10, 12));
    QVERIFY(f.last().style.leaderTip);
    QVERIFY(samePoint(*f.last().style.leaderTip, polar(center, 10, 12)));
    f.pointer.drag(polar(center, 10, 5)); // back in: no leader again
    QCOMPARE(f.last().style.leaderTip, std::optional<QPointF>());
    // Shift snaps the leader's direction.
    f.pointer.drag(polar(center, 61.5, 80), Qt::ShiftModifier);
    QVERIFY(samePoint(*f.last().style.leaderTip, polar(center, 60, 80)));
    f.pointer.release(polar(center, 61.5, 80), Qt::ShiftModifier);
    QCOMPARE(f.last().geometry, Geometry::point(at));
    QCOMPARE(Access::elements(*f.canvas).size(), 2);
    QCOMPARE(f.undoSteps(), 1);
}

void TestLiveCanvasDrafts::modifiersWithoutMoving() {
    Drawing f;
    f.canvas->setTool(Tool::rectangle);
    // Nothing is drawn: nothing to reshape.
    f.canvas->updateDraftModifiers(true, true);
    QVERIFY(Access::elements(*f.canvas).isEmpty());

    const QPointF start(100, 100), current(160, 130);
    f.pointer.press(start);
    f.pointer.drag(current);
    QCOMPARE(f.last().geometry, Geometry::rect(QRectF(100, 100, 60, 30)));
    f.canvas->updateDraftModifiers(true, false);
    QCOMPARE(f.last().geometry, Geometry::rect(ToolDraft::dragRect(start, current, true, false)));
    QCOMPARE(std::abs(f.last().geometry.asRect()->width()), std::abs(f.last().geometry.asRect()->height()));
    f.canvas->updateDraftModifiers(false, true);
    QCOMPARE(f.last().geometry, Geometry::rect(QRectF(40, 70, 120, 60)));
    f.canvas->updateDraftModifiers(false, false);
    QCOMPARE(f.last().geometry, Geometry::rect(QRectF(100, 100, 60, 30)));
    // Alt held at the press counts from the press on.
    f.pointer.release(current);
    f.pointer.press(QPointF(300, 200), Qt::AltModifier);
    f.pointer.drag(QPointF(320, 210), Qt::AltModifier);
    f.pointer.release(QPointF(320, 210), Qt::AltModifier);
    QCOMPARE(f.last().geometry, Geometry::rect(QRectF(280, 190, 40, 20)));
}

void TestLiveCanvasDrafts::curveEasing() {
    Drawing f;
    f.canvas->setTool(Tool::arrow);
    f.pointer.press(QPointF(100, 150));
    f.pointer.drag(QPointF(300, 150));
    QCOMPARE(f.last().style.curvature, 0.0);
    QVERIFY(!Access::curveEasingRunning(*f.canvas));

    // The shown bend moves 0.22 of the remaining way per tick.
    Access::draftCurveTarget(*f.canvas) = 10;
    Access::ensureDraftCurveAnimation(*f.canvas);
    for (const double expected : {2.2, 3.916, 5.25448}) {
        f.clock.advance(tick);
        QVERIFY(std::abs(f.last().style.curvature - expected) < 1e-9);
        QCOMPARE(Access::draftCurveDisplayed(*f.canvas), f.last().style.curvature);
    }
    // Releasing meanwhile leaves the target exactly.
    f.pointer.release(QPointF(300, 150));
    QCOMPARE(f.last().style.curvature, 10.0);
    QVERIFY(!Access::curveEasingRunning(*f.canvas));
    QCOMPARE(f.undoSteps(), 1);

    // Left alone, it lands on the target once within 0.5 of it, and stops.
    f.pointer.press(QPointF(100, 250));
    f.pointer.drag(QPointF(300, 250));
    Access::draftCurveTarget(*f.canvas) = 10;
    Access::ensureDraftCurveAnimation(*f.canvas);
    int ticks = 0;
    while (Access::curveEasingRunning(*f.canvas) && ticks < 100) {
        f.clock.advance(tick);
        ++ticks;
    }
    QCOMPARE(ticks, 14); // 10 * 0.78^13 = 0.395 is the first gap under 0.5
    QCOMPARE(f.last().style.curvature, 10.0);
    f.pointer.release(QPointF(300, 250));
}

void TestLiveCanvasDrafts::curveEasingRepaintsItsBounds() {
    Drawing f;
    f.add(liveStroke({{20, 20}, {380, 280}}));
    f.canvas->setTool(Tool::arrow);
    f.pointer.press(QPointF(100, 150));
    f.pointer.drag(QPointF(250, 150));
    QImage screen = f.fullRender();
    f.repaints = QRegion();
    Access::draftCurveTarget(*f.canvas) = 40;
    Access::ensureDraftCurveAnimation(*f.canvas);
    for (int i = 0; i < 4; ++i) {
        f.clock.advance(tick);
        f.repaintAsked(screen);
    }
    QVERIFY(std::abs(f.last().style.curvature) > 20);
    QCOMPARE(screen, f.fullRender());
    // And less than the whole canvas was asked for.
    f.repaints = QRegion();
    f.clock.advance(tick);
    QVERIFY(!f.repaints.isEmpty());
    QVERIFY(f.repaints.boundingRect().width() < 400);
    f.pointer.release(QPointF(250, 150));
}

void TestLiveCanvasDrafts::draftDragsRepaintTheirExtent_data() {
    QTest::addColumn<Tool>("tool");
    QTest::addColumn<QList<QPointF>>("drags"); // after the press at (120, 120)
    QTest::addColumn<int>("shiftFrom");        // the drag from which Shift is held
    QTest::newRow("pen, then straightened")
        << Tool::pen << QList<QPointF>{{140, 100}, {180, 160}, {220, 130}, {260, 200}, {300, 140}} << 3;
    QTest::newRow("highlighter") << Tool::highlighter << QList<QPointF>{{160, 140}, {200, 120}, {150, 200}}
                                 << 9;
    QTest::newRow("rectangle, shrinking and squared")
        << Tool::rectangle << QList<QPointF>{{300, 260}, {200, 180}, {140, 250}} << 2;
    QTest::newRow("arrow, swinging")
        << Tool::arrow << QList<QPointF>{{170, 90}, {220, 80}, {270, 100}, {320, 160}, {200, 240}} << 9;
    QTest::newRow("badge leader out and in")
        << Tool::step << QList<QPointF>{{200, 200}, {260, 120}, {125, 125}} << 9;
}

void TestLiveCanvasDrafts::draftDragsRepaintTheirExtent() {
    QFETCH(Tool, tool);
    QFETCH(QList<QPointF>, drags);
    QFETCH(int, shiftFrom);
    Drawing f;
    f.add(liveStroke({{20, 20}, {380, 280}, {20, 280}}, RGBAColor::Palette::blue, 8));
    f.canvas->setTool(tool);
    f.pointer.press(QPointF(120, 120));
    QImage screen = f.fullRender();
    f.repaints = QRegion();
    for (int i = 0; i < drags.size(); ++i) {
        f.pointer.drag(drags.at(i), i >= shiftFrom ? Qt::ShiftModifier : Qt::NoModifier);
        f.clock.advance(tick);
        f.repaintAsked(screen);
        QCOMPARE(screen, f.fullRender());
    }
    // A change of modifiers alone reshapes in place too.
    f.canvas->updateDraftModifiers(true, true);
    f.repaintAsked(screen);
    QCOMPARE(screen, f.fullRender());
    f.pointer.release(drags.last());
}

void TestLiveCanvasDrafts::constrainedArrowStraightens() {
    Drawing f;
    f.canvas->setTool(Tool::arrow);
    // A swing out to one side bends the arrow.
    const QPointF start(50, 250);
    f.pointer.press(start);
    for (int i = 1; i <= 30; ++i) {
        const double t = i / 30.0;
        f.pointer.drag(QPointF(50 + 300 * t, 250 - 120 * std::sin(t * std::numbers::pi)));
        f.clock.advance(tick);
    }
    QVERIFY(Access::draftCurveTarget(*f.canvas) != 0);
    f.clock.advance(1);
    QVERIFY(f.last().style.curvature != 0);

    // Shift: straight, easing back to 0.
    f.pointer.drag(QPointF(350, 250), Qt::ShiftModifier);
    QCOMPARE(Access::draftCurveTarget(*f.canvas), 0.0);
    QVERIFY(Access::curveEasingRunning(*f.canvas));
    f.clock.advance(1);
    QCOMPARE(f.last().style.curvature, 0.0);
    QVERIFY(!Access::curveEasingRunning(*f.canvas));
    f.pointer.release(QPointF(350, 250), Qt::ShiftModifier);
    QCOMPARE(f.last().geometry, Geometry::segment(start, QPointF(350, 250)));
}

void TestLiveCanvasDrafts::easingStopsWithoutDraft() {
    Drawing f;
    f.canvas->setTool(Tool::arrow);
    f.pointer.press(QPointF(100, 150));
    f.pointer.drag(QPointF(300, 150));
    Access::draftCurveTarget(*f.canvas) = 10;
    Access::ensureDraftCurveAnimation(*f.canvas);
    // The host clears the ink during the drag: ticks, drags and the release do nothing.
    Access::elements(*f.canvas).clear();
    f.clock.advance(tick);
    QVERIFY(!Access::curveEasingRunning(*f.canvas));
    f.pointer.drag(QPointF(320, 170));
    f.pointer.release(QPointF(320, 170));
    QVERIFY(Access::elements(*f.canvas).isEmpty());
    QVERIFY(!Access::draftID(*f.canvas));
    QCOMPARE(f.clock.pendingCount(), 0);
}

void TestLiveCanvasDrafts::toolWithoutShapesDuringDraft() {
    // The host picks the laser or the eraser while a draft is drawn: shapes stop changing,
    // strokes and badges go on.
    Drawing f;
    f.canvas->setTool(Tool::rectangle);
    f.pointer.press(QPointF(100, 100));
    f.pointer.drag(QPointF(150, 140));
    f.canvas->setTool(Tool::laser);
    f.pointer.drag(QPointF(200, 200));
    QCOMPARE(f.last().geometry, Geometry::rect(QRectF(100, 100, 50, 40)));
    f.pointer.release(QPointF(200, 200));
    QCOMPARE(f.undoSteps(), 1);

    f.canvas->setTool(Tool::pen);
    f.pointer.press(QPointF(50, 250));
    f.canvas->setTool(Tool::eraser);
    f.pointer.drag(QPointF(90, 270));
    QCOMPARE(f.last().geometry, Geometry::path({{50, 250}, {50, 250}, {90, 270}}));
    f.pointer.release(QPointF(90, 270));
    QCOMPARE(f.last().geometry, Geometry::path({{50, 250}, {90, 270}}));
    QCOMPARE(f.undoSteps(), 2);
}

void TestLiveCanvasDrafts::nextStepLabel_data() {
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QString>("expected");
    QTest::newRow("none") << QStringList{} << "1";
    QTest::newRow("largest plus one") << QStringList{"3", "x1", "7"} << "8";
    QTest::newRow("not the last plus one") << QStringList{"1", "5", "2"} << "6";
    QTest::newRow("letters") << QStringList{"2", "B"} << "C";
    QTest::newRow("empty last") << QStringList{"9", ""} << "10";
    QTest::newRow("signed ones read") << QStringList{"+9", "-4", "7"} << "10";
}

void TestLiveCanvasDrafts::nextStepLabel() {
    QFETCH(QStringList, labels);
    QFETCH(QString, expected);
    Drawing f;
    f.add(liveStroke({{0, 0}, {5, 5}}));
    for (int i = 0; i < labels.size(); ++i)
        f.add(
            liveElement(AnnotationKind::stepBadge(labels.at(i)), Geometry::point(QPointF(30 * i + 30, 30))));
    QCOMPARE(f.canvas->nextStepLabel(), expected);
    // A badge drawn now carries it.
    f.canvas->setTool(Tool::step);
    f.pointer.click(QPointF(300, 250));
    QCOMPARE(*f.last().kind.textPayload(), expected);
}

QTEST_MAIN(TestLiveCanvasDrafts)
#include "tst_live_canvas_drafts.moc"
