// What the left button does on the live canvas, driven by real mouse events: the eraser,
// selecting with and without Ctrl, the marquee, moving, handle drags, double clicks, the
// laser, drawing switched off, the undo step each gesture leaves, and the pointer shapes.
#include "LiveCanvasTestSupport.h"

#include "annotation/ElementBounds.h"
#include "annotation/HitTesting.h"
#include "editor/canvas/CanvasCursorChoice.h"
#include "editor/canvas/InlineEditorField.h"

#include <QTest>

Q_DECLARE_METATYPE(LiveAnnotationTool)
Q_DECLARE_METATYPE(CanvasCursor)
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

using Access = LiveCanvasTestAccess;
using Tool = LiveAnnotationTool;

AnnotationElement liveLine(QPointF from, QPointF to) {
    return liveElement(AnnotationKind::line(), Geometry::segment(from, to));
}

AnnotationElement liveText(QPointF at, const QString& text) {
    AnnotationStyle style = AnnotationStyle::defaultStyle();
    style.fontSize = 18;
    return liveElement(AnnotationKind::text(text), Geometry::point(at), style);
}

AnnotationElement liveBadge(QPointF at, const QString& label) {
    AnnotationStyle style = AnnotationStyle::defaultStyle();
    style.fontSize = 18;
    return liveElement(AnnotationKind::stepBadge(label), Geometry::point(at), style);
}

QList<QUuid> ids(Access::Canvas& canvas) {
    QList<QUuid> result;
    for (const AnnotationElement& element : Access::elements(canvas))
        result.append(element.id);
    return result;
}

// A drawing canvas with a pointer and a count of the document notices.
struct Drawing : LiveCanvasFixture {
    Drawing() : pointer(*canvas) {
        canvas->setDrawingEnabled(true);
        canvas->onDocumentChange = [this] { ++notices; };
    }
    void select(std::optional<QUuid> primary, QSet<QUuid> co = {}) {
        Access::setSelectedID(*canvas, primary);
        Access::setCoSelectedIDs(*canvas, co);
    }
    LivePointer pointer;
    int notices = 0;
};

} // namespace

class TestLiveCanvasGestures : public QObject {
    Q_OBJECT
private slots:
    void eraser_data();
    void eraser();
    void plainPress_data();
    void plainPress();
    void ctrlClicks();
    void marquee_data();
    void marquee();
    void moveRecordsOneStep();
    void handles();
    void doubleClicks_data();
    void doubleClicks();
    void pressWhileTyping();
    void laser();
    void drawingSwitchedOff();
    void pressWithoutRelease();
    void textToolOnEmptySpace();
    void cursor_data();
    void cursor();
    void hoverSetsCursor();
};

void TestLiveCanvasGestures::eraser_data() {
    QTest::addColumn<QList<QPointF>>("path");
    QTest::addColumn<QList<int>>("removed"); // indexes into the three elements
    // A rectangle (its border hit within 6 + half its width), a line and a stroke.
    QTest::newRow("click on the line") << QList<QPointF>{{150, 250}} << QList<int>{1};
    QTest::newRow("click on empty space") << QList<QPointF>{{350, 40}} << QList<int>{};
    // Within hit reach of the rectangle's border but outside its box: the first drag
    // replaces the press's choice by what the band meets.
    QTest::newRow("drag from beside the box") << QList<QPointF>{{94, 130}, {93, 131}} << QList<int>{};
    QTest::newRow("band across line and stroke")
        << QList<QPointF>{{140, 200}, {260, 290}} << QList<int>{1, 2};
    QTest::newRow("band of no width") << QList<QPointF>{{150, 230}, {150, 270}} << QList<int>{1};
}

