// The selection overlay's spine: initial state, late frozen images, the hit test that
// routes presses, coalesced hint refreshes, window hover with its repaint areas, the
// reselect offer, element mode with its re-detect schedule, and snapping.
#include "OverlayTestSupport.h"

#include "editor/canvas/AnnotationCanvasView.h"
#include "editor/canvas/CanvasCursors.h"
#include "platform/Platform.h"
#include "platform/fake/FakeAccessibilityTree.h"
#include "screen/RegionInfoBadgeView.h"
#include "support/MainLoopWatch.h"

#include <QElapsedTimer>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThreadPool>
#include <atomic>
#include <cmath>
#include <limits>

using View = ScreenshotOverlayView;
using Node = FakeAccessibilityTree::NodeRef;

Q_DECLARE_METATYPE(std::optional<QVariant>)

namespace {

// Window A in front of window B; in view space A is (100, 500, 400, 300) and B
// (300, 200, 600, 500).
const QRectF windowA(100, 500, 400, 300);
const QRectF windowB(300, 200, 600, 500);
QList<WindowListEntry> twoWindows() {
    return {listWindow(11, QRectF(100, 100, 400, 300), 301), listWindow(22, QRectF(300, 200, 600, 500), 302)};
}

QRegion squareAround(QPointF viewPoint) {
    // The loupe's 350-point square, in widget coordinates of the 900-point-high view.
    return QRegion(
        QRectF(viewPoint.x() - 175, overlayHeight - viewPoint.y() - 175, 350, 350).toAlignedRect());
}

QRegion grownWidget(const QRectF& viewRect) {
    const QRectF grown = viewRect.adjusted(-56, -56, 56, 56);
    return QRegion(
        QRectF(grown.x(), overlayHeight - grown.bottom(), grown.width(), grown.height()).toAlignedRect());
}

int queries(const FakeAccessibilityTree& tree) {
    return tree.elementAtCalls;
}

} // namespace

class TestScreenshotOverlayView : public QObject {
    Q_OBJECT
private slots:
    void initialState();
    void loupeZoomFromDefaults_data();
    void loupeZoomFromDefaults();
    void commandAtCreationLeavesElementModeUnarmed();
    void attachFrozenRunsAWaitingCommitOnce();
    void hitTest_data();
    void hitTest();
    void childPressesTheOverlayClaimsReachIt();
    void hintRefreshesCoalescePerTurn();
    void snapshotOffersAndTightensWindows();
    void hoverPicksTheFrontWindowAndRepaintsOnlyChangedAreas();
    void keyboardCandidateSurvivesJitter_data();
    void keyboardCandidateSurvivesJitter();
    void clearingAndLeavingDropTheHover();
    void annotatingCursorsAndHandleHover();
    void reselectHoverOffersOtherWindowsWithCtrl_data();
    void reselectHoverOffersOtherWindowsWithCtrl();
    void elementModeOffersTheInnermostElementAndSteps();
    void elementModeRequeriesOnlyAfterFourPoints();
    void coarseAnswersAreRedetectedOnSchedule();
    void elementModeFallsBackToTheWindow();
    void aProgramThatDoesNotAnswerNeverHoldsTheOverlay_data();
    void aProgramThatDoesNotAnswerNeverHoldsTheOverlay();
    void snapping_data();
    void snapping();
    void snapSetting_data();
    void snapSetting();
    void snapCandidatesFollowTheWindowUnderThePoint();
};

void TestScreenshotOverlayView::initialState() {
    OverlayFixture f;
    View& v = *f.view;
    QCOMPARE(v.selection().phase(), View::Phase::drawing);
    QCOMPARE(v.mode(), ScreenshotOverlayMode::annotate);
    QCOMPARE(v.selection().regionCornerRadius(), 8.0);
    QCOMPARE(v.regionChrome().badgeCorner(), RegionBadgeLayout::Corner::topLeft);
    QCOMPARE(v.drawing().slowDrawLogsRemaining(), 3);
    QCOMPARE(v.loupe().loupeZoom(), 8.0);
    QVERIFY(v.elements().elementModeArmed());
    QVERIFY(!v.hasFrozenBitmap());
    QVERIFY(!v.windowList().cachedWindows());
    QVERIFY(!v.handOffForTesting().captureWindowImage);
    QVERIFY(!v.completion().hasPendingCommit());
    QVERIFY(v.composites().composition().isEmpty());
    // A session learns afresh which application serves which process.
    QCOMPARE(f.platform.accessibilityTree->forgetApplicationsCalls, 1);
    // The report is set to do nothing: telling it before the controller sets its own is
    // harmless.
    v.handOffForTesting().report(RegionScreenshotReport::cancelled());
    v.handOffForTesting().report(RegionScreenshotReport::RecordStart{});
}

