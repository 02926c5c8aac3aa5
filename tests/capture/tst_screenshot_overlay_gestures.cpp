// The selection overlay's pointer gestures, driven through its window: clicks that pick
// a window or the display, drags with Shift and Alt, elements and keyboard proposals,
// moving, resizing and rounding the committed region, the wheel, re-selecting with Ctrl,
// the double click and the secondary click.
#include "OverlayGesturesTestSupport.h"

#include "screen/RegionInfoBadgeView.h"

using Phase = ScreenshotOverlayView::Phase;
using Mode = ScreenshotOverlayMode;
using OptRect = std::optional<QRectF>;
using OptID = std::optional<quint32>;
Q_DECLARE_METATYPE(OptRect)
Q_DECLARE_METATYPE(OptID)
Q_DECLARE_METATYPE(Qt::KeyboardModifiers)
Q_DECLARE_METATYPE(RectHandle)

namespace {

const QRectF region(200, 150, 300, 200);

// The first element the editor holds, as an offset from where it began.
QRectF firstElementRect(const ScreenshotOverlayView& view) {
    return *view.completion().editor()->document().elements.first().geometry.asRect();
}

} // namespace

class TestOverlayGestures : public QObject {
    Q_OBJECT
private slots:
    void clickPicksWindowOrDisplay_data();
    void clickPicksWindowOrDisplay();
    void dragWithModifiers_data();
    void dragWithModifiers();
    void elementAndKeyboardProposal();
    void pressesWaitForAPendingCapture();
    void movingTheRegionKeepsTheAnnotations();
    void resizingByHandles_data();
    void resizingByHandles();
    void cornerRadiusGrip_data();
    void cornerRadiusGrip();
    void chromeHidesDuringARegionDrag();
    void wheelZoomsTheRegion_data();
    void wheelZoomsTheRegion();
    void wheelGoesToElementLevelAndLoupeFirst();
    void ctrlPressReselects();
    void ctrlClickPicksTheHoveredWindowInRecordMode();
    void doubleClickCopies();
    void rightClickCancels_data();
    void rightClickCancels();
};

void TestOverlayGestures::clickPicksWindowOrDisplay_data() {
    QTest::addColumn<OptRect>("hovered");
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<QRectF>("captured");
    QTest::addColumn<OptID>("windowID");
    const QRectF window(100.4, 80.6, 250, 150);
    const QPointF at(150, 150);
    QTest::newRow("click on a hovered window")
        << OptRect(window) << at << QRectF(100, 81, 250, 150) << OptID(42);
    QTest::newRow("click with nothing hovered: the display")
        << OptRect() << at << QRectF(0, 0, 800, 600) << OptID();
    QTest::newRow("horizontal stroke counts as a click")
        << OptRect(window) << QPointF(300, 150) << QRectF(100, 81, 250, 150) << OptID(42);
    QTest::newRow("1 point high counts as a click")
        << OptRect(window) << QPointF(300, 151) << QRectF(100, 81, 250, 150) << OptID(42);
    QTest::newRow("a drag replaces the window pick")
        << OptRect(window) << QPointF(300, 250) << QRectF(150, 150, 150, 100) << OptID();
}

void TestOverlayGestures::clickPicksWindowOrDisplay() {
    QFETCH(OptRect, hovered);
    QFETCH(QPointF, to);
    QFETCH(QRectF, captured);
    QFETCH(OptID, windowID);
    // Scroll capture hands the selection on at once, with its window.
    GestureFixture f(rampDisplay(), 1, Mode::scrollCapture);
    f.press(QPointF(150, 150));
    f.view->selectionForTesting().hoverWindow(hovered, hovered ? OptID(42) : OptID());
    f.drag(to);
    f.release(to);
    QCOMPARE(f.reports.scrollRegions.size(), 1);
    QCOMPARE(f.reports.scrollRegions.first().first, f.view->globalRect(captured));
    QCOMPARE(f.reports.scrollRegions.first().second, windowID);
    QVERIFY(!f.view->selection().start() && !f.view->selection().current() &&
            !f.view->selection().hoveredWindowRect() && !f.view->selection().loupePoint());
}

