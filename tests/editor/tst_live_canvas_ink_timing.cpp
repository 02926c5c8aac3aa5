// Fading ink and the laser on the live canvas, timed by a manual clock: lifetimes and their
// fade, what never fades, switching fading off and on, restored ink after the timer stopped;
// the laser's widths, thinning, smoothing, ribbon, trail and timer, and that its repaints of
// small rectangles leave the same pixels as full repaints.
#include "LiveCanvasTestSupport.h"

#include <QTest>
#include <cmath>
#include <limits>

namespace {

using Access = LiveCanvasTestAccess;
using Canvas = LiveAnnotationCanvasView;
// Ticks fall due on sums of 0.05: a test that waits for the tick at a whole time waits a
// hair past it.
constexpr double justAfter = 1e-6;

double opacityOf(Canvas& c, const QUuid& id) {
    return c.element(id) ? c.element(id)->style.opacity : -1;
}

// A stroke added as a finished gesture adds it: in the document, then stamped.
AnnotationElement drawStroke(LiveCanvasFixture& f, QPointF from = {20, 20}, double opacity = 1) {
    AnnotationElement stroke = liveStroke({from, from + QPointF(100, 40)});
    stroke.style.opacity = opacity;
    f.add(stroke);
    Access::stampBirthday(*f.canvas, stroke.id);
    return stroke;
}

bool sameImage(const QImage& a, const QImage& b, QString& where) {
    if (a.size() != b.size()) {
        where = QStringLiteral("sizes differ");
        return false;
    }
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                where = QStringLiteral("(%1, %2): %3 vs %4")
                            .arg(x)
                            .arg(y)
                            .arg(a.pixel(x, y), 8, 16, QLatin1Char('0'))
                            .arg(b.pixel(x, y), 8, 16, QLatin1Char('0'));
                return false;
            }
    return true;
}

} // namespace

class TestLiveCanvasInkTiming : public QObject {
    Q_OBJECT
private slots:
    // Fading ink.
    void lastingInkIsStampedButNeverTimed();
    void lifetimeThreeSeconds();
    void lifetimeBelowTheFade();
    void drawnAndEditedElementsNeverFade();
    void switchingOffRestoresAndOnKeepsStamps();
    void opacityChangesAreDrivenBackToTheCurve();
    void expiryLeavesTheSelection();
    void restoredInkFadesAfterTheTimerStopped();
    // The laser.
    void laserWidths_data();
    void laserWidths();
    void laserThinning();
    void laserSmoothing();
    void laserRibbon();
    void laserPressShowsADotThatFades();
    void laserStrokesAndHead();
    void laserClearAndColour();
    void partialRepaintsEqualFullRepaints();
};

// MARK: Fading ink

void TestLiveCanvasInkTiming::lastingInkIsStampedButNeverTimed() {
    LiveCanvasFixture f;
    f.clock.advance(1);
    const AnnotationElement stroke = drawStroke(f, {20, 20}, 0.8);
    QCOMPARE(Access::birthdays(*f.canvas).value(stroke.id), (Canvas::Birthday{1.0, 0.8}));
    QVERIFY(!Access::expiryRunning(*f.canvas));
    QCOMPARE(f.clock.pendingCount(), 0);
    f.clock.advance(60);
    QCOMPARE(opacityOf(*f.canvas, stroke.id), 0.8);
    // Setting the same lifetime again does nothing.
    f.canvas->setElementLifetime(0);
    QCOMPARE(f.clock.pendingCount(), 0);
}