void TestScreenshotOverlayView::loupeZoomFromDefaults_data() {
    QTest::addColumn<std::optional<QVariant>>("stored");
    QTest::addColumn<double>("zoom");
    QTest::newRow("missing") << std::optional<QVariant>() << 8.0;
    QTest::newRow("below 2") << std::optional<QVariant>(1.9) << 8.0;
    QTest::newRow("not a number") << std::optional<QVariant>(std::nan("")) << 8.0;
    QTest::newRow("2") << std::optional<QVariant>(2.0) << 2.0;
    QTest::newRow("3 rounds to 4") << std::optional<QVariant>(3.0) << 4.0;
    QTest::newRow("6 rounds to 8") << std::optional<QVariant>(6.0) << 8.0;
    QTest::newRow("integer 16") << std::optional<QVariant>(qint64(16)) << 16.0;
    QTest::newRow("1000 clamps to 32") << std::optional<QVariant>(1000.0) << 32.0;
}

void TestScreenshotOverlayView::loupeZoomFromDefaults() {
    QFETCH(std::optional<QVariant>, stored);
    QFETCH(double, zoom);
    FakePlatform platform;
    if (stored)
        platform.preferences->setObject(QStringLiteral("screenshot.loupeZoom"), *stored);
    const TestCaptureContext capture(platform.install());
    View view(capture.context, QImage(), 1, ScreenshotOverlayMode::annotate);
    QCOMPARE(view.loupe().loupeZoom(), zoom);
}

void TestScreenshotOverlayView::commandAtCreationLeavesElementModeUnarmed() {
    OverlayFixture f(frozenDisplay(), 1, ScreenshotOverlayMode::annotate, Qt::ControlModifier);
    f.setWindows(twoWindows());
    View& v = *f.view;
    QVERIFY(!v.elements().elementModeArmed());
    f.platform.accessibilityTree->hit =
        FakeAccessibilityTree::node(QRectF(120, 120, 50, 20), nullptr, QStringLiteral("push button"));
    // Ctrl still held from the hot key: no element mode.
    f.modifiers = Qt::ControlModifier;
    v.windows().mouseMoved({150, 750}, Qt::ControlModifier);
    QVERIFY(!v.elements().elementModeActive());
    QVERIFY(!v.elements().elementModeArmed());
    f.modifiers = Qt::NoModifier;
    // Released once, then held again: element mode.
    v.windows().mouseMoved({151, 750}, Qt::NoModifier);
    QVERIFY(v.elements().elementModeArmed());
    f.modifiers = Qt::ControlModifier;
    v.windows().mouseMoved({152, 750}, Qt::ControlModifier);
    QVERIFY(v.elements().elementModeActive());
}

void TestScreenshotOverlayView::attachFrozenRunsAWaitingCommitOnce() {
    OverlayFixture f;
    View& v = *f.view;
    int runs = 0;
    v.completion().setPendingCommit([&] { ++runs; });
    const QImage first = frozenDisplay(1, Qt::red);
    v.attachFrozen(first);
    QCOMPARE(runs, 1);
    QVERIFY(!v.completion().hasPendingCommit());
    QCOMPARE(v.frozen(), first);
    // An overlay that has its image keeps it and leaves a waiting commit alone.
    v.completion().setPendingCommit([&] { ++runs; });
    v.attachFrozen(frozenDisplay(1, Qt::blue));
    QCOMPARE(runs, 1);
    QVERIFY(v.completion().hasPendingCommit());
    QCOMPARE(v.frozen(), first);
}

namespace {
enum Setup {
    drawingPhase = 1 << 0,
    noEditor = 1 << 1,
    otherTool = 1 << 2,
    elementSelected = 1 << 3,
    ocrOn = 1 << 4,
    spacePan = 1 << 5,
    ctrlHeld = 1 << 6,
    withToolbar = 1 << 7,
    withBadge = 1 << 8,
};
// The region of the hit-test rows and its document's one rectangle element, whose left
// border runs at view x 410 from y 540 to 590.
const QRectF region(400, 300, 400, 300);
} // namespace

void TestScreenshotOverlayView::hitTest_data() {
    QTest::addColumn<int>("setup");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<View::HitTarget>("target");
    using T = View::HitTarget;
    const QPointF empty(700, 350);
    const QPointF onElement(410, 570);
    QTest::newRow("drawing phase") << int(drawingPhase) << empty << T::ordinary;
    QTest::newRow("empty document area") << 0 << empty << T::overlay;
    QTest::newRow("element") << 0 << onElement << T::ordinary;
    QTest::newRow("Ctrl held over empty area") << int(ctrlHeld) << empty << T::ordinary;
    QTest::newRow("outside the region") << 0 << QPointF(200, 200) << T::ordinary;
    QTest::newRow("no editor") << int(noEditor) << empty << T::ordinary;
    QTest::newRow("tool other than select") << int(otherTool) << empty << T::ordinary;
    QTest::newRow("an element selected") << int(elementSelected) << empty << T::ordinary;
    QTest::newRow("text recognition on") << int(ocrOn) << empty << T::ordinary;
    QTest::newRow("toolbar over the region") << int(withToolbar) << empty << T::ordinary;
    QTest::newRow("badge") << int(withBadge) << QPointF(420, 620) << T::badge;
    QTest::newRow("space pan, nothing selected") << int(spacePan) << onElement << T::overlay;
    QTest::newRow("space pan, an element selected")
        << int(spacePan | elementSelected) << empty << T::ordinary;
    QTest::newRow("radius grip") << int(otherTool) << QPointF(414, 586) << T::overlay;
    // The left side's handle: 10 points reach outside, 4 inside.
    QTest::newRow("handle 10 outside") << int(otherTool) << QPointF(390, 450) << T::overlay;
    QTest::newRow("11 outside") << int(otherTool) << QPointF(389, 450) << T::ordinary;
    QTest::newRow("handle 4 inside") << int(otherTool) << QPointF(404, 450) << T::overlay;
    QTest::newRow("5 inside") << int(otherTool) << QPointF(405, 450) << T::ordinary;
    QTest::newRow("handle without editor") << int(noEditor) << QPointF(395, 450) << T::overlay;
}