void TestOverlayGestures::dragWithModifiers_data() {
    QTest::addColumn<Qt::KeyboardModifiers>("atPress");
    QTest::addColumn<Qt::KeyboardModifiers>("atDrag");
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<OptRect>("live");
    QTest::newRow("plain") << Qt::KeyboardModifiers() << Qt::KeyboardModifiers() << QPointF(360, 330)
                           << OptRect(QRectF(300, 300, 60, 30));
    QTest::newRow("Shift makes a square")
        << Qt::KeyboardModifiers(Qt::ShiftModifier) << Qt::KeyboardModifiers(Qt::ShiftModifier)
        << QPointF(360, 330) << OptRect(QRectF(300, 300, 60, 60));
    QTest::newRow("Alt grows from the centre")
        << Qt::KeyboardModifiers(Qt::AltModifier) << Qt::KeyboardModifiers(Qt::AltModifier)
        << QPointF(360, 330) << OptRect(QRectF(240, 270, 120, 60));
    QTest::newRow("Shift pressed during the drag counts at the next event")
        << Qt::KeyboardModifiers() << Qt::KeyboardModifiers(Qt::ShiftModifier) << QPointF(360, 330)
        << OptRect(QRectF(300, 300, 60, 60));
    QTest::newRow("Shift released during the drag counts too")
        << Qt::KeyboardModifiers(Qt::ShiftModifier) << Qt::KeyboardModifiers() << QPointF(360, 330)
        << OptRect(QRectF(300, 300, 60, 30));
    QTest::newRow("beyond the display's corner stops at it")
        << Qt::KeyboardModifiers() << Qt::KeyboardModifiers() << QPointF(950, 700)
        << OptRect(QRectF(300, 300, 500, 300));
}

void TestOverlayGestures::dragWithModifiers() {
    QFETCH(Qt::KeyboardModifiers, atPress);
    QFETCH(Qt::KeyboardModifiers, atDrag);
    QFETCH(QPointF, to);
    QFETCH(OptRect, live);
    GestureFixture f;
    f.press(QPointF(300, 300), atPress);
    f.drag(to, atDrag);
    QCOMPARE(f.view->gestures().liveSelection(), live);
    // The drag goes on from the point where it stopped.
    f.release(to, atDrag);
    QCOMPARE(f.view->selection().phase(), Phase::annotating);
    QCOMPARE(f.view->selection().committedSelection(), live);
}

void TestOverlayGestures::elementAndKeyboardProposal() {
    GestureFixture f(rampDisplay(), 2, Mode::scrollCapture);
    // A press in element mode commits the chosen element at once, snapped to pixels.
    f.drag(QPointF(50, 40), Qt::ControlModifier);
    f.view->elements().setElementModeActiveForTesting(true);
    f.view->elements().setElementChainForTesting({{AccessibleElementRef(), QRectF(10.2, 20.7, 100.1, 50)}});
    f.press(QPointF(50, 40), Qt::ControlModifier);
    QCOMPARE(f.reports.scrollRegions.size(), 1);
    QCOMPARE(f.reports.scrollRegions.first().first, QRectF(10, 20.5, 100.5, 50));
    QCOMPARE(f.reports.scrollRegions.first().second, OptID());
    // Its release begins nothing more.
    f.release(QPointF(50, 40), Qt::ControlModifier);
    QCOMPARE(f.reports.scrollRegions.size(), 1);
    f.view->elements().setElementModeActiveForTesting(false);

    // A keyboard proposal: a press outside dismisses it and starts a drag there...
    f.view->selectionForTesting().proposeFromKeyboard(QRectF(400, 300, 100, 100), QPointF(450, 350));
    f.press(QPointF(100, 100));
    QVERIFY(!f.view->selection().keyboardCandidate() && !f.view->selection().keyboardCandidateAnchor());
    QCOMPARE(f.view->selection().start(), QPointF(100, 100));
    f.release(QPointF(100, 100));
    QCOMPARE(f.reports.scrollRegions.size(), 2);
    QCOMPARE(f.reports.scrollRegions.last().first, QRectF(0, 0, 800, 600));
    // ... and a press inside it takes it (the hand-off above would have ended the session).
    f.view->selectionForTesting().dropAwaitedCapture();
    f.view->selectionForTesting().proposeFromKeyboard(QRectF(400, 300, 100, 100), QPointF(450, 350));
    f.press(QPointF(450, 350));
    QCOMPARE(f.reports.scrollRegions.size(), 3);
    QCOMPARE(f.reports.scrollRegions.last().first, QRectF(400, 300, 100, 100));
    QVERIFY(!f.view->selection().keyboardCandidate());
}