void TestLiveCanvasGestures::eraser() {
    QFETCH(QList<QPointF>, path);
    QFETCH(QList<int>, removed);
    Drawing f;
    const QList<AnnotationElement> elements = {liveRectangle(QRectF(100, 100, 100, 60)),
                                               liveLine(QPointF(100, 250), QPointF(200, 250)),
                                               liveStroke({{220, 260}, {240, 280}, {250, 270}})};
    for (const AnnotationElement& e : elements)
        f.add(e);
    f.select(elements.at(0).id);
    f.canvas->setTool(Tool::eraser);

    f.pointer.press(path.first());
    QCOMPARE(Access::dragMode(*f.canvas), QStringLiteral("erase"));
    QVERIFY(!Access::selectedID(*f.canvas)); // the eraser drops the selection
    for (qsizetype i = 1; i < path.size(); ++i)
        f.pointer.drag(path.at(i));
    // Until the release, what goes is only marked.
    QCOMPARE(Access::elements(*f.canvas).size(), 3);
    f.pointer.release(path.last());

    QList<QUuid> expected;
    for (int i = 0; i < elements.size(); ++i)
        if (!removed.contains(i))
            expected.append(elements.at(i).id);
    QCOMPARE(ids(*f.canvas), expected);
    QCOMPARE(f.undoSteps(), removed.isEmpty() ? 0 : 1);
    QCOMPARE(f.notices, 1); // also when nothing went
    QVERIFY(Access::erasePending(*f.canvas).isEmpty());
    QVERIFY(!Access::eraseMarquee(*f.canvas));
    QCOMPARE(Access::dragMode(*f.canvas), QStringLiteral("none"));
}

void TestLiveCanvasGestures::plainPress_data() {
    QTest::addColumn<bool>("requiresCommand");
    QTest::addColumn<bool>("selectedBefore");
    QTest::addColumn<Tool>("tool");
    QTest::addColumn<bool>("moves");
    // With the setting hosts use, a plain press on ink that is not selected draws there.
    QTest::newRow("requires Ctrl, pen, not selected") << true << false << Tool::pen << false;
    QTest::newRow("requires Ctrl, rectangle, not selected") << true << false << Tool::rectangle << false;
    QTest::newRow("requires Ctrl, selected") << true << true << Tool::pen << true;
    QTest::newRow("free, pen, not selected") << false << false << Tool::pen << true;
    QTest::newRow("free, step, selected") << false << true << Tool::step << true;
}

void TestLiveCanvasGestures::plainPress() {
    QFETCH(bool, requiresCommand);
    QFETCH(bool, selectedBefore);
    QFETCH(Tool, tool);
    QFETCH(bool, moves);
    Drawing f;
    const AnnotationElement line = liveLine(QPointF(100, 100), QPointF(200, 100));
    const AnnotationElement other = liveLine(QPointF(100, 200), QPointF(200, 200));
    f.add(line);
    f.add(other);
    f.canvas->setSelectionRequiresCommand(requiresCommand);
    f.canvas->setTool(tool);
    f.select(selectedBefore ? std::optional<QUuid>(line.id) : std::optional<QUuid>(other.id));

    // Beside the middle, where a selected line has its bend handle.
    f.pointer.press(QPointF(120, 101));
    if (moves) {
        QCOMPARE(Access::dragMode(*f.canvas), QStringLiteral("move"));
        QCOMPARE(Access::selectedID(*f.canvas), std::optional<QUuid>(line.id));
        QCOMPARE(Access::elements(*f.canvas).size(), 2);
        f.pointer.drag(QPointF(130, 121));
        f.pointer.release(QPointF(130, 121));
        const Geometry moved = Geometry::segment(QPointF(110, 120), QPointF(210, 120));
        QCOMPARE(f.canvas->element(line.id)->geometry, moved);
    } else {
        QCOMPARE(Access::dragMode(*f.canvas), QStringLiteral("draft"));
        QVERIFY(!f.canvas->hasSelection());
        QCOMPARE(Access::elements(*f.canvas).size(), 3);
        f.pointer.drag(QPointF(170, 131));
        f.pointer.release(QPointF(170, 131));
        QCOMPARE(f.canvas->element(line.id)->geometry, line.geometry);
        QCOMPARE(Access::elements(*f.canvas).size(), 3);
    }
    QCOMPARE(f.undoSteps(), 1);
}