void TestLiveCanvasInkTiming::lifetimeThreeSeconds() {
    LiveCanvasFixture f;
    Canvas& c = *f.canvas;
    int notices = 0;
    double removedAt = -1;
    c.onDocumentChange = [&] {
        ++notices;
        removedAt = f.clock.now();
    };
    c.setElementLifetime(3);
    f.clock.advance(0.05);
    QVERIFY(!Access::expiryRunning(c)); // nothing to fade: the first tick stops
    const double stamped = f.clock.now();
    const AnnotationElement stroke = drawStroke(f);
    QVERIFY(Access::expiryRunning(c));

    // Unchanged until 2.4 s, and no repaint while nothing moves.
    f.repaintCount = 0;
    f.clock.advance(2.4);
    QCOMPARE(opacityOf(c, stroke.id), 1.0);
    QCOMPARE(f.repaintCount, 0);
    f.clock.advance(0.3 + justAfter);
    QVERIFY(std::abs(opacityOf(c, stroke.id) - 0.5) < 0.01);
    QVERIFY(f.repaintCount > 0);
    QCOMPARE(notices, 0);
    f.clock.advance(0.25 - 2 * justAfter);
    QVERIFY(c.element(stroke.id));
    QVERIFY(opacityOf(c, stroke.id) < 0.2);
    // Removed at the first tick at or after 3 s: a notice, no undo step, the timer stopped.
    f.clock.advance(0.15);
    QVERIFY(!c.element(stroke.id));
    QCOMPARE(notices, 1);
    QVERIFY(removedAt - stamped >= 3);
    // The tick before it came before 3 s (its time is a sum of 0.05 steps, a hair off).
    QVERIFY(removedAt - Canvas::expiryTickSeconds - stamped < 3 + justAfter);
    QVERIFY(!c.canUndo());
    QVERIFY(Access::birthdays(c).isEmpty());
    QVERIFY(!Access::expiryRunning(c));
    QCOMPARE(f.clock.pendingCount(), 0);
}

void TestLiveCanvasInkTiming::lifetimeBelowTheFade() {
    LiveCanvasFixture f;
    Canvas& c = *f.canvas;
    double removedAt = -1;
    c.onDocumentChange = [&] { removedAt = f.clock.now(); };
    c.setElementLifetime(0.3);
    const AnnotationElement stroke = drawStroke(f, {20, 20}, 0.8);
    f.clock.advance(0.05);
    // At most half its opacity from the first tick on.
    QVERIFY(opacityOf(c, stroke.id) <= 0.4 + 1e-9);
    QVERIFY(opacityOf(c, stroke.id) > 0);
    f.clock.advance(0.2);
    QVERIFY(c.element(stroke.id));
    f.clock.advance(0.15);
    QVERIFY(!c.element(stroke.id));
    QVERIFY(removedAt >= 0.3);
    QVERIFY(removedAt - Canvas::expiryTickSeconds < 0.3 + justAfter);
}

void TestLiveCanvasInkTiming::drawnAndEditedElementsNeverFade() {
    LiveCanvasFixture f;
    Canvas& c = *f.canvas;
    c.setElementLifetime(1);
    // Drawn over several seconds: no fading while drawn, a full lifetime after the release.
    const AnnotationElement draft = drawStroke(f);
    Access::draftID(c) = draft.id;
    f.clock.advance(5);
    QCOMPARE(opacityOf(c, draft.id), 1.0);
    Access::draftID(c).reset();
    Access::stampBirthday(c, draft.id);
    f.clock.advance(0.9);
    QVERIFY(c.element(draft.id));
    f.clock.advance(0.15);
    QVERIFY(!c.element(draft.id));

    // A text kept open longer than its remaining life: no fading while open; the edit does
    // not stamp it again, so the first tick after the field closes removes it.
    const AnnotationElement text =
        liveElement(AnnotationKind::text(QStringLiteral("Hi")), Geometry::point({40, 40}));
    f.add(text);
    Access::stampBirthday(c, text.id);
    QVERIFY(Access::textEdit(c).beginTextEdit(text.id));
    f.clock.advance(3);
    QCOMPARE(opacityOf(c, text.id), 1.0);
    Access::textEdit(c).cancelTextEdit();
    f.clock.advance(0.05);
    QVERIFY(!c.element(text.id));
}