void TestOverlayGestures::pressesWaitForAPendingCapture() {
    // No frozen image yet: the first selection waits for it; later presses change nothing.
    GestureFixture f(QImage(), 1);
    f.select(QRectF(100, 100, 200, 100));
    QCOMPARE(f.view->selection().pendingCaptureRect(), OptRect(QRectF(100, 100, 200, 100)));
    QVERIFY(f.view->completion().hasPendingCommit());
    f.select(QRectF(400, 300, 50, 50));
    f.click(QPointF(10, 10));
    QCOMPARE(f.view->selection().pendingCaptureRect(), OptRect(QRectF(100, 100, 200, 100)));
    QVERIFY(!f.view->selection().start());
    f.view->attachFrozen(rampDisplay());
    QCOMPARE(f.view->selection().phase(), Phase::annotating);
    QCOMPARE(f.view->selection().committedSelection(), OptRect(QRectF(100, 100, 200, 100)));
    QVERIFY(!f.view->selection().pendingCaptureRect());
    QCOMPARE(f.reports.beganAnnotation, 1);
}

void TestOverlayGestures::movingTheRegionKeepsTheAnnotations() {
    GestureFixture f;
    f.select(region);
    QVERIFY(f.view->completion().editor() && f.view->completion().canvas());
    f.view->completion().editor()->setTool(AnnotationTool::rectangle);
    // A rectangle drawn at document pixels (20, 30) through the canvas.
    const QPointF topLeftOnScreen(region.left() + 20, region.bottom() - 30);
    f.press(topLeftOnScreen);
    f.drag(topLeftOnScreen + QPointF(60, -40));
    f.release(topLeftOnScreen + QPointF(60, -40));
    QCOMPARE(f.view->completion().editor()->document().elements.size(), 1);
    const QRectF drawn = firstElementRect(*f.view);
    f.view->completion().editor()->setTool(AnnotationTool::select);
    f.view->completion().editor()->setSelectedID(std::nullopt);

    // A press on empty area inside the region moves it (the canvas hands it over).
    f.press(QPointF(450, 200));
    QCOMPARE(f.view->selection().pendingRegion(), OptRect(region));
    f.drag(QPointF(480, 220));
    QCOMPARE(f.view->selection().pendingRegion(), OptRect(region.translated(30, 20)));
    f.release(QPointF(480, 220));
    QCOMPARE(f.view->selection().committedSelection(), OptRect(region.translated(30, 20)));
    QVERIFY(!f.view->selection().pendingRegion() && !f.view->selection().moveBase());
    QCOMPARE(f.view->completion().canvas()->geometry(), f.view->toWidget(region.translated(30, 20)).toRect());
    // The new base is the display under the new region (red = x, green = y from the top).
    const QImage& base = f.view->completion().editor()->document().base;
    QCOMPARE(base.size(), QSize(300, 200));
    QCOMPARE(QColor(base.pixel(0, 0)), QColor(230, 600 - 370 - 0, 90));
    // The rectangle stays over the same screen content: 30 px left, 20 px down in the new image.
    QCOMPARE(firstElementRect(*f.view), drawn.translated(-30, 20));

    // A move beyond the display's edge is kept inside it.
    f.press(QPointF(450, 250));
    f.drag(QPointF(1450, 250));
    f.release(QPointF(1450, 250));
    QCOMPARE(f.view->selection().committedSelection(), OptRect(QRectF(500, 170, 300, 200)));
}