void TestLiveCanvasGestures::ctrlClicks() {
    Drawing f;
    f.canvas->setSelectionRequiresCommand(true);
    const AnnotationElement a = liveLine(QPointF(50, 50), QPointF(150, 50));
    const AnnotationElement b = liveLine(QPointF(50, 100), QPointF(150, 100));
    const AnnotationElement c = liveLine(QPointF(50, 150), QPointF(150, 150));
    const AnnotationElement d = liveLine(QPointF(50, 200), QPointF(150, 200));
    for (const AnnotationElement& e : {a, b, c, d})
        f.add(e);
    f.select(b.id, {a.id, c.id});

    // Ctrl-clicking the primary takes it out; the topmost of the rest is the primary now.
    f.pointer.press(QPointF(100, 100), Qt::ControlModifier);
    QCOMPARE(Access::selectedID(*f.canvas), std::optional<QUuid>(c.id));
    QCOMPARE(Access::coSelectedIDs(*f.canvas), QSet<QUuid>{a.id});
    QCOMPARE(Access::dragMode(*f.canvas), QStringLiteral("none"));
    f.pointer.drag(QPointF(120, 130), Qt::ControlModifier); // nothing to follow
    f.pointer.release(QPointF(120, 130), Qt::ControlModifier);
    QCOMPARE(f.canvas->element(b.id)->geometry, b.geometry);
    QCOMPARE(f.undoSteps(), 0);

    // Again: it comes back as the primary, and a Ctrl-drag moves the grown selection.
    f.pointer.press(QPointF(100, 100), Qt::ControlModifier);
    QCOMPARE(Access::selectedID(*f.canvas), std::optional<QUuid>(b.id));
    QCOMPARE(Access::coSelectedIDs(*f.canvas), (QSet<QUuid>{a.id, c.id}));
    f.pointer.drag(QPointF(100, 110), Qt::ControlModifier);
    f.pointer.release(QPointF(100, 110), Qt::ControlModifier);
    for (const AnnotationElement& moved : {a, b, c})
        QCOMPARE(f.canvas->element(moved.id)->geometry, moved.geometry.translated(QPointF(0, 10)));
    QCOMPARE(f.canvas->element(d.id)->geometry, d.geometry);
    QCOMPARE(f.undoSteps(), 1);

    // Ctrl-clicking a co-selected one only drops it; with a single primary left, Ctrl-clicking
    // that empties the selection.
    f.pointer.click(QPointF(100, 60), Qt::ControlModifier);
    f.pointer.click(QPointF(100, 160), Qt::ControlModifier);
    QCOMPARE(Access::selectedID(*f.canvas), std::optional<QUuid>(b.id));
    QVERIFY(Access::coSelectedIDs(*f.canvas).isEmpty());
    f.pointer.click(QPointF(70, 110), Qt::ControlModifier);
    QVERIFY(!f.canvas->hasSelection());
    QCOMPARE(f.undoSteps(), 1);
}

void TestLiveCanvasGestures::marquee_data() {
    QTest::addColumn<bool>("selectedBefore");
    QTest::newRow("nothing selected before") << false;
    QTest::newRow("one selected before") << true;
}

void TestLiveCanvasGestures::marquee() {
    QFETCH(bool, selectedBefore);
    Drawing f;
    const AnnotationElement kept = liveLine(QPointF(300, 250), QPointF(380, 250));
    const AnnotationElement first = liveLine(QPointF(50, 50), QPointF(100, 50));
    const AnnotationElement second = liveLine(QPointF(50, 120), QPointF(100, 120));
    for (const AnnotationElement& e : {kept, first, second})
        f.add(e);
    if (selectedBefore)
        f.select(kept.id);

    f.pointer.press(QPointF(20, 20), Qt::ControlModifier);
    QCOMPARE(Access::dragMode(*f.canvas), QStringLiteral("marquee"));
    f.pointer.drag(QPointF(120, 140), Qt::ControlModifier);
    QCOMPARE(Access::marqueeRect(*f.canvas), std::optional<QRectF>(QRectF(20, 20, 100, 120)));
    const std::optional<QUuid> primary = selectedBefore ? kept.id : second.id;
    QCOMPARE(Access::selectedID(*f.canvas), primary);
    QSet<QUuid> all{first.id, second.id};
    if (selectedBefore)
        all.insert(kept.id);
    QCOMPARE(Access::coSelectedIDs(*f.canvas) + QSet<QUuid>{*primary}, all);
    QVERIFY(!Access::coSelectedIDs(*f.canvas).contains(*primary));

    // Shrinking back off an element drops it again: it was not selected at the press.
    f.pointer.drag(QPointF(120, 80), Qt::ControlModifier);
    const std::optional<QUuid> primaryNow = selectedBefore ? kept.id : first.id;
    QCOMPARE(Access::selectedID(*f.canvas), primaryNow);
    QCOMPARE(Access::coSelectedIDs(*f.canvas), selectedBefore ? QSet<QUuid>{first.id} : QSet<QUuid>{});
    f.pointer.release(QPointF(120, 80), Qt::ControlModifier);
    QVERIFY(!Access::marqueeRect(*f.canvas));
    QCOMPARE(Access::selectedID(*f.canvas), primaryNow); // the selection stays
    QCOMPARE(f.undoSteps(), 0);
    QCOMPARE(f.notices, 1);
}