void TestLiveCanvasInkTiming::switchingOffRestoresAndOnKeepsStamps() {
    LiveCanvasFixture f;
    Canvas& c = *f.canvas;
    c.setElementLifetime(2);
    const AnnotationElement a = drawStroke(f, {20, 20}, 0.8);
    const AnnotationElement b = drawStroke(f, {20, 120});
    f.clock.advance(1.7);
    QVERIFY(opacityOf(c, a.id) < 0.6);

    // Off mid-fade: back at the stamped opacity at once, one repaint, the timer stopped.
    f.repaintCount = 0;
    c.setElementLifetime(0);
    QCOMPARE(opacityOf(c, a.id), 0.8);
    QCOMPARE(opacityOf(c, b.id), 1.0);
    QVERIFY(f.repaintCount > 0);
    QVERIFY(!Access::expiryRunning(c));
    QCOMPARE(Access::birthdays(c).size(), 2);
    f.clock.advance(5);
    QVERIFY(c.element(a.id));

    // On again later: the old stamps stay, so both go at the first tick; an element added
    // meanwhile is stamped now and lives on.
    const AnnotationElement late = liveStroke({{5, 5}, {50, 50}});
    f.add(late);
    c.setElementLifetime(2);
    QCOMPARE(Access::birthdays(c).value(late.id).at, f.clock.now());
    f.clock.advance(0.05);
    QVERIFY(!c.element(a.id));
    QVERIFY(!c.element(b.id));
    QCOMPARE(opacityOf(c, late.id), 1.0);
}

void TestLiveCanvasInkTiming::opacityChangesAreDrivenBackToTheCurve() {
    LiveCanvasFixture f;
    Canvas& c = *f.canvas;
    c.setElementLifetime(10);
    const AnnotationElement stroke = drawStroke(f);
    f.clock.advance(1);
    // As the wheel would change it: the next tick puts the stamped opacity back.
    Access::elements(c)[0].style.opacity = 0.3;
    f.clock.advance(0.05);
    QCOMPARE(opacityOf(c, stroke.id), 1.0);
    // Opacities that are not numbers are never written.
    Access::birthdays(c)[stroke.id].opacity = std::numeric_limits<double>::quiet_NaN();
    f.clock.advance(0.05);
    QCOMPARE(opacityOf(c, stroke.id), 1.0);
}

void TestLiveCanvasInkTiming::expiryLeavesTheSelection() {
    LiveCanvasFixture f;
    Canvas& c = *f.canvas;
    c.setElementLifetime(1);
    const AnnotationElement primary = drawStroke(f);
    const AnnotationElement co = drawStroke(f, {20, 100});
    f.clock.advance(0.5);
    const AnnotationElement young = drawStroke(f, {20, 200});
    Access::setSelectedID(c, primary.id);
    Access::setCoSelectedIDs(c, {co.id, young.id});
    f.clock.advance(0.55);
    QVERIFY(!Access::selectedID(c));
    QCOMPARE(Access::coSelectedIDs(c), QSet<QUuid>{young.id});
    QVERIFY(c.hasSelection());
    QCOMPARE(Access::elements(c).size(), 1);
}

void TestLiveCanvasInkTiming::restoredInkFadesAfterTheTimerStopped() {
    // Undo and redo restore through the history; once the last fading element has gone the
    // timer has stopped, and restored ink must still fade.
    LiveCanvasFixture f;
    Canvas& c = *f.canvas;
    c.setElementLifetime(1);
    const AnnotationElement stroke = drawStroke(f);
    const AnnotationSnapshot withStroke = Access::snapshot(c);
    // Removed as a command removes it, with its step; the next tick finds nothing and stops.
    Access::recordUndoStep(c, withStroke);
    Access::elements(c).clear();
    f.clock.advance(0.05);
    QVERIFY(!Access::expiryRunning(c));

    f.clock.advance(5);
    c.undo();
    QVERIFY(c.element(stroke.id));
    QVERIFY(Access::expiryRunning(c));
    f.clock.advance(0.9);
    QVERIFY(c.element(stroke.id)); // a fresh stamp: a whole lifetime from the restore
    f.clock.advance(0.15);
    QVERIFY(!c.element(stroke.id));

    // Lasting ink starts no timer on a restore.
    c.setElementLifetime(0);
    Access::recordUndoStep(c, withStroke);
    c.undo();
    QVERIFY(!Access::expiryRunning(c));
}