void TestOverlayGestures::resizingByHandles_data() {
    QTest::addColumn<QPointF>("grab");
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QRectF>("expected");
    QTest::addColumn<RectHandle>("cursorHandle");
    // Where the guide lines meet: the pointer, or the edge it stands for.
    QTest::addColumn<QPointF>("guide");
    // region: (200, 150) to (500, 350); the "right" handle is the side at maxX.
    // The grabbed edge goes where the pointer is.
    QTest::newRow("right edge, 9 points outside")
        << QPointF(509, 250) << QPointF(559, 250) << Qt::KeyboardModifiers() << QRectF(200, 150, 359, 200)
        << RectHandle::right << QPointF(559, 250);
    QTest::newRow("left edge, 3 points inside")
        << QPointF(203, 250) << QPointF(150, 250) << Qt::KeyboardModifiers() << QRectF(150, 150, 350, 200)
        << RectHandle::left << QPointF(150, 250);
    QTest::newRow("corner at minX maxY (upper-left on screen)")
        << QPointF(200, 350) << QPointF(180, 380) << Qt::KeyboardModifiers() << QRectF(180, 150, 320, 230)
        << RectHandle::bottomLeft << QPointF(180, 380);
    QTest::newRow("Alt resizes from the centre")
        << QPointF(500, 250) << QPointF(520, 250) << Qt::KeyboardModifiers(Qt::AltModifier)
        << QRectF(180, 150, 340, 200) << RectHandle::right << QPointF(520, 250);
    QTest::newRow("past the opposite edge flips the handle")
        << QPointF(500, 250) << QPointF(100, 250) << Qt::KeyboardModifiers() << QRectF(100, 150, 100, 200)
        << RectHandle::left << QPointF(100, 250);
    // The pointer stops on the last pixel: there a handle reaches the display's edge.
    QTest::newRow("right edge onto the last pixel column")
        << QPointF(500, 250) << QPointF(overlayW - 1, 250) << Qt::KeyboardModifiers()
        << QRectF(200, 150, overlayW - 200, 200) << RectHandle::right << QPointF(overlayW, 250);
    QTest::newRow("right edge a pixel short of it")
        << QPointF(500, 250) << QPointF(overlayW - 2, 250) << Qt::KeyboardModifiers()
        << QRectF(200, 150, overlayW - 202, 200) << RectHandle::right << QPointF(overlayW - 2, 250);
    QTest::newRow("lower side onto the bottom row (y up)")
        << QPointF(350, 150) << QPointF(350, 1) << Qt::KeyboardModifiers() << QRectF(200, 0, 300, 350)
        << RectHandle::top << QPointF(350, 0);
    QTest::newRow("under 4 points keeps the previous region")
        << QPointF(500, 250) << QPointF(203, 250) << Qt::KeyboardModifiers() << region << RectHandle::right
        << QPointF(203, 250);
}

void TestOverlayGestures::resizingByHandles() {
    QFETCH(QPointF, grab);
    QFETCH(QPointF, to);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QRectF, expected);
    QFETCH(RectHandle, cursorHandle);
    QFETCH(QPointF, guide);
    GestureFixture f;
    f.select(region);
    f.press(grab, modifiers);
    QVERIFY(f.view->selection().activeHandle());
    f.drag(to, modifiers);
    QCOMPARE(f.view->selection().hoveredRegionHandle(), std::optional<RectHandle>(cursorHandle));
    QCOMPARE(f.view->selection().resizeGuidePoint(), std::optional<QPointF>(guide));
    f.release(to, modifiers);
    QCOMPARE(f.view->selection().committedSelection(), OptRect(expected));
    QCOMPARE(f.view->completion().editor()->document().base.size(), expected.size().toSize());
    QVERIFY(!f.view->selection().activeHandle() && !f.view->selection().resizeBase() &&
            !f.view->selection().pendingRegion());
}

void TestOverlayGestures::cornerRadiusGrip_data() {
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<double>("radius");
    // The grip of radius 8 sits 14 points in from the upper-left corner: (214, 336).
    QTest::newRow("right and down rounds") << QPointF(234, 316) << 28.0;
    QTest::newRow("far left squares") << QPointF(100, 336) << 0.0;
    QTest::newRow("far up squares") << QPointF(214, 500) << 0.0;
    QTest::newRow("at most half the shorter side") << QPointF(600, 0) << 100.0;
}

void TestOverlayGestures::cornerRadiusGrip() {
    QFETCH(QPointF, to);
    QFETCH(double, radius);
    GestureFixture f;
    f.select(region);
    f.press(QPointF(214, 336));
    QVERIFY(f.view->selection().adjustingRadius());
    QVERIFY(f.view->selection().radiusGripHovered());
    f.drag(to);
    QCOMPARE(f.view->selection().regionCornerRadius(), radius);
    f.release(to);
    QVERIFY(!f.view->selection().adjustingRadius() && !f.view->selection().radiusDragBase());
    QCOMPARE(f.view->selection().committedSelection(), OptRect(region));

    // Never offered while a recording is armed.
    f.view->setMode(Mode::record);
    QVERIFY(!f.view->gestures().radiusGripHit(region, QPointF(214, 336)));
}