void TestLiveCanvasGestures::moveRecordsOneStep() {
    Drawing f;
    const AnnotationElement line = liveLine(QPointF(100, 100), QPointF(200, 100));
    f.add(line);
    f.pointer.stroke({{150, 100}, {180, 140}, {220, 10}, {150, 100}});
    // Back where it started, and still one step: the drags changed the ink.
    QCOMPARE(f.canvas->element(line.id)->geometry, line.geometry);
    QCOMPARE(f.undoSteps(), 1);
    QVERIFY(!Access::hasGestureBaseline(*f.canvas));
}

void TestLiveCanvasGestures::handles() {
    Drawing f;
    const AnnotationElement rect = liveRectangle(QRectF(100, 100, 100, 60));
    const AnnotationElement line = liveLine(QPointF(300, 100), QPointF(360, 100));
    f.add(rect);
    f.add(line);
    f.select(rect.id);
    const QPointF corner(200, 160); // bottom right, in widget points
    const QPointF cornerView = f.canvas->viewPointFromImage(corner);
    // The handle a press at a view point would grab, as the canvas asks its router.
    const auto handleHit = [&f](const QPointF& viewPoint) {
        return f.canvas->pressAnswer(f.canvas->imagePointFromView(viewPoint), Qt::NoModifier, 1).handle;
    };
    QCOMPARE(handleHit(cornerView + QPointF(5, -6)),
             std::optional<Handle>(Handle::rect(RectHandle::bottomRight)));
    QVERIFY(!handleHit(cornerView + QPointF(6, -6)));

    f.pointer.press(corner + QPointF(3, 2));
    QCOMPARE(Access::dragMode(*f.canvas), QStringLiteral("resize"));
    f.pointer.drag(QPointF(250, 200));
    f.pointer.drag(QPointF(240, 190));
    f.pointer.release(QPointF(240, 190));
    QCOMPARE(f.canvas->element(rect.id)->geometry, Geometry::rect(QRectF(100, 100, 140, 90)));
    QCOMPARE(f.undoSteps(), 1);

    // With two selected no handle is hit: the same press lands on the element's border and
    // moves both.
    f.select(rect.id, {line.id});
    QVERIFY(!handleHit(f.canvas->viewPointFromImage(QPointF(240, 190))));
    f.pointer.stroke({{240, 190}, {250, 200}});
    QCOMPARE(f.canvas->element(rect.id)->geometry, Geometry::rect(QRectF(110, 110, 140, 90)));
    QCOMPARE(f.canvas->element(line.id)->geometry, line.geometry.translated(QPointF(10, 10)));

    // Strokes offer no handles.
    const AnnotationElement stroke = liveStroke({{50, 250}, {80, 260}, {120, 250}});
    f.add(stroke);
    f.select(stroke.id);
    QVERIFY(!handleHit(f.canvas->viewPointFromImage(QPointF(50, 250))));
}

void TestLiveCanvasGestures::doubleClicks_data() {
    QTest::addColumn<Tool>("tool");
    QTest::addColumn<bool>("badge");
    QTest::addColumn<bool>("onLeader");
    QTest::addColumn<bool>("wholeRun"); // a click first, else a double-click event alone
    QTest::newRow("text, pen") << Tool::pen << false << false << true;
    QTest::newRow("badge, rectangle") << Tool::rectangle << true << false << true;
    // The eraser's first click of a run takes the text; a second press with a count of
    // two edits it instead.
    QTest::newRow("text, eraser, whole run") << Tool::eraser << false << false << true;
    QTest::newRow("text, eraser, count of two") << Tool::eraser << false << false << false;
    QTest::newRow("badge's leader, eraser") << Tool::eraser << true << true << false;
    QTest::newRow("text's leader, eraser") << Tool::eraser << false << true << false;
}