// MARK: The laser

void TestLiveCanvasInkTiming::laserWidths_data() {
    QTest::addColumn<double>("age");
    QTest::addColumn<double>("halfWidth");
    QTest::newRow("fresh") << 0.0 << 4.0;
    QTest::newRow("from the future") << -0.1 << 4.0;
    QTest::newRow("just after") << 0.001 << (((1 - 0.001 / 0.55) * 5 + 3) * 0.5);
    QTest::newRow("half life") << 0.275 << 2.75;
    QTest::newRow("end of life") << 0.55 << 1.5;
    QTest::newRow("past its life") << 2.0 << 1.5;
}

void TestLiveCanvasInkTiming::laserWidths() {
    QFETCH(double, age);
    QFETCH(double, halfWidth);
    QVERIFY(std::abs(Canvas::laserHalfWidth(age) - halfWidth) < 1e-9);
}

void TestLiveCanvasInkTiming::laserThinning() {
    LiveCanvasFixture f;
    Canvas& c = *f.canvas;
    Access::startLaserStroke(c, {100, 100});
    f.clock.advance(0.1);
    // Less than 1.5 points: no new sample, the last one is young again.
    Access::appendLaserSample(c, {101, 100.5});
    QCOMPARE(Access::laserStrokes(c).size(), 1);
    QCOMPARE(Access::laserStrokes(c).first().size(), 1);
    QCOMPARE(Access::laserStrokes(c).first().first(), (Canvas::LaserSample{{100, 100}, f.clock.now()}));
    // Exactly 1.5 points from the last sample: a new one.
    Access::appendLaserSample(c, {101.5, 100});
    QCOMPARE(Access::laserStrokes(c).first().size(), 2);
    // A pointer held almost still keeps its dot alive past the life of its first sample.
    for (int i = 0; i < 10; ++i) {
        f.clock.advance(0.1);
        Access::appendLaserSample(c, {101.5 + (i % 2) * 0.5, 100});
    }
    QCOMPARE(Access::laserStrokes(c).size(), 1);
    QCOMPARE(Access::laserStrokes(c).first().size(), 1);
    // Samples are appended to a new stroke when there is none.
    Access::clearLaser(c);
    Access::appendLaserSample(c, {5, 5});
    QCOMPARE(Access::laserStrokes(c).size(), 1);
}

void TestLiveCanvasInkTiming::laserSmoothing() {
    const Canvas::LaserStroke two{{{0, 0}, 1}, {{10, 0}, 2}};
    QCOMPARE(Canvas::laserSmoothed(two, 4), two);
    const Canvas::LaserStroke bend{{{0, 0}, 0}, {{10, 0}, 1}, {{10, 10}, 2}, {{20, 10}, 3}};
    QCOMPARE(Canvas::laserSmoothed(bend, 1), bend);
    QCOMPARE(Canvas::laserSmoothed({}, 4), Canvas::LaserStroke());

    const Canvas::LaserStroke smoothed = Canvas::laserSmoothed(bend, 4);
    QCOMPARE(smoothed.size(), 3 * 4 + 1);
    // It passes through every sample, with the times between them interpolated.
    for (int i = 0; i < bend.size(); ++i)
        QCOMPARE(smoothed.at(i * 4), bend.at(i));
    QCOMPARE(smoothed.at(6).at, 1.5);
    // The middle of the second segment (uniform Catmull-Rom from (0,0),(10,0),(10,10),(20,10)).
    QCOMPARE(smoothed.at(6).point, QPointF(10, 5));
    // A quarter into the first segment, with the first sample standing in for the one before.
    const QPointF p0(0, 0), p1(0, 0), p2(10, 0), p3(10, 10);
    const double t = 0.25;
    const QPointF expected = 0.5 * (2 * p1 + (p2 - p0) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t * t +
                                    (3 * p1 - p0 - 3 * p2 + p3) * t * t * t);
    QCOMPARE(smoothed.at(1).point, expected);
    QVERIFY(smoothed.at(1).point.y() < 0); // it swings out before the corner
}