void TestOverlayGestures::chromeHidesDuringARegionDrag() {
    GestureFixture f;
    f.select(region);
    // Hidden 0.2 s after a press on the region...
    f.press(QPointF(450, 200));
    f.settle(0.19);
    QVERIFY(OverlayRegionChrome::layerShown(f.view->completion().canvas()));
    f.settle(0.02);
    QVERIFY(!OverlayRegionChrome::layerShown(f.view->completion().canvas()) &&
            !f.view->regionChrome().chrome()->isVisible() &&
            !f.view->regionChrome().regionBadge()->isVisible());
    QVERIFY(!f.view->regionChrome().hideScheduled());
    // ... the drag still reaches the overlay, and the release shows everything again.
    f.drag(QPointF(460, 200));
    QCOMPARE(f.view->selection().pendingRegion(), OptRect(region.translated(10, 0)));
    f.release(QPointF(460, 200));
    QVERIFY(OverlayRegionChrome::layerShown(f.view->completion().canvas()) &&
            f.view->regionChrome().chrome()->isVisible() &&
            f.view->regionChrome().regionBadge()->isVisible());
    QCOMPARE(f.view->selection().committedSelection(), OptRect(region.translated(10, 0)));

    // ... or at once when the pointer has moved more than 2 points.
    f.press(QPointF(450, 200));
    f.drag(QPointF(452, 200));
    QVERIFY(OverlayRegionChrome::layerShown(f.view->completion().canvas()));
    f.drag(QPointF(451, 201));
    QVERIFY(OverlayRegionChrome::layerShown(f.view->completion().canvas()));
    f.drag(QPointF(453, 201));
    QVERIFY(!OverlayRegionChrome::layerShown(f.view->completion().canvas()));
    f.release(QPointF(453, 201));
    QVERIFY(OverlayRegionChrome::layerShown(f.view->completion().canvas()));
    QCOMPARE(f.platform.scheduler->pendingCount(), 0);
}

void TestOverlayGestures::wheelZoomsTheRegion_data() {
    QTest::addColumn<QRectF>("start");
    QTest::addColumn<double>("amount");
    QTest::addColumn<bool>("precise");
    QTest::addColumn<bool>("overCanvas");
    QTest::addColumn<QRectF>("expected");
    QTest::newRow("+1 line over the overlay grows 2 %")
        << region << 1.0 << false << false << QRectF(197, 148, 306, 204);
    QTest::newRow("+1 line over the region grows 2 %")
        << region << 1.0 << false << true << QRectF(197, 148, 306, 204);
    QTest::newRow("precise +10 grows 2 %") << region << 10.0 << true << false << QRectF(197, 148, 306, 204);
    QTest::newRow("precise +10 over the region too")
        << region << 10.0 << true << true << QRectF(197, 148, 306, 204);
    QTest::newRow("never below a 24-point side")
        << QRectF(200, 150, 60, 30) << -30.0 << false << false << QRectF(206, 153, 48, 24);
    QTest::newRow("never beyond the display")
        << QRectF(100, 100, 600, 400) << 40.0 << false << false << QRectF(0, 33, 800, 534);
}

void TestOverlayGestures::wheelZoomsTheRegion() {
    QFETCH(QRectF, start);
    QFETCH(double, amount);
    QFETCH(bool, precise);
    QFETCH(bool, overCanvas);
    QFETCH(QRectF, expected);
    GestureFixture f;
    f.select(start);
    const QPointF at = overCanvas ? start.center() : QPointF(start.left() - 20, start.center().y());
    f.wheel(at, amount, precise);
    QCOMPARE(f.view->selection().committedSelection(), OptRect(expected));
    // Only with the select tool and nothing selected.
    f.view->completion().editor()->setTool(AnnotationTool::arrow);
    f.wheel(QPointF(10, 10), amount, precise);
    QCOMPARE(f.view->selection().committedSelection(), OptRect(expected));
}

void TestOverlayGestures::wheelGoesToElementLevelAndLoupeFirst() {
    GestureFixture f;
    f.view->elements().setElementModeActiveForTesting(true);
    f.view->elements().setElementChainForTesting(
        {{AccessibleElementRef(), QRectF(10, 10, 20, 20)}, {AccessibleElementRef(), QRectF(5, 5, 40, 40)}});
    f.wheel(QPointF(15, 15), 1, false);
    QCOMPARE(f.view->elements().elementIndex(), 1);
    f.view->elements().setElementModeActiveForTesting(false);
    f.view->elements().setElementChainForTesting({});

    f.select(region);
    // A shown loupe takes the wheel (it has no drawing of its own yet) instead of the region.
    f.view->selectionForTesting().setLoupePoint(QPointF(10, 10));
    f.wheel(QPointF(10, 10), 3, false);
    QCOMPARE(f.view->selection().committedSelection(), OptRect(region));
    f.view->selectionForTesting().setLoupePoint(std::nullopt);
    // A region move in progress keeps the wheel off the region.
    f.view->selectionForTesting().beginMove(region.center());
    f.wheel(QPointF(10, 10), 3, false);
    QCOMPARE(f.view->selection().committedSelection(), OptRect(region));
}