void TestLiveCanvasGestures::doubleClicks() {
    QFETCH(Tool, tool);
    QFETCH(bool, badge);
    QFETCH(bool, onLeader);
    QFETCH(bool, wholeRun);
    Drawing f;
    f.canvas->setTool(tool);
    AnnotationElement element = badge ? liveBadge(QPointF(100, 100), QStringLiteral("1"))
                                      : liveText(QPointF(100, 100), QStringLiteral("Hello"));
    element.style.leaderTip = QPointF(250, 100);
    f.add(element);
    const QPointF at = onLeader ? QPointF(200, 100) : QPointF(110, 106);
    QCOMPARE(HitTesting::topmost(Access::elements(*f.canvas), at, 6), std::optional<QUuid>(element.id));

    if (wholeRun)
        f.pointer.doubleClickPress(at);
    else
        f.pointer.loneDoubleClick(at);
    // A badge's leader is no label: the press erases as any other. A text edits everywhere.
    const bool edits = !(badge && onLeader);
    const bool erasedByFirstClick = wholeRun && tool == Tool::eraser;
    QCOMPARE(Access::dragMode(*f.canvas),
             edits && !erasedByFirstClick ? QStringLiteral("none") : QStringLiteral("erase"));
    f.pointer.drag(at + QPointF(30, 30));
    f.pointer.release(at + QPointF(30, 30));
    QCOMPARE(Access::elements(*f.canvas).isEmpty(), erasedByFirstClick || !edits);
    if (edits && !erasedByFirstClick)
        QCOMPARE(f.canvas->element(element.id)->geometry, element.geometry);
    QCOMPARE(f.undoSteps(), erasedByFirstClick || !edits ? 1 : 0);
}

void TestLiveCanvasGestures::pressWhileTyping() {
    Drawing f;
    const AnnotationElement line = liveLine(QPointF(100, 100), QPointF(200, 100));
    f.add(line);
    auto* field = new InlineEditorField(f.canvas.get());
    Access::textField(*f.canvas) = field;
    f.pointer.press(QPointF(150, 100));
    QCOMPARE(Access::dragMode(*f.canvas), QStringLiteral("none"));
    QVERIFY(!Access::hasGestureBaseline(*f.canvas));
    f.pointer.drag(QPointF(180, 150));
    f.pointer.release(QPointF(180, 150));
    QCOMPARE(f.canvas->element(line.id)->geometry, line.geometry);
    QVERIFY(!f.canvas->hasSelection());
    QCOMPARE(f.undoSteps(), 0);
}

void TestLiveCanvasGestures::laser() {
    Drawing f;
    const AnnotationElement line = liveLine(QPointF(100, 100), QPointF(200, 100));
    f.add(line);
    f.select(line.id);
    // A run of nudges that moves nothing is still a run with its step.
    f.canvas->nudgeSelection(0, 0);
    f.canvas->setTool(Tool::laser);
    f.pointer.press(QPointF(150, 100));
    QCOMPARE(Access::dragMode(*f.canvas), QStringLiteral("laser"));
    QVERIFY(!f.canvas->hasSelection());
    QVERIFY(!Access::hasGestureBaseline(*f.canvas));
    QCOMPARE(Access::laserStrokes(*f.canvas).size(), 1);
    // Samples are view points: y up from the bottom of the 300-point canvas.
    QCOMPARE(Access::laserStrokes(*f.canvas).first().first().point, QPointF(150, 200));
    f.clock.advance(0.05);
    f.pointer.drag(QPointF(190, 140));
    QCOMPARE(Access::laserStrokes(*f.canvas).first().last().point, QPointF(190, 160));
    f.pointer.release(QPointF(190, 140));
    QCOMPARE(Access::elements(*f.canvas).size(), 1);
    QCOMPARE(f.canvas->element(line.id)->geometry, line.geometry);
    // The laser leaves a pending wheel run alone; the next gesture of another tool closes it.
    QCOMPARE(f.undoSteps(), 0);
    QVERIFY(Access::wheelRunOpen(*f.canvas));
    f.canvas->setTool(Tool::eraser);
    f.pointer.click(QPointF(380, 280));
    QVERIFY(!Access::wheelRunOpen(*f.canvas));
    QCOMPARE(f.undoSteps(), 1);
}