void TestLiveCanvasInkTiming::laserRibbon() {
    QVERIFY(Canvas::laserRibbon({}, 0).isEmpty());
    // Fresh: 8 wide; half its life later: 5.5 wide.
    const Canvas::LaserStroke line{{{0, 0}, 10}, {{100, 0}, 10}};
    QCOMPARE(Canvas::laserRibbon(line, 10).boundingRect(), QRectF(0, -4, 100, 8));
    QCOMPARE(Canvas::laserRibbon(line, 10.275).boundingRect(), QRectF(0, -2.75, 100, 5.5));
    // Older samples make the ribbon narrower at their end.
    const Canvas::LaserStroke tapering{{{0, 0}, 0}, {{100, 0}, 0.55}};
    const QPainterPath tapered = Canvas::laserRibbon(tapering, 0.55);
    QVERIFY(tapered.contains(QPointF(99, 3.5)));
    QVERIFY(!tapered.contains(QPointF(1, 3.5)));
    QCOMPARE(tapered.fillRule(), Qt::WindingFill);
    // Coincident samples point to the right: the offset is vertical.
    const Canvas::LaserStroke still{{{5, 5}, 0}, {{5, 5}, 0}};
    QCOMPARE(Canvas::laserRibbon(still, 0).boundingRect(), QRectF(5, 1, 0, 8));
}

void TestLiveCanvasInkTiming::laserPressShowsADotThatFades() {
    LiveCanvasFixture f(QSize(300, 200));
    Canvas& c = *f.canvas;
    Access::currentColor(c) = RGBAColor::Palette::blue;
    // View point (100, 150) is widget point (100, 50).
    Access::startLaserStroke(c, {100, 150});
    QVERIFY(Access::laserRunning(c));
    QImage image = f.fullRender();
    // The head's white core over the dot; the dot's blue beyond the core, within radius 4.
    QColor core = LiveCanvasFixture::pixel(image, {100, 50});
    QVERIFY(core.red() > 200 && core.green() > 200);
    // Outside the dot, the head's faint halo of radius 9.
    const QColor halo = LiveCanvasFixture::pixel(image, {100, 44});
    QVERIFY(halo.blue() > halo.red());
    QVERIFY(halo.alpha() > 60 && halo.alpha() < 120);
    QCOMPARE(LiveCanvasFixture::pixel(image, {100, 150}).alpha(), 0);

    f.clock.advance(0.5);
    QVERIFY(!Access::laserStrokes(c).isEmpty());
    f.clock.advance(0.07);
    // Gone at the first tick past 0.55 s after the press, the timer stopped, and a last repaint leaves
    // nothing.
    QVERIFY(Access::laserStrokes(c).isEmpty());
    QVERIFY(!Access::laserRunning(c));
    QCOMPARE(f.clock.pendingCount(), 0);
    image = f.fullRender();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            QCOMPARE(qAlpha(image.pixel(x, y)), 0);
}