void TestScreenshotOverlayView::hitTest() {
    QFETCH(int, setup);
    QFETCH(QPointF, point);
    QFETCH(View::HitTarget, target);
    OverlayFixture f(frozenDisplay());
    const AnnotationElement element = editorRect(AnnotationKind::rectangle(), QRectF(10, 10, 100, 50));
    AnnotationEditorController* editor = f.annotate(region, !(setup & noEditor), {element});
    View& v = *f.view;
    if (setup & drawingPhase)
        v.selectionForTesting().clear();
    if (setup & otherTool)
        editor->setTool(AnnotationTool::rectangle);
    if (setup & elementSelected)
        editor->setSelectedID(element.id);
    if (setup & ocrOn) {
        editor->supportsOCR = true;
        editor->toggleOCRMode();
        QVERIFY(editor->ocrMode());
    }
    if (setup & spacePan)
        editor->spacePanActive = true;
    if (setup & ctrlHeld)
        f.modifiers = Qt::ControlModifier;
    if (setup & withToolbar) {
        v.toolbar().setToolbarContainerForTesting(new QWidget(&v));
        v.toolbar().toolbarContainer()->setGeometry(
            QRectF(600, 500, 200, 100).toRect()); // covers view (700, 350)
        v.toolbar().toolbarContainer()->show();
    }
    if (setup & withBadge) {
        v.regionChrome().setRegionBadgeForTesting(
            new RegionInfoBadgeView(std::nullopt, Platform::preferencesStore(), &v));
        v.regionChrome().regionBadge()->setGeometry(400, 260, 100, 30); // view y 610 to 640
        v.regionChrome().regionBadge()->show();
    }
    QCOMPARE(v.hitTest(point), target);
}