void TestOverlayGestures::ctrlPressReselects() {
    GestureFixture f;
    f.select(region);
    // The toolbar, moved to the display's top, leaves the press point free.
    f.view->toolbar().dragToolbar(QSizeF(0, 0), true);
    f.view->toolbar().dragToolbar(QSizeF(0, -overlayH), false);
    const double radius = 12;
    f.view->selectionForTesting().setCornerRadius(radius);
    // Within 3 points nothing happens.
    f.press(QPointF(100, 100), Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(f.view->selection().reselectAnchor());
    f.drag(QPointF(102, 102), Qt::ControlModifier);
    QCOMPARE(f.view->selection().phase(), Phase::annotating);
    // Beyond them the region is given up and a square selection grows from the press point.
    f.drag(QPointF(140, 110), Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(f.view->selection().phase(), Phase::drawing);
    QVERIFY(!f.view->completion().editor() && !f.view->completion().canvas() &&
            !f.view->selection().committedSelection());
    QCOMPARE(f.view->selection().start(), QPointF(100, 100));
    QCOMPARE(f.view->gestures().liveSelection(), OptRect(QRectF(100, 100, 40, 40)));
    f.drag(QPointF(150, 130), Qt::ShiftModifier);
    f.release(QPointF(150, 130), Qt::ShiftModifier);
    QCOMPARE(f.view->selection().phase(), Phase::annotating);
    QCOMPARE(f.view->selection().committedSelection(), OptRect(QRectF(100, 100, 50, 50)));
    QCOMPARE(f.view->selection().regionCornerRadius(), radius);
}

void TestOverlayGestures::ctrlClickPicksTheHoveredWindowInRecordMode() {
    GestureFixture f(rampDisplay(), 1, Mode::record);
    f.select(region);
    QCOMPARE(f.view->selection().phase(), Phase::annotating);
    f.press(QPointF(100, 100), Qt::ControlModifier);
    f.view->selectionForTesting().hoverReselectWindow(QRectF(50.2, 60, 100, 80), 7);
    f.release(QPointF(100, 100), Qt::ControlModifier);
    QCOMPARE(f.view->selection().committedSelection(), OptRect(QRectF(50, 60, 100, 80)));
    QCOMPARE(f.view->selection().recordWindowID(), OptID(7));
    QVERIFY(!f.view->selection().reselectAnchor());

    // Without a window under the pointer the release changes nothing.
    f.press(QPointF(700, 500), Qt::ControlModifier);
    f.view->selectionForTesting().hoverReselectWindow(std::nullopt, std::nullopt);
    f.release(QPointF(700, 500), Qt::ControlModifier);
    QCOMPARE(f.view->selection().committedSelection(), OptRect(QRectF(50, 60, 100, 80)));
}

void TestOverlayGestures::doubleClickCopies() {
    GestureFixture f;
    f.select(region);
    // On empty canvas with the select tool: the overlay takes it and copies the result.
    f.doubleClick(QPointF(450, 200));
    QTRY_COMPARE(f.reports.finishes.size(), 1);
    QVERIFY(f.reports.finishes.first().first.isFinished());
    QCOMPARE(f.reports.finishes.first().first.action, AnnotationAction::copy);
    QCOMPARE(f.reports.finishes.first().second, OptRect(region));
}

void TestOverlayGestures::rightClickCancels_data() {
    QTest::addColumn<bool>("annotating");
    QTest::addColumn<QPointF>("at");
    QTest::newRow("drawing") << false << QPointF(100, 100);
    QTest::newRow("annotating, outside the region") << true << QPointF(100, 40);
    QTest::newRow("annotating, on the canvas") << true << region.center();
}

void TestOverlayGestures::rightClickCancels() {
    QFETCH(bool, annotating);
    QFETCH(QPointF, at);
    GestureFixture f;
    if (annotating)
        f.select(region);
    f.rightClick(at);
    QCOMPARE(f.reports.finishes.size(), 1);
    QCOMPARE(f.reports.finishes.first().first, AnnotationResult::cancelled());
    QCOMPARE(f.reports.finishes.first().second, OptRect());
}

QTEST_MAIN(TestOverlayGestures)
#include "tst_screenshot_overlay_gestures.moc"
