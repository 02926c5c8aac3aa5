// The selection of one overlay as its operations keep it: gestures on the region start
// from the committed region and leave nothing behind, resizing keeps the rounding inside
// the region, clearing returns to drawing, and the follower hears only of real changes.
#include "capture/screenshot/SelectionSession.h"

#include <QTest>
#include <functional>

using Phase = SelectionSession::Phase;
using Operation = std::function<void(SelectionSession&)>;
Q_DECLARE_METATYPE(Operation)

namespace {

const QRectF region(100, 100, 200, 150);

SelectionSession annotating(const QRectF& rect = region) {
    SelectionSession s;
    s.awaitCapture(rect);
    s.commit(rect);
    s.enterAnnotation();
    return s;
}

} // namespace

class TestSelectionSession : public QObject {
    Q_OBJECT
private slots:
    void regionGesturesStartFromTheCommittedRegion_data();
    void regionGesturesStartFromTheCommittedRegion();
    void regionGesturesNeedACommittedRegion();
    void resizingKeepsTheRoundingInsideAndDropsTheWindow();
    void dragEndsInAnAwaitedCapture();
    void clearReturnsToDrawingKeepingTheRounding();
    void followerHearsOnlyOfChanges();
    void everyFollowerHearsInTurn();
};

void TestSelectionSession::regionGesturesStartFromTheCommittedRegion_data() {
    QTest::addColumn<Operation>("begin");
    QTest::addColumn<Operation>("drag");
    QTest::newRow("move") << Operation([](SelectionSession& s) { s.beginMove(QPointF(150, 150)); })
                          << Operation([](SelectionSession& s) { s.moveTo(region.translated(20, 0)); });
    QTest::newRow("handle") << Operation([](SelectionSession& s) {
        s.beginHandleDrag(RectHandle::right, QPointF(300, 170));
    }) << Operation([](SelectionSession& s) {
        s.resizeTo(region.adjusted(0, 0, 30, 0), QPointF(330, 170), QPointF(330, 170));
    });
    QTest::newRow("handle nudged") << Operation([](SelectionSession& s) {
        s.beginHandleDrag(RectHandle::right, QPointF(300, 170));
    }) << Operation([](SelectionSession& s) {
        s.nudgeResizeTo(region.adjusted(0, 0, 1, 0), QPointF(301, 170));
    });
    QTest::newRow("radius") << Operation([](SelectionSession& s) {
        s.beginRadiusDrag(QPointF(108, 108), QPointF(108, 108));
    }) << Operation([](SelectionSession& s) { s.dragRadiusTo(20); });
}

void TestSelectionSession::regionGesturesStartFromTheCommittedRegion() {
    QFETCH(Operation, begin);
    QFETCH(Operation, drag);
    SelectionSession s = annotating();
    begin(s);
    QCOMPARE(s.pendingRegion(), std::optional<QRectF>(region));
    QVERIFY(s.regionDragOrigin());
    QVERIFY(s.moveBase() || s.activeHandle() || s.adjustingRadius());
    QVERIFY(!s.dragSnapSuppressed() || QTest::currentDataTag() == QByteArray("handle nudged"));
    if (s.activeHandle())
        QCOMPARE(s.resizeBase(), std::optional<QRectF>(region));
    if (s.radiusDragBase())
        QCOMPARE(s.radiusDragBase()->radius, SelectionSession::defaultCornerRadius);
    drag(s);
    QVERIFY(s.pendingRegion());

    // Over, whatever it was: only the committed region and what the gesture set on it stay.
    s.endRegionGesture();
    QCOMPARE(s.committedSelection(), std::optional<QRectF>(region));
    QVERIFY(!s.pendingRegion() && !s.regionDragOrigin() && !s.moveBase() && !s.activeHandle() &&
            !s.resizeBase() && !s.adjustingRadius() && !s.radiusDragBase() && !s.loupePoint() &&
            !s.resizeGuidePoint());
}

void TestSelectionSession::regionGesturesNeedACommittedRegion() {
    SelectionSession s;
    s.beginMove(QPointF(10, 10));
    s.beginHandleDrag(RectHandle::left, QPointF(10, 10));
    s.beginRadiusDrag(QPointF(10, 10), QPointF(10, 10));
    QVERIFY(s == SelectionSession());
}

void TestSelectionSession::resizingKeepsTheRoundingInsideAndDropsTheWindow() {
    SelectionSession s;
    s.armRecording(region, 42);
    QCOMPARE(s.regionCornerRadius(), 0.0);
    s.resizeCommitted(region.adjusted(0, 0, 10, 10));
    QCOMPARE(s.recordWindowID(), std::optional<quint32>());
    QCOMPARE(s.regionCornerRadius(), 0.0);

    s = annotating();
    s.setCornerRadius(40);
    s.resizeCommitted(QRectF(0, 0, 60, 30));
    QCOMPARE(s.committedSelection(), std::optional<QRectF>(QRectF(0, 0, 60, 30)));
    QCOMPARE(s.regionCornerRadius(), 15.0);

    // An armed region turned screenshot has no window and the default rounding.
    s.armRecording(region, 7);
    s.becomeScreenshot();
    QCOMPARE(s.recordWindowID(), std::optional<quint32>());
    QCOMPARE(s.regionCornerRadius(), SelectionSession::defaultCornerRadius);
}