void TestLiveCanvasGestures::drawingSwitchedOff() {
    Drawing f;
    f.canvas->setDrawingEnabled(false);
    f.pointer.stroke({{50, 50}, {120, 90}});
    QVERIFY(Access::elements(*f.canvas).isEmpty());
    QCOMPARE(Access::dragMode(*f.canvas), QStringLiteral("none"));

    // A release still ends what runs, and so does endStroke() from the host.
    f.canvas->setDrawingEnabled(true);
    f.pointer.press(QPointF(50, 50));
    f.pointer.drag(QPointF(120, 90));
    f.canvas->setDrawingEnabled(false);
    f.pointer.drag(QPointF(200, 200)); // ignored
    f.pointer.release(QPointF(200, 200));
    QCOMPARE(Access::elements(*f.canvas).size(), 1);
    QCOMPARE(Access::elements(*f.canvas).first().geometry, Geometry::path({{50, 50}, {120, 90}}));
    QCOMPARE(Access::dragMode(*f.canvas), QStringLiteral("none"));

    f.canvas->setDrawingEnabled(true);
    f.pointer.press(QPointF(50, 150));
    f.pointer.drag(QPointF(150, 150));
    f.canvas->endStroke();
    QCOMPARE(Access::dragMode(*f.canvas), QStringLiteral("none"));
    QVERIFY(!Access::draftID(*f.canvas));
    QCOMPARE(Access::elements(*f.canvas).size(), 2);
    QCOMPARE(f.undoSteps(), 2);
    const int notices = f.notices;
    f.canvas->endStroke(); // nothing runs: nothing happens
    QCOMPARE(f.notices, notices);
}

void TestLiveCanvasGestures::pressWithoutRelease() {
    Drawing f;
    const AnnotationElement line = liveLine(QPointF(100, 100), QPointF(200, 100));
    f.add(line);
    // The eraser's release went elsewhere: the next press ends that gesture first.
    f.canvas->setTool(Tool::eraser);
    f.pointer.press(QPointF(120, 100));
    QCOMPARE(Access::erasePending(*f.canvas), QSet<QUuid>{line.id});
    f.canvas->setTool(Tool::pen);
    f.pointer.press(QPointF(50, 200));
    QVERIFY(Access::erasePending(*f.canvas).isEmpty());
    QCOMPARE(Access::elements(*f.canvas).size(), 1); // the line went, the stroke began
    QCOMPARE(f.undoSteps(), 1);
    f.pointer.drag(QPointF(90, 230));
    f.pointer.press(QPointF(300, 50));
    QCOMPARE(Access::elements(*f.canvas).first().geometry, Geometry::path({{50, 200}, {90, 230}}));
    QCOMPARE(f.undoSteps(), 2);
    QCOMPARE(f.notices, 2);
}

void TestLiveCanvasGestures::textToolOnEmptySpace() {
    Drawing f;
    const AnnotationElement line = liveLine(QPointF(100, 100), QPointF(200, 100));
    f.add(line);
    f.select(line.id);
    f.canvas->setTool(Tool::text);
    f.pointer.press(QPointF(300, 250));
    QCOMPARE(Access::dragMode(*f.canvas), QStringLiteral("none"));
    QVERIFY(!Access::hasGestureBaseline(*f.canvas));
    QVERIFY(!f.canvas->hasSelection());
    f.pointer.release(QPointF(300, 250));
    QCOMPARE(Access::elements(*f.canvas).size(), 1);
    QCOMPARE(f.undoSteps(), 0);
}