void TestScreenshotOverlayView::childPressesTheOverlayClaimsReachIt() {
    OverlayFixture f(frozenDisplay());
    AnnotationEditorController* editor =
        f.annotate(region, true, {editorRect(AnnotationKind::rectangle(), QRectF(10, 10, 100, 50))});
    View& v = *f.view;
    auto* canvas = new AnnotationCanvasView(*editor, f.capture->context.services, nullptr, &v);
    v.completion().setCanvasForTesting(canvas);
    canvas->setGeometry(v.toWidget(region).toRect());
    canvas->show();
    QObject* filter = &v;
    // Empty document area: the overlay's region move, not the canvas. The stand-in
    // press handling of the gestures does nothing, so the claim shows in the filter's
    // answer alone.
    QMouseEvent emptyPress(QEvent::MouseButtonPress, QPointF(300, 250),
                           canvas->mapToGlobal(QPointF(300, 250)), Qt::LeftButton, Qt::LeftButton,
                           Qt::NoModifier);
    QVERIFY(filter->eventFilter(canvas, &emptyPress));
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(300, 250), canvas->mapToGlobal(QPointF(300, 250)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QVERIFY(filter->eventFilter(canvas, &release));
    // A press on the element is the canvas's.
    QMouseEvent elementPress(QEvent::MouseButtonPress, QPointF(10, 30), canvas->mapToGlobal(QPointF(10, 30)),
                             Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QVERIFY(!filter->eventFilter(canvas, &elementPress));
}

void TestScreenshotOverlayView::hintRefreshesCoalescePerTurn() {
    OverlayFixture f;
    View& v = *f.view;
    OverlayFixture::settle();
    QSignalSpy refreshes(&v, &View::hintRefreshed);
    QResizeEvent resize(QSize(1440, 900), QSize(1400, 900));
    QCoreApplication::sendEvent(&v, &resize);
    QCoreApplication::sendEvent(&v, &resize);
    QEvent activation(QEvent::ActivationChange);
    QCoreApplication::sendEvent(&v, &activation);
    v.scheduleHintRefresh();
    QVERIFY(v.hintRefreshScheduled());
    QCoreApplication::processEvents();
    QCOMPARE(refreshes.count(), 1);
    QVERIFY(!v.hintRefreshScheduled());
    v.scheduleHintRefresh();
    QCoreApplication::processEvents();
    QCOMPARE(refreshes.count(), 2);
}

void TestScreenshotOverlayView::snapshotOffersAndTightensWindows() {
    OverlayFixture f(frozenDisplay(2), 2);
    View& v = *f.view;
    WindowListEntry transparent = listWindow(3, QRectF(10, 10, 100, 100));
    transparent.alpha = 0.05;
    const QList<WindowListEntry> list = {transparent, listWindow(4, QRectF(0, 889, 300, 100)),
                                         listWindow(5, QRectF(200, 100, 400, 300))};
    // Window 5's image is 4 pixels (2 points) wider than its rectangle: still tightened,
    // to the trimmed box 20 pixels in from its left and 40 from its top.
    const QImage image(804, 600, QImage::Format_ARGB32_Premultiplied);
    v.windowList().setPreCapturedWindowImagesForTesting({{5, image}});
    v.windowList().setPreCapturedTrimsForTesting(
        {{5, TrimmedWindowImage{QImage(), QRect(20, 40, 700, 500)}}});
    v.windowList().snapshotOnScreenWindows(list);
    // The transparent window and the one cut to 11 points by the display edge are left out.
    QVERIFY(v.windowList().cachedWindows());
    QCOMPARE(v.windowList().cachedWindows()->size(), 1);
    const PickableWindow w = v.windowList().cachedWindows()->first();
    QCOMPARE(w.fullRect, QRectF(200, 500, 400, 300));
    QCOMPARE(w.rect, QRectF(210, 530, 350, 250));
    QCOMPARE(f.platform.windowServer->listReads(), 0);
    QCOMPARE(v.windowList().pick(5), (WindowPick{5, w.rect, w.fullRect, 0}));
    QVERIFY(!v.windowList().pick(std::nullopt));
    QVERIFY(!v.windowList().pick(6));

    // A grab that lands later tightens the hovered window's highlight with it.
    v.windowList().setPreCapturedTrimsForTesting({});
    v.windowList().snapshotOnScreenWindows(list);
    v.windows().performDrawingHover({300, 600});
    QCOMPARE(v.selection().hoveredWindowRect(), QRectF(200, 500, 400, 300));
    v.windowList().setPreCapturedTrimsForTesting(
        {{5, TrimmedWindowImage{QImage(), QRect(20, 40, 700, 500)}}});
    v.windowList().tightenPickableWindows();
    QCOMPARE(v.selection().hoveredWindowRect(), QRectF(210, 530, 350, 250));
}

void TestScreenshotOverlayView::hoverPicksTheFrontWindowAndRepaintsOnlyChangedAreas() {
    OverlayFixture f(frozenDisplay());
    f.setWindows(twoWindows());
    View& v = *f.view;
    // Where A and B overlap, A (in front) is picked; the list is read once.
    v.windows().performDrawingHover({400, 600});
    QCOMPARE(v.selection().hoveredWindowRect(), windowA);
    QCOMPARE(v.selection().hoveredWindowID(), 11u);
    QCOMPARE(v.selection().loupePoint(), QPointF(400, 600));
    QCOMPARE(f.platform.windowServer->listReads(), 1);

    // Within the same window only the loupe squares repaint, as one rectangle when they
    // overlap.
    QRegion painted = f.repaintedBy([&] { v.windows().performDrawingHover({410, 600}); });
    QCOMPARE(painted, QRegion((squareAround({400, 600}) + squareAround({410, 600})).boundingRect()));

    // Onto B: the two window highlights grown by 56 points repaint too.
    painted = f.repaintedBy([&] { v.windows().performDrawingHover({800, 300}); });
    QCOMPARE(v.selection().hoveredWindowID(), 22u);
    const QRegion expected =
        (squareAround({410, 600}) + squareAround({800, 300}) + grownWidget(windowA) + grownWidget(windowB)) &
        QRegion(v.rect());
    QCOMPARE(painted, expected);
    QCOMPARE(f.platform.windowServer->listReads(), 1);

    // Over the desktop nothing is hovered.
    v.windows().performDrawingHover({1300, 50});
    QVERIFY(!v.selection().hoveredWindowRect());
    QVERIFY(!v.selection().hoveredWindowID());
}

void TestScreenshotOverlayView::keyboardCandidateSurvivesJitter_data() {
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<bool>("kept");
    QTest::newRow("12 points away") << QPointF(512, 300) << true;
    QTest::newRow("12.1 points away") << QPointF(512.1, 300) << false;
    QTest::newRow("diagonal 13") << QPointF(505, 312) << false;
}

void TestScreenshotOverlayView::keyboardCandidateSurvivesJitter() {
    QFETCH(QPointF, to);
    QFETCH(bool, kept);
    OverlayFixture f(frozenDisplay());
    f.setWindows(twoWindows());
    View& v = *f.view;
    v.selectionForTesting().proposeFromKeyboard(QRectF(100, 100, 300, 200), QPointF(500, 300));
    v.windows().performDrawingHover(to);
    QCOMPARE(bool(v.selection().keyboardCandidate()), kept);
    QCOMPARE(bool(v.selection().keyboardCandidateAnchor()), kept);
    // The hover follows from the next move, not this one.
    QVERIFY(!v.selection().loupePoint());
}

void TestScreenshotOverlayView::clearingAndLeavingDropTheHover() {
    OverlayFixture f(frozenDisplay());
    f.setWindows(twoWindows());
    View& v = *f.view;
    v.windows().performDrawingHover({400, 600});
    v.selectionForTesting().proposeFromKeyboard(QRectF(0, 0, 10, 10), std::nullopt);
    v.windows().mouseExited();
    QVERIFY(!v.selection().hoveredWindowRect() && !v.selection().hoveredWindowID() &&
            !v.selection().loupePoint() && !v.selection().keyboardCandidate());

    // A drag keeps its hover state until it ends.
    v.windows().performDrawingHover({400, 600});
    v.selectionForTesting().beginDrag(QPointF(400, 600), false, false);
    v.windows().clearDrawingHover();
    QVERIFY(v.selection().loupePoint());
}

void TestScreenshotOverlayView::annotatingCursorsAndHandleHover() {
    OverlayFixture f(frozenDisplay());
    View& v = *f.view;
    f.annotate(QRectF(600, 300, 200, 200));
    const qreal ratio = v.devicePixelRatioF();
    const auto cursorKey = [](const QCursor& c) { return c.pixmap().cacheKey(); };
    // The region's top-left handle (least x and y) lies at the display's lower left: its
    // cursor is the one the canvas shows for a bottom-left handle.
    v.windows().mouseMoved({597, 303}, Qt::NoModifier);
    QCOMPARE(v.selection().hoveredRegionHandle(), RectHandle::topLeft);
    QCOMPARE(cursorKey(v.cursor()),
             cursorKey(*CanvasCursors::resizeCursor(Handle::rect(RectHandle::bottomLeft), 0, ratio)));
    // The corner-radius grip near the display's upper-left corner of the region.
    v.windows().mouseMoved({614, 486}, Qt::NoModifier);
    QVERIFY(v.selection().radiusGripHovered());
    QVERIFY(!v.selection().hoveredRegionHandle());
    QCOMPARE(cursorKey(v.cursor()), cursorKey(CanvasCursors::cornerRadiusCursor(ratio)));
    // Outside the region: the arrow.
    v.windows().mouseMoved({300, 100}, Qt::NoModifier);
    QCOMPARE(v.cursor().shape(), Qt::ArrowCursor);
    // Over the toolbar, which lies over the handle: no handle stays highlighted.
    v.windows().mouseMoved({597, 303}, Qt::NoModifier);
    v.toolbar().setToolbarContainerForTesting(new QWidget(&v));
    v.toolbar().toolbarContainer()->setGeometry(580, 580, 60, 40); // view (580, 280) to (640, 320)
    v.toolbar().toolbarContainer()->show();
    v.windows().mouseMoved({597, 303}, Qt::NoModifier);
    QVERIFY(!v.selection().hoveredRegionHandle());
    QCOMPARE(v.toolbar().toolbarContainer()->cursor().shape(), Qt::ArrowCursor);
}

void TestScreenshotOverlayView::reselectHoverOffersOtherWindowsWithCtrl_data() {
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<std::optional<quint32>>("offered");
    // The region lies over part of window B; window A is outside it.
    QTest::newRow("window outside the region") << QPointF(200, 700) << true << std::optional<quint32>(11);
    QTest::newRow("without Ctrl") << QPointF(200, 700) << false << std::optional<quint32>();
    QTest::newRow("inside the region") << QPointF(700, 400) << true << std::optional<quint32>();
    QTest::newRow("on a handle") << QPointF(595, 450) << true << std::optional<quint32>();
    QTest::newRow("over the toolbar") << QPointF(150, 520) << true << std::optional<quint32>();
    QTest::newRow("no window there") << QPointF(1300, 100) << true << std::optional<quint32>();
}

void TestScreenshotOverlayView::reselectHoverOffersOtherWindowsWithCtrl() {
    QFETCH(QPointF, point);
    QFETCH(bool, ctrl);
    QFETCH(std::optional<quint32>, offered);
    OverlayFixture f(frozenDisplay());
    f.setWindows(twoWindows());
    View& v = *f.view;
    f.annotate(QRectF(600, 300, 200, 200));
    v.toolbar().setToolbarContainerForTesting(new QWidget(&v));
    v.toolbar().toolbarContainer()->setGeometry(120, 360, 60, 40); // view (120, 500) to (180, 540)
    v.toolbar().toolbarContainer()->show();
    v.windows().mouseMoved(point, ctrl ? Qt::ControlModifier : Qt::NoModifier);
    QCOMPARE(v.selection().reselectHoverWindowID(), offered);
    QCOMPARE(v.selection().reselectHoverRect().has_value(), offered.has_value());
    QCOMPARE(v.compositeLayers().commandHeld(), ctrl && point != QPointF(150, 520));
    // Leaving the overlay drops the offer.
    v.windows().mouseExited();
    QVERIFY(!v.selection().reselectHoverRect() && !v.selection().reselectHoverWindowID());
}

void TestScreenshotOverlayView::elementModeOffersTheInnermostElementAndSteps() {
    OverlayFixture f(frozenDisplay());
    f.setWindows(twoWindows());
    auto& tree = *f.platform.accessibilityTree;
    // Window A spans global (100, 100)-(500, 400); its content, a group and a field.
    Node content = FakeAccessibilityTree::node(QRectF(100, 130, 400, 270), nullptr, QStringLiteral("panel"));
    Node group = FakeAccessibilityTree::node(QRectF(120, 150, 200, 100), content, QStringLiteral("panel"));
    Node tiny = FakeAccessibilityTree::node(QRectF(130, 160, 6, 30), group, QStringLiteral("icon"));
    tree.hit = FakeAccessibilityTree::node(QRectF(130, 160, 150, 24), group, QStringLiteral("text"));
    View& v = *f.view;
    f.modifiers = Qt::ControlModifier;
    v.windows().mouseMoved({200, 730}, Qt::ControlModifier);
    QVERIFY(v.elements().elementModeActive());
    QVERIFY(!v.selection().hoveredWindowRect());
    QCOMPARE(v.elements().chosenElementRect(), QRectF(130, 716, 150, 24));
    QCOMPARE(v.elements().elementChain().size(), 3);
    v.elements().stepElementLevel(1);
    QCOMPARE(v.elements().chosenElementRect(), QRectF(120, 650, 200, 100));
    v.elements().stepElementLevel(5);
    QCOMPARE(v.elements().chosenElementRect(), QRectF(100, 500, 400, 270));
    v.elements().stepElementLevel(-10);
    QCOMPARE(v.elements().elementIndex(), 0);

    // Elements under 8 points on a side are dropped.
    tree.hit = tiny;
    v.windows().mouseMoved({260, 700}, Qt::ControlModifier);
    QCOMPARE(v.elements().chosenElementRect(), QRectF(120, 650, 200, 100));

    // Releasing Ctrl leaves the mode and hovers the window under the pointer.
    f.modifiers = Qt::NoModifier;
    v.windows().mouseMoved({262, 700}, Qt::NoModifier);
    QVERIFY(!v.elements().elementModeActive());
    QVERIFY(v.elements().elementChain().isEmpty());
    QCOMPARE(v.selection().hoveredWindowID(), 11u);
}

void TestScreenshotOverlayView::elementModeRequeriesOnlyAfterFourPoints() {
    OverlayFixture f(frozenDisplay());
    f.setWindows(twoWindows());
    auto& tree = *f.platform.accessibilityTree;
    tree.hit = FakeAccessibilityTree::node(QRectF(130, 160, 150, 24), nullptr, QStringLiteral("text"));
    View& v = *f.view;
    f.modifiers = Qt::ControlModifier;
    v.windows().mouseMoved({200, 730}, Qt::ControlModifier);
    QCOMPARE(queries(tree), 1);
    // 3 points: a repaint, no query; the loupe point still follows.
    const QRegion painted = f.repaintedBy([&] { v.windows().mouseMoved({203, 730}, Qt::ControlModifier); });
    QVERIFY(!painted.isEmpty());
    QCOMPARE(queries(tree), 1);
    QCOMPARE(v.selection().loupePoint(), QPointF(203, 730));
    v.windows().mouseMoved({204, 730}, Qt::ControlModifier);
    QCOMPARE(queries(tree), 2);
}

void TestScreenshotOverlayView::coarseAnswersAreRedetectedOnSchedule() {
    OverlayFixture f(frozenDisplay());
    f.setWindows(twoWindows());
    auto& tree = *f.platform.accessibilityTree;
    // A browser's page: one web document filling the window.
    tree.hit =
        FakeAccessibilityTree::node(QRectF(100, 100, 400, 300), nullptr, QStringLiteral("document web"));
    View& v = *f.view;
    f.modifiers = Qt::ControlModifier;
    v.windows().mouseMoved({200, 730}, Qt::ControlModifier);
    QThreadPool::globalInstance()->waitForDone();
    QVERIFY(v.elements().elementDetectCoarse());
    QCOMPARE(tree.enabledPids, QList<qint64>{301});
    QCOMPARE(v.elements().wokenPIDs(), QSet<qint32>{301});

    // Attempts after 0.2, 0.6, 1.2, 2.0 and 3.0 seconds while the answer stays coarse.
    auto& clock = *f.platform.scheduler;
    QList<int> counts;
    for (double at : {0.19, 0.21, 0.59, 0.61, 1.19, 1.21, 1.99, 2.01, 2.99, 3.01, 10.0}) {
        clock.advance(at - clock.now());
        counts.append(queries(tree) - 1);
    }
    QCOMPARE(counts, (QList<int>{0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5}));
    // The program is woken once.
    QCOMPARE(tree.enabledPids.size(), 1);

    // A fine answer ends the schedule early.
    OverlayFixture g(frozenDisplay());
    g.setWindows(twoWindows());
    auto& gtree = *g.platform.accessibilityTree;
    gtree.hit = tree.hit;
    g.modifiers = Qt::ControlModifier;
    g.view->windows().mouseMoved({200, 730}, Qt::ControlModifier);
    QThreadPool::globalInstance()->waitForDone();
    auto& gclock = *g.platform.scheduler;
    gclock.advance(0.21);
    gtree.hit = FakeAccessibilityTree::node(QRectF(130, 160, 150, 24), nullptr, QStringLiteral("text"));
    gclock.advance(0.4);
    QVERIFY(!g.view->elements().elementDetectCoarse());
    QCOMPARE(g.view->elements().chosenElementRect(), QRectF(130, 716, 150, 24));
    const int afterFine = queries(gtree);
    gclock.advance(5);
    QCOMPARE(queries(gtree), afterFine);
}

void TestScreenshotOverlayView::elementModeFallsBackToTheWindow() {
    OverlayFixture f(frozenDisplay());
    f.setWindows(twoWindows());
    View& v = *f.view;
    // A program that exposes nothing: the window is highlighted while the mode is on.
    f.modifiers = Qt::ControlModifier;
    v.windows().mouseMoved({200, 730}, Qt::ControlModifier);
    QThreadPool::globalInstance()->waitForDone();
    QVERIFY(v.elements().elementModeActive());
    QVERIFY(v.elements().elementChain().isEmpty());
    QCOMPARE(v.selection().hoveredWindowRect(), windowA);
    QVERIFY(!v.elements().elementNeedsPermission());

    // The accessibility bus goes away: the permission notice's state.
    f.platform.accessibilityTree->reachable = false;
    v.windows().mouseMoved({260, 730}, Qt::ControlModifier);
    QVERIFY(v.elements().elementNeedsPermission());
    QVERIFY(v.elements().elementChain().isEmpty());
    QCOMPARE(v.selection().hoveredWindowRect(), windowA);
}

void TestScreenshotOverlayView::aProgramThatDoesNotAnswerNeverHoldsTheOverlay_data() {
    QTest::addColumn<bool>("snapping");
    QTest::newRow("element under the pointer") << false;
    QTest::newRow("snap targets of a drag") << true;
}

void TestScreenshotOverlayView::aProgramThatDoesNotAnswerNeverHoldsTheOverlay() {
    QFETCH(bool, snapping);
    OverlayFixture f(frozenDisplay());
    f.setWindows(twoWindows());
    auto& tree = *f.platform.accessibilityTree;
    tree.runPostedOnAThread();
    // Window A's program answers each point with a 100 x 20 element centred on it, once
    // let; a program that never answers would hold a waiting caller for good (5 s here).
    QSemaphore answers;
    std::atomic<bool> holding{false};
    std::atomic<int> asked{0};
    // A failing check leaves no question waiting on what this test holds.
    const auto letGo = qScopeGuard([&] {
        holding = false;
        answers.release(10);
        tree.waitForPosted();
    });
    tree.hitAt = [&](const QPointF& global) {
        ++asked;
        if (holding)
            answers.tryAcquire(1, 5000);
        return FakeAccessibilityTree::node(QRectF(global.x() - 50, global.y() - 10, 100, 20), nullptr,
                                           QStringLiteral("push button"));
    };
    View& v = *f.view;
    // The element around a view point, in view space (the view is 900 points high).
    const auto around = [](QPointF p) { return QRectF(p.x() - 50, p.y() - 10, 100, 20); };
    const auto shown = [&]() -> std::optional<QRectF> {
        if (!snapping)
            return v.elements().chosenElementRect();
        const QList<QRectF>& candidates = v.elements().snapCandidates();
        return candidates.size() == 2 ? std::optional(candidates.first()) : std::nullopt;
    };
    const auto moveTo = [&](QPointF p) {
        if (snapping)
            v.elements().refreshSnapCandidates(p);
        else
            v.windows().mouseMoved(p, Qt::ControlModifier);
    };
    f.modifiers = snapping ? Qt::NoModifier : Qt::ControlModifier;

    const QPointF p0(200, 730), p1(260, 700), p2(320, 680), p3(380, 650);
    moveTo(p0);
    QTRY_COMPARE(shown(), around(p0));

    // The program stops answering: the overlay keeps turning and keeps the last answer.
    holding = true;
    MainLoopWatch watch;
    QElapsedTimer moves;
    moves.start();
    moveTo(p1);
    QTRY_COMPARE(asked.load(), 2);
    moveTo(p2);
    moveTo(p3);
    QVERIFY2(moves.elapsed() < 1000, qPrintable(QString::number(moves.elapsed())));
    QTest::qWait(50);
    QVERIFY2(watch.longestGapMilliseconds() < 1000, qPrintable(watch.describe()));
    QCOMPARE(shown(), around(p0));

    // p1 is answered late: p2 was replaced by p3 meanwhile, and p1's answer is dropped.
    answers.release();
    QTRY_COMPARE(asked.load(), 3);
    QCoreApplication::processEvents();
    QCOMPARE(shown(), around(p0));
    answers.release();
    QTRY_COMPARE(shown(), around(p3));
    tree.waitForPosted();
    QCOMPARE(tree.hitPoints, (QList<QPointF>{QPointF(p0.x(), 900 - p0.y()), QPointF(p1.x(), 900 - p1.y()),
                                             QPointF(p3.x(), 900 - p3.y())}));
}

void TestScreenshotOverlayView::snapping_data() {
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<QPointF>("snapped");
    // Candidates: an element (200, 200, 100, 50) and its window (100, 100, 400, 300).
    QTest::newRow("7.9 from the left edge") << QPointF(207.9, 230) << QPointF(200, 230);
    QTest::newRow("8.0 from the left edge") << QPointF(208, 230) << QPointF(208, 230);
    QTest::newRow("each axis on its own") << QPointF(297, 396) << QPointF(300, 400);
    QTest::newRow("nearest edge wins") << QPointF(103, 205) << QPointF(100, 200);
    QTest::newRow("equal distances: the earlier candidate") << QPointF(150, 104) << QPointF(150, 100);
    QTest::newRow("nothing near") << QPointF(150, 150) << QPointF(150, 150);
}

void TestScreenshotOverlayView::snapping() {
    QFETCH(QPointF, point);
    QFETCH(QPointF, snapped);
    OverlayFixture f(frozenDisplay());
    View& v = *f.view;
    v.elements().setSnapCandidatesForTesting(
        {QRectF(200, 200, 100, 50), QRectF(100, 100, 400, 300), QRectF(0, 108, 1440, 10)});
    QCOMPARE(v.elements().snappedDragPoint(point), snapped);
}

void TestScreenshotOverlayView::snapSetting_data() {
    QTest::addColumn<std::optional<QVariant>>("stored");
    QTest::addColumn<bool>("direct");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("absent") << std::optional<QVariant>() << true << true;
    QTest::newRow("false") << std::optional<QVariant>(false) << true << false;
    QTest::newRow("true") << std::optional<QVariant>(true) << true << true;
    QTest::newRow("not a Boolean") << std::optional<QVariant>(QStringLiteral("no")) << true << true;
    QTest::newRow("other channel") << std::optional<QVariant>(true) << false << false;
}

void TestScreenshotOverlayView::snapSetting() {
    QFETCH(std::optional<QVariant>, stored);
    QFETCH(bool, direct);
    QFETCH(bool, enabled);
    OverlayFixture f(frozenDisplay());
    if (stored)
        f.platform.preferences->setObject(QStringLiteral("screenshotElementSnap"), *stored);
    if (!direct)
        BuildTarget::overrideCurrentForTesting(BuildTarget::brenzaAppStore);
    View& v = *f.view;
    QCOMPARE(v.elements().elementSnapEnabled(), enabled);
    v.elements().setSnapCandidatesForTesting({QRectF(200, 200, 100, 50)});
    QCOMPARE(v.elements().snappedDragPoint({203, 230}), enabled ? QPointF(200, 230) : QPointF(203, 230));
}

void TestScreenshotOverlayView::snapCandidatesFollowTheWindowUnderThePoint() {
    OverlayFixture f(frozenDisplay());
    f.setWindows(twoWindows());
    auto& tree = *f.platform.accessibilityTree;
    Node group = FakeAccessibilityTree::node(QRectF(120, 150, 200, 100), nullptr, QStringLiteral("panel"));
    tree.hit = FakeAccessibilityTree::node(QRectF(130, 160, 150, 24), group, QStringLiteral("text"));
    View& v = *f.view;
    v.elements().refreshSnapCandidates({200, 730});
    QCOMPARE(v.elements().snapCandidates(),
             (QList<QRectF>{QRectF(130, 716, 150, 24), QRectF(120, 650, 200, 100), windowA}));
    // Within 6 points the last answer stands.
    tree.hit = nullptr;
    v.elements().refreshSnapCandidates({205, 730});
    QCOMPARE(v.elements().snapCandidates().size(), 3);
    // Nothing answers: the window alone, and its program is asked to build its tree.
    v.elements().refreshSnapCandidates({220, 730});
    QThreadPool::globalInstance()->waitForDone();
    QCOMPARE(v.elements().snapCandidates(), QList<QRectF>{windowA});
    QCOMPARE(tree.enabledPids, QList<qint64>{301});
    // Over the desktop: no candidates.
    v.elements().refreshSnapCandidates({1300, 50});
    QVERIFY(v.elements().snapCandidates().isEmpty());
}

QTEST_MAIN(TestScreenshotOverlayView)
#include "tst_screenshot_overlay_view.moc"