void TestSelectionSession::dragEndsInAnAwaitedCapture() {
    SelectionSession s;
    s.hoverWindow(QRectF(0, 0, 50, 50), 3);
    s.beginDrag(QPointF(10, 10), true, false);
    QCOMPARE(s.current(), std::optional<QPointF>(QPointF(10, 10)));
    QCOMPARE(s.loupePoint(), std::optional<QPointF>(QPointF(10, 10)));
    s.nudgeDragTo(QPointF(11, 10));
    QVERIFY(s.dragSnapSuppressed());
    // A new drag may snap again; the corner may be snapped away from the pointer.
    s.beginDrag(QPointF(10, 10), false, true);
    QVERIFY(!s.dragSnapSuppressed());
    s.dragTo(QPointF(60, 40), QPointF(58, 41), false, true);
    QCOMPARE(s.current(), std::optional<QPointF>(QPointF(60, 40)));
    QCOMPARE(s.loupePoint(), std::optional<QPointF>(QPointF(58, 41)));
    QVERIFY(s.selectionFromCenter() && !s.selectionConstrained());
    s.endDrag(QRectF(10, 10, 50, 30));
    QCOMPARE(s.pendingCaptureRect(), std::optional<QRectF>(QRectF(10, 10, 50, 30)));
    QVERIFY(!s.start() && !s.current() && !s.loupePoint() && !s.hoveredWindowRect() && !s.hoveredWindowID());

    // No window id without its rectangle; a keyboard proposal replaces the window.
    s.hoverWindow(std::nullopt, 5);
    QCOMPARE(s.hoveredWindowID(), std::optional<quint32>());
    s.hoverWindow(QRectF(0, 0, 50, 50), 5);
    s.proposeFromKeyboard(QRectF(5, 5, 20, 20), QPointF(8, 8));
    QVERIFY(!s.hoveredWindowRect() && !s.hoveredWindowID());
}

void TestSelectionSession::clearReturnsToDrawingKeepingTheRounding() {
    SelectionSession s = annotating();
    s.setCornerRadius(12);
    s.armReselect({QPointF(10, 10), true, false});
    s.hoverReselectWindow(QRectF(0, 0, 40, 40), 9);
    s.hoverHandle(RectHandle::top);
    s.hoverRadiusGrip(true);
    s.awaitCapture(QRectF(0, 0, 40, 40));
    s.clear();
    SelectionSession expected;
    expected.setCornerRadius(12);
    QVERIFY(s == expected);
    QCOMPARE(s.phase(), Phase::drawing);
}

void TestSelectionSession::followerHearsOnlyOfChanges() {
    SelectionSession s;
    int changes = 0;
    s.follow([&changes] { ++changes; });
    s.hoverWindow(QRectF(0, 0, 50, 50), 3);
    QCOMPARE(changes, 1);
    s.hoverWindow(QRectF(0, 0, 50, 50), 3);
    s.setLoupePoint(std::nullopt);
    s.dropKeyboardProposal();
    s.beginMove(QPointF(1, 1)); // no region: nothing happens
    QCOMPARE(changes, 1);
    // One operation, one notice, however many values it changes.
    s.beginDrag(QPointF(10, 10), true, true);
    QCOMPARE(changes, 2);
    s.endDrag(QRectF(10, 10, 5, 5));
    QCOMPARE(changes, 3);
}

void TestSelectionSession::everyFollowerHearsInTurn() {
    SelectionSession s;
    QStringList heard;
    // Each follower sees the session as the operation left it.
    s.follow([&] { heard << QStringLiteral("chrome %1").arg(s.committedSelection().has_value()); });
    s.follow([&] { heard << QStringLiteral("bar %1").arg(s.committedSelection().has_value()); });
    s.commit(QRectF(0, 0, 40, 40));
    QCOMPARE(heard, QStringList({QStringLiteral("chrome 1"), QStringLiteral("bar 1")}));
    s.commit(QRectF(0, 0, 40, 40));
    QCOMPARE(heard.size(), 2);
    s.clear();
    QCOMPARE(heard, QStringList({QStringLiteral("chrome 1"), QStringLiteral("bar 1"),
                                 QStringLiteral("chrome 0"), QStringLiteral("bar 0")}));
}

QTEST_GUILESS_MAIN(TestSelectionSession)
#include "tst_screenshot_selection_session.moc"