void TestLiveCanvasInkTiming::laserStrokesAndHead() {
    LiveCanvasFixture f(QSize(300, 200));
    Canvas& c = *f.canvas;
    Access::startLaserStroke(c, {40, 100});
    for (int x = 45; x <= 120; x += 5) {
        f.clock.advance(0.01);
        Access::appendLaserSample(c, {double(x), 100});
    }
    // A second press while the first trail fades: a second stroke; only it carries the head.
    f.clock.advance(0.05);
    Access::startLaserStroke(c, {200, 40});
    Access::appendLaserSample(c, {240, 40});
    QCOMPARE(Access::laserStrokes(c).size(), 2);
    const QImage image = f.fullRender();
    const auto whiteish = [&](QPoint at) {
        const QColor p = LiveCanvasFixture::pixel(image, at);
        return p.green() > 200 && p.blue() > 200;
    };
    QVERIFY(whiteish({240, 160}));
    QVERIFY(!whiteish({120, 100}));
    // The ribbon of the first stroke shows between its ends, in the colour at 0.72.
    const QColor trail = LiveCanvasFixture::pixel(image, {80, 100});
    QVERIFY(std::abs(trail.alpha() - int(0.72 * 255)) <= 2);
    QVERIFY(trail.red() > 200 && trail.green() < 100);
    // Switching tools leaves a fading trail alone.
    c.setTool(LiveAnnotationTool::pen);
    QCOMPARE(Access::laserStrokes(c).size(), 2);
}

void TestLiveCanvasInkTiming::laserClearAndColour() {
    LiveCanvasFixture f(QSize(300, 200));
    Canvas& c = *f.canvas;
    // A colour that makes no colour: the trail is red.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Access::currentColor(c) = RGBAColor{nan, 0, 0, 1};
    Access::startLaserStroke(c, {50, 100});
    Access::appendLaserSample(c, {150, 100});
    const QColor trail = LiveCanvasFixture::pixel(f.fullRender(), {100, 100});
    QVERIFY(trail.alpha() > 150);
    QVERIFY(trail.red() > 200 && trail.green() < 100 && trail.blue() < 100);

    Access::clearLaser(c);
    QVERIFY(Access::laserStrokes(c).isEmpty());
    QVERIFY(!Access::laserRunning(c));
    QCOMPARE(f.clock.pendingCount(), 0);
}

void TestLiveCanvasInkTiming::partialRepaintsEqualFullRepaints() {
    // Ink, a selection and a laser trail that moves, crosses itself, ages and ends: after every
    // step, the screen with only the asked-for rectangles repainted equals a full repaint.
    LiveCanvasFixture f(QSize(400, 300));
    Canvas& c = *f.canvas;
    const AnnotationElement stroke =
        liveStroke({{30, 40}, {200, 250}, {380, 60}}, RGBAColor::Palette::green, 10);
    const AnnotationElement box = liveRectangle(QRectF(220, 120, 120, 90));
    f.add(stroke);
    f.add(box);
    Access::setSelectedID(c, box.id);
    Access::currentColor(c) = RGBAColor::Palette::yellow;

    QImage screen = f.fullRender();
    f.repaints = QRegion();
    QString where;
    const auto check = [&](const char* step) {
        f.repaintAsked(screen);
        Access::dropInkCache(c);
        QVERIFY2(sameImage(screen, f.fullRender(), where),
                 qPrintable(QString::fromLatin1(step) + ": " + where));
    };

    Access::startLaserStroke(c, {60, 150});
    check("press");
    const QRect whole = c.rect();
    for (int i = 1; i <= 40; ++i) {
        const double a = i * 0.25;
        f.clock.advance(1.0 / 60);
        Access::appendLaserSample(c, {200 + 120 * std::cos(a) * std::sin(a / 2), 150 + 90 * std::sin(a)});
        // Only part of the canvas: the trail's old and new extent.
        QVERIFY(!f.repaints.isEmpty());
        QVERIFY(f.repaints.boundingRect() != whole);
        check("drag");
        if (QTest::currentTestFailed())
            return;
    }
    // Released: the trail fades out tick by tick, then is gone.
    for (int i = 0; i < 40; ++i) {
        f.clock.advance(1.0 / 60);
        check("fade");
        if (QTest::currentTestFailed())
            return;
    }
    QVERIFY(!Access::laserRunning(c));
}

QTEST_MAIN(TestLiveCanvasInkTiming)
#include "tst_live_canvas_ink_timing.moc"