void TestLiveCanvasGestures::cursor_data() {
    QTest::addColumn<Tool>("tool");
    QTest::addColumn<QPointF>("at"); // widget point
    QTest::addColumn<std::optional<double>>("chosenSize");
    QTest::addColumn<CanvasCursor>("expected");
    using Shape = CanvasCursor::Shape;
    const auto brush = [](double diameter) {
        CanvasCursor cursor = CanvasCursor::of(Shape::brush);
        cursor.diameter = diameter;
        cursor.color = RGBAColor::Palette::red;
        return cursor;
    };
    const auto badge = [](double diameter, const QString& label) {
        CanvasCursor cursor = CanvasCursor::of(Shape::badge);
        cursor.diameter = diameter;
        cursor.color = RGBAColor::Palette::red;
        cursor.label = label;
        return cursor;
    };
    const QPointF empty(350, 250), selected(125, 100), handle(200, 160), unselected(150, 200);
    const std::optional<double> none;
    QTest::newRow("eraser over a handle")
        << Tool::eraser << handle << none << CanvasCursor::of(Shape::crosshair);
    QTest::newRow("pen over a handle") << Tool::pen << handle << none << CanvasCursor::of(Shape::arrow);
    QTest::newRow("pen over the selection")
        << Tool::pen << selected << none << CanvasCursor::of(Shape::openHand);
    QTest::newRow("text over the selection")
        << Tool::text << selected << none << CanvasCursor::of(Shape::openHand);
    QTest::newRow("pen over other ink") << Tool::pen << unselected << none << brush(4);
    QTest::newRow("pen, width 9") << Tool::pen << empty << std::optional<double>(9) << brush(9);
    QTest::newRow("highlighter") << Tool::highlighter << empty << none << brush(24);
    QTest::newRow("highlighter, width 0.2")
        << Tool::highlighter << empty << std::optional<double>(0.2) << brush(3);
    QTest::newRow("line") << Tool::line << empty << none << brush(4);
    QTest::newRow("arrow") << Tool::arrow << empty << none << CanvasCursor::of(Shape::crosshair);
    QTest::newRow("ellipse") << Tool::ellipse << empty << none << CanvasCursor::of(Shape::crosshair);
    QTest::newRow("text") << Tool::text << empty << none << CanvasCursor::of(Shape::iBeam);
    QTest::newRow("step") << Tool::step << empty << none << badge(36, QStringLiteral("3"));
    QTest::newRow("step, size 5") << Tool::step << empty << std::optional<double>(5) << badge(24, "3");
    QTest::newRow("laser") << Tool::laser << empty << none << CanvasCursor::of(Shape::crosshair);
}

void TestLiveCanvasGestures::cursor() {
    QFETCH(Tool, tool);
    QFETCH(QPointF, at);
    QFETCH(std::optional<double>, chosenSize);
    QFETCH(CanvasCursor, expected);
    Drawing f;
    const AnnotationElement rect = liveRectangle(QRectF(100, 100, 100, 60));
    f.add(rect);
    f.add(liveLine(QPointF(100, 200), QPointF(200, 200)));
    f.add(liveBadge(QPointF(30, 280), QStringLiteral("2")));
    f.select(rect.id);
    f.canvas->setTool(tool);
    if (chosenSize)
        Access::pendingSizes(*f.canvas)[tool] = *chosenSize;
    QCOMPARE(f.canvas->cursorAtView(f.canvas->viewPointFromImage(at)), expected);
}

void TestLiveCanvasGestures::hoverSetsCursor() {
    Drawing f;
    const AnnotationElement line = liveLine(QPointF(100, 100), QPointF(200, 100));
    f.add(line);
    f.select(line.id);
    f.pointer.hover(QPointF(120, 100));
    QCOMPARE(f.canvas->cursor().shape(), Qt::OpenHandCursor);
    f.pointer.hover(QPointF(150, 100)); // its bend handle
    QCOMPARE(f.canvas->cursor().shape(), Qt::ArrowCursor);
    f.canvas->setTool(Tool::text);
    f.pointer.hover(QPointF(300, 250));
    QCOMPARE(f.canvas->cursor().shape(), Qt::IBeamCursor);
    // While a move runs the hand is closed.
    f.pointer.press(QPointF(120, 100));
    f.pointer.drag(QPointF(130, 110));
    QCOMPARE(f.canvas->cursor().shape(), Qt::ClosedHandCursor);
    f.pointer.release(QPointF(130, 110));
    // Leaving the canvas gives the arrow back.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(f.canvas.get(), &leave);
    QCOMPARE(f.canvas->cursor().shape(), Qt::ArrowCursor);
    f.pointer.hover(QPointF(130, 110)); // on the moved line
    QCOMPARE(f.canvas->cursor().shape(), Qt::OpenHandCursor);
    // Drawing off: the pointer is left alone.
    f.canvas->setDrawingEnabled(false);
    f.pointer.hover(QPointF(300, 250));
    QCOMPARE(f.canvas->cursor().shape(), Qt::OpenHandCursor);
    QCoreApplication::sendEvent(f.canvas.get(), &leave);
    QCOMPARE(f.canvas->cursor().shape(), Qt::OpenHandCursor);
}

QTEST_MAIN(TestLiveCanvasGestures)
#include "tst_live_canvas_gestures.moc"
