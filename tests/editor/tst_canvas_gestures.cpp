// Pointer gestures on the canvas: what a press means, the drag steps of rotation, the
// lens dial and new elements, the region a drag step repaints, and the release.
#include "CanvasTestSupport.h"
#include "annotation/ElementBounds.h"
#include "annotation/ElementRotation.h"
#include "annotation/HitTesting.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QTest>

namespace {

using Access = CanvasTestAccess;

// Sends mouse events with timestamps of its own: presses a second apart are separate
// clicks, and a double click arrives as Qt delivers it.
class Pointer {
public:
    explicit Pointer(AnnotationCanvasView& canvas) : canvas_(canvas) {}

    void press(QPointF at, Qt::KeyboardModifiers modifiers = {}) {
        time_ += 1000;
        send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, modifiers);
    }
    void drag(QPointF at, Qt::KeyboardModifiers modifiers = {}) {
        time_ += 16;
        send(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton, modifiers);
    }
    void release(QPointF at, Qt::KeyboardModifiers modifiers = {}) {
        time_ += 16;
        send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, modifiers);
    }
    // The second press of a run, followed by its double-click event as Qt sends it.
    void pressAgain(QPointF at, Qt::KeyboardModifiers modifiers = {}) {
        time_ += 100;
        send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, modifiers);
        send(QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton, modifiers);
    }
    void doubleClickPress(QPointF at, Qt::KeyboardModifiers modifiers = {}) {
        press(at, modifiers);
        release(at, modifiers);
        pressAgain(at, modifiers);
    }
    void rightPress(QPointF at) {
        time_ += 1000;
        send(QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton, {});
    }
    void key(QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QKeyEvent event(type, key, modifiers);
        QCoreApplication::sendEvent(&canvas_, &event);
    }

private:
    void send(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers modifiers) {
        QMouseEvent event(type, at, canvas_.mapToGlobal(at), button, buttons, modifiers);
        event.setTimestamp(time_);
        QCoreApplication::sendEvent(&canvas_, &event);
    }

    AnnotationCanvasView& canvas_;
    quint64 time_ = 100000;
};

// A fixture whose controller reports its changes to the canvas as hosts wire it.
struct Hosted : CanvasFixture {
    explicit Hosted(QList<AnnotationElement> elements, QSize viewSize = QSize(800, 600))
        : CanvasFixture(std::move(elements), viewSize), pointer(*canvas) {
        controller->onChange = [this] { canvas->controllerDidChange(); };
    }
    Pointer pointer;
};

QPointF handlePoint(AnnotationCanvasView& canvas, const AnnotationElement& element, const Handle& handle) {
    for (const auto& placement : Access::worldHandles(canvas, element)) {
        if (placement.handle == handle)
            return canvas.viewPoint(placement.point);
    }
    qFatal("no such handle");
    return {};
}

// A point of the ring outside the element's top right corner, where the turn begins.
QPointF rotateZonePoint(const AnnotationElement& element) {
    const QRectF box = AnnotationCanvasView::frameBox(element);
    return ElementRotation::toWorld(box.topRight() + QPointF(9, -9), element);
}

int midPointCount(const AnnotationEditorController& controller, const QUuid& id) {
    const auto element = controller.session().element(id);
    return element && element->style.midPoints ? int(element->style.midPoints->size()) : 0;
}

// One of each kind a press treats apart, laid out apart from each other.
struct Scene {
    Scene() {
        badge.style.leaderTip = QPointF(650, 240);
        line.style.midPoints = QList<QPointF>{{375, 130}};
        lens.style.magnifierZoom = 4;
    }
    QList<AnnotationElement> elements() const { return {text, badge, line, rect, lens}; }
    QString name(const std::optional<QUuid>& id) const {
        const std::pair<QUuid, const char*> names[] = {
            {text.id, "text"}, {badge.id, "badge"}, {line.id, "line"}, {rect.id, "rect"}, {lens.id, "lens"}};
        for (const auto& [key, value] : names) {
            if (id == key)
                return QString::fromLatin1(value);
        }
        return id ? QStringLiteral("other") : QString();
    }

    AnnotationElement text =
        editorElement(AnnotationKind::text(QStringLiteral("Hello")), Geometry::point({60, 40}));
    AnnotationElement badge =
        editorElement(AnnotationKind::stepBadge(QStringLiteral("1")), Geometry::point({650, 80}));
    AnnotationElement line = editorElement(AnnotationKind::line(), Geometry::segment({250, 80}, {500, 80}));
    AnnotationElement rect = editorRect(AnnotationKind::rectangle(), QRectF(80, 300, 180, 120));
    AnnotationElement lens = editorRect(AnnotationKind::magnifier(), QRectF(450, 300, 200, 160));
};

} // namespace

class TestCanvasGestures : public QObject {
    Q_OBJECT
private slots:
    void pressPrecedence_data();
    void pressPrecedence();
    void doubleClickIsHandledOnce();
    void freehandPathEditing();
    void recentTextWindow_data();
    void recentTextWindow();
    void rotation_data();
    void rotation();
    void shiftDuringRotationSnapsAtOnce();
    void constrainedNewElement_data();
    void constrainedNewElement();
    void lensDial_data();
    void lensDial();
    void dirtyRegionOfASelectedElement();
    void dragStepRepaintsOnlyWhatMoved();
    void partialRepaintMatchesFullRepaint();
    void marqueeCursorGivesWayToCrosshair();
    void clickToEdit_data();
    void clickToEdit();
    void releaseEndsTheGesture();
    void textToolOpensFieldOnRelease();
    void rightButton();
    void changeHook();
    void brushRingFollowsTheToolbar_data();
    void brushRingFollowsTheToolbar();
};

void TestCanvasGestures::pressPrecedence_data() {
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("spaceHeld");
    QTest::addColumn<AnnotationTool>("tool");
    QTest::addColumn<bool>("withConfirm");
    QTest::addColumn<bool>("withWatermark");
    QTest::addColumn<QString>("expected");

    const Qt::KeyboardModifiers none;
    const Qt::KeyboardModifiers alt = Qt::AltModifier;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const auto select = AnnotationTool::select;
    QTest::newRow("space bar moves the selection")
        << "rect"
        << "empty" << 1 << none << true << select << false << false << "spacePan";
    QTest::newRow("space bar without a selection")
        << ""
        << "empty" << 1 << none << true << AnnotationTool::rectangle << false << false << "draft";
    QTest::newRow("space bar beats a handle")
        << "rect"
        << "rectCorner" << 1 << none << true << select << false << false << "spacePan";
    QTest::newRow("double click on text")
        << ""
        << "text" << 2 << none << false << select << false << false << "textField";
    QTest::newRow("double click on badge")
        << ""
        << "badge" << 2 << none << false << select << false << false << "stepBadgeField";
    QTest::newRow("double click on badge leader")
        << ""
        << "badgeLeader" << 2 << none << false << select << false << false << "select badge";
    QTest::newRow("double click on watermark")
        << ""
        << "watermark" << 2 << none << false << select << false << true << "watermarkField";
    QTest::newRow("double click on text over watermark")
        << ""
        << "text" << 2 << none << false << select << false << true << "textField";
    QTest::newRow("double click on bend point")
        << "line"
        << "lineMid" << 2 << none << false << select << false << false << "pointRemoved";
    QTest::newRow("double click on line")
        << ""
        << "lineBody" << 2 << none << false << select << false << false << "pointInserted";
    QTest::newRow("double click on empty canvas confirms")
        << ""
        << "empty" << 2 << none << false << select << true << false << "confirm";
    QTest::newRow("double click on empty canvas without confirm")
        << ""
        << "empty" << 2 << none << false << AnnotationTool::rectangle << false << false << "draft";
    QTest::newRow("double click on corner grabs it")
        << "rect"
        << "rectCorner" << 2 << none << false << select << true << false << "handle";
    QTest::newRow("alt click on bend point")
        << "line"
        << "lineMid" << 1 << alt << false << select << false << false << "pointRemoved";
    QTest::newRow("alt click on line inserts a point that follows")
        << "line"
        << "lineBody" << 1 << alt << false << select << false << false << "pointInserted,handle";
    QTest::newRow("alt ctrl click on line is additive")
        << "line"
        << "lineBody" << 1 << (alt | ctrl) << false << select << false << false << "none";
    QTest::newRow("alt click on corner grabs it")
        << "rect"
        << "rectCorner" << 1 << alt << false << select << false << false << "handle";
    QTest::newRow("corner handle") << "rect"
                                   << "rectCorner" << 1 << none << false << select << false << false
                                   << "handle";
    QTest::newRow("rotate zone") << "rect"
                                 << "rectZone" << 1 << none << false << select << false << false
                                 << "rotation";
    QTest::newRow("lens pan") << "lens"
                              << "lensPan" << 1 << none << false << select << false << false << "lensPan";
    QTest::newRow("lens dial") << "lens"
                               << "lensDial" << 1 << none << false << select << false << false << "lensDial";
    QTest::newRow("element body") << ""
                                  << "rectBody" << 1 << none << false << select << false << false
                                  << "select rect";
    QTest::newRow("ctrl on empty canvas")
        << ""
        << "empty" << 1 << ctrl << false << select << false << false << "marquee";
    QTest::newRow("rectangle tool on empty canvas")
        << ""
        << "empty" << 1 << none << false << AnnotationTool::rectangle << false << false << "draft";
    QTest::newRow("text tool on empty canvas")
        << ""
        << "empty" << 1 << none << false << AnnotationTool::text << false << false << "textDraft";
    QTest::newRow("text tool on an element")
        << ""
        << "rectBody" << 1 << none << false << AnnotationTool::text << false << false << "select rect";
    QTest::newRow("text tool with ctrl")
        << ""
        << "empty" << 1 << ctrl << false << AnnotationTool::text << false << false << "marquee";
    QTest::newRow("watermark tool on empty canvas")
        << ""
        << "empty" << 1 << none << false << AnnotationTool::watermark << false << false << "watermarkField";
    QTest::newRow("watermark tool on an element")
        << ""
        << "rectBody" << 1 << none << false << AnnotationTool::watermark << false << false << "select rect";
}

void TestCanvasGestures::pressPrecedence() {
    QFETCH(QString, selected);
    QFETCH(QString, target);
    QFETCH(int, clicks);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, spaceHeld);
    QFETCH(AnnotationTool, tool);
    QFETCH(bool, withConfirm);
    QFETCH(bool, withWatermark);
    QFETCH(QString, expected);

    Scene scene;
    auto elements = scene.elements();
    if (withWatermark)
        elements.prepend(
            editorRect(AnnotationKind::watermark(QStringLiteral("Draft")), QRectF(0, 0, 800, 600)));
    Hosted f(elements);
    auto& canvas = *f.canvas;
    auto& controller = *f.controller;
    controller.setTool(tool);
    bool confirmed = false;
    if (withConfirm)
        canvas.onConfirm = [&] { confirmed = true; };

    const QHash<QString, QPointF> points{
        {"empty", {380, 540}},
        {"text", ElementBounds::visualBox(scene.text).center()},
        {"badge", {650, 80}},
        {"badgeLeader", {650, 200}},
        {"watermark", {400, 300}},
        {"lineMid", {375, 130}},
        {"lineBody", {312.5, 105}},
        {"rectCorner", {80, 300}},
        {"rectBody", {80, 360}},
        {"rectZone", rotateZonePoint(scene.rect)},
        {"lensPan", handlePoint(canvas, scene.lens, Handle::lensPan())},
        {"lensDial", handlePoint(canvas, scene.lens, Handle::lensZoom())},
    };
    QVERIFY(points.contains(target));
    const QPointF at = canvas.viewPoint(points[target]);

    auto choose = [&] {
        const QHash<QString, QUuid> ids{{"text", scene.text.id},
                                        {"badge", scene.badge.id},
                                        {"line", scene.line.id},
                                        {"rect", scene.rect.id},
                                        {"lens", scene.lens.id}};
        if (!selected.isEmpty())
            f.select({ids[selected]});
        // The lens grips show while the box is hovered.
        Access::selectedRectHovered(canvas) = selected == "lens";
        controller.spacePanActive = spaceHeld;
    };
    choose();
    if (clicks == 2) {
        // The first click does what a click does; the second press finds the row's
        // selection again.
        f.pointer.press(at, modifiers);
        f.pointer.release(at, modifiers);
        choose();
    }
    const int midsBefore = midPointCount(controller, scene.line.id);
    if (clicks == 2)
        f.pointer.pressAgain(at, modifiers);
    else
        f.pointer.press(at, modifiers);

    QStringList outcome;
    if (Access::spacePanDragging(canvas))
        outcome << "spacePan";
    if (const QString kind = Access::inlineKind(canvas); !kind.isEmpty())
        outcome << kind + "Field";
    if (confirmed)
        outcome << "confirm";
    const int mids = midPointCount(controller, scene.line.id);
    if (mids < midsBefore)
        outcome << "pointRemoved";
    if (mids > midsBefore)
        outcome << "pointInserted";
    if (Access::draggingHandle(canvas))
        outcome << "handle";
    if (Access::draggingRotation(canvas))
        outcome << "rotation";
    if (Access::draggingLensPan(canvas))
        outcome << "lensPan";
    if (Access::draggingLensDial(canvas))
        outcome << "lensDial";
    if (Access::awaitingTextDraftEdit(canvas))
        outcome << "textDraft";
    else if (controller.draftGesture().activeDraftID())
        outcome << "draft";
    if (controller.moves().isMarqueeSelecting())
        outcome << "marquee";
    if (outcome.isEmpty())
        outcome << (controller.selectedID() ? "select " + scene.name(controller.selectedID()) : "none");
    QCOMPARE(outcome.join(','), expected);
}

void TestCanvasGestures::doubleClickIsHandledOnce() {
    Scene scene;
    Hosted f(scene.elements());
    auto& canvas = *f.canvas;
    // The second press and Qt's double-click event that follows it are one double click.
    f.pointer.doubleClickPress(QPointF(312.5, 105));
    QCOMPARE(midPointCount(*f.controller, scene.line.id), 2);
    f.pointer.release(QPointF(312.5, 105));

    // A double-click event whose press went elsewhere is a double click of its own.
    QTest::mouseDClick(&canvas, Qt::LeftButton, {}, ElementBounds::visualBox(scene.text).center().toPoint());
    QCOMPARE(Access::inlineKind(canvas), QStringLiteral("text"));
    QCOMPARE(f.controller->textEditing().editingText(), scene.text.id);
}

void TestCanvasGestures::freehandPathEditing() {
    const auto stroke = editorElement(AnnotationKind::freehand(),
                                      Geometry::path({{100, 100}, {200, 100}, {300, 100}, {400, 100}}));
    const auto other = editorRect(AnnotationKind::rectangle(), QRectF(100, 300, 200, 100));
    Hosted f({stroke, other});
    auto& canvas = *f.canvas;
    auto pathLength = [&] { return f.controller->session().element(stroke.id)->geometry.asPath()->size(); };

    // The first double click shows the stroke's points and changes nothing.
    f.pointer.doubleClickPress(QPointF(150, 100));
    QCOMPARE(Access::pathEditID(canvas), stroke.id);
    QCOMPARE(f.controller->selectedID(), stroke.id);
    QCOMPARE(pathLength(), 4);
    f.pointer.release(QPointF(150, 100));
    // A third press of the run counts as a double click: a point goes in.
    f.pointer.pressAgain(QPointF(150, 100));
    QCOMPARE(pathLength(), 5);
    f.pointer.release(QPointF(150, 100));
    QCOMPARE(Access::pathEditID(canvas), stroke.id);

    // Selecting another element ends path editing.
    f.pointer.press(QPointF(100, 350));
    f.pointer.release(QPointF(100, 350));
    QCOMPARE(f.controller->selectedID(), other.id);
    QVERIFY(!Access::pathEditID(canvas));

    // So does the stroke leaving the document.
    f.controller->setSelectedID(stroke.id);
    Access::pathEditID(canvas) = stroke.id;
    f.controller->elementCommands().deleteSelected();
    QVERIFY(!Access::pathEditID(canvas));
}

void TestCanvasGestures::recentTextWindow_data() {
    QTest::addColumn<double>("elapsed");
    QTest::addColumn<bool>("fieldOpen");
    QTest::addColumn<bool>("placesText");
    QTest::newRow("0.24 s after a field closed") << 0.24 << false << false;
    QTest::newRow("0.25 s after a field closed") << 0.25 << false << true;
    QTest::newRow("field still open") << 5.0 << true << false;
}

void TestCanvasGestures::recentTextWindow() {
    QFETCH(double, elapsed);
    QFETCH(bool, fieldOpen);
    QFETCH(bool, placesText);
    const auto text = editorElement(AnnotationKind::text(QStringLiteral("Hi")), Geometry::point({400, 100}));
    Hosted f({text});
    auto& canvas = *f.canvas;
    f.controller->setTool(AnnotationTool::text);
    Access::setLastTextEntryEndedAt(canvas, f.editor.clock->now());
    f.editor.clock->advance(elapsed);
    if (fieldOpen) {
        QVERIFY(f.controller->textEditing().beginTextEdit(text.id));
        Access::openTextField(canvas, QPointF(400, 100), QStringLiteral("Hi"));
    }
    const int elements = f.controller->document().elements.size();

    f.pointer.press(QPointF(200, 400));
    QVERIFY(!canvas.isEditingText());
    QCOMPARE(Access::awaitingTextDraftEdit(canvas), placesText);
    QCOMPARE(f.controller->document().elements.size(), elements + (placesText ? 1 : 0));
    if (!placesText)
        QVERIFY(!Access::lastDragImagePoint(canvas));
}

void TestCanvasGestures::rotation_data() {
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("turn");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<double>("expected");
    QTest::newRow("1.9 stays upright") << 0.0 << 1.9 << false << 0.0;
    QTest::newRow("-1.9 stays upright") << 0.0 << -1.9 << false << 0.0;
    QTest::newRow("2.1 turns") << 0.0 << 2.1 << false << 2.1;
    QTest::newRow("small turns away from upright") << 30.0 << 1.0 << false << 31.0;
    QTest::newRow("shift 7.6 snaps to 15") << 0.0 << 7.6 << true << 15.0;
    QTest::newRow("shift -7.6 snaps to -15") << 0.0 << -7.6 << true << -15.0;
    QTest::newRow("shift 7.4 snaps upright") << 0.0 << 7.4 << true << 0.0;
    QTest::newRow("190 is -170") << 170.0 << 20.0 << false << -170.0;
    QTest::newRow("179.9 stays") << 170.0 << 9.9 << false << 179.9;
    QTest::newRow("-185 is 175") << -170.0 << -15.0 << false << 175.0;
}

void TestCanvasGestures::rotation() {
    QFETCH(double, start);
    QFETCH(double, turn);
    QFETCH(bool, shift);
    QFETCH(double, expected);
    auto box = editorRect(AnnotationKind::rectangle(), QRectF(300, 200, 160, 100));
    if (start != 0)
        box.style.rotation = start;
    Hosted f({box});
    f.select({box.id});
    const QPointF from = rotateZonePoint(box);
    const QPointF to = ElementRotation::rotate(from, ElementRotation::center(box), turn);
    const Qt::KeyboardModifiers modifiers = shift ? Qt::ShiftModifier : Qt::NoModifier;

    f.pointer.press(from);
    QVERIFY(Access::draggingRotation(*f.canvas));
    f.pointer.drag(to, modifiers);
    const auto turned = [&] { return ElementRotation::degrees(*f.controller->session().element(box.id)); };
    QVERIFY2(std::abs(turned() - expected) < 1e-6, qPrintable(QString::number(turned())));
    f.pointer.release(to, modifiers);

    // The whole turn is one undo step.
    f.controller->performUndo();
    QCOMPARE(turned(), start);
    QVERIFY(!f.controller->canUndo());
}

void TestCanvasGestures::shiftDuringRotationSnapsAtOnce() {
    const auto box = editorRect(AnnotationKind::rectangle(), QRectF(300, 200, 160, 100));
    Hosted f({box});
    f.select({box.id});
    const QPointF from = rotateZonePoint(box);
    const auto turned = [&] { return ElementRotation::degrees(*f.controller->session().element(box.id)); };
    f.pointer.press(from);
    f.pointer.drag(ElementRotation::rotate(from, ElementRotation::center(box), 9));
    QVERIFY(std::abs(turned() - 9) < 1e-6);
    f.pointer.key(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
    QVERIFY(std::abs(turned() - 15) < 1e-6);
    f.pointer.key(QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier);
    QVERIFY(std::abs(turned() - 9) < 1e-6);
}

void TestCanvasGestures::constrainedNewElement_data() {
    QTest::addColumn<AnnotationTool>("tool");
    QTest::addColumn<QPointF>("by");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<QRectF>("expected");
    QTest::newRow("rectangle") << AnnotationTool::rectangle << QPointF(100, 40) << false
                               << QRectF(200, 200, 100, 40);
    QTest::newRow("square with shift")
        << AnnotationTool::rectangle << QPointF(100, 40) << true << QRectF(200, 200, 100, 100);
    QTest::newRow("line") << AnnotationTool::line << QPointF(100, 2) << false << QRectF(200, 200, 100, 2);
    QTest::newRow("level line with shift")
        << AnnotationTool::line << QPointF(100, 2) << true << QRectF(200, 200, 100.02, 0);
}

void TestCanvasGestures::constrainedNewElement() {
    QFETCH(AnnotationTool, tool);
    QFETCH(QPointF, by);
    QFETCH(bool, shift);
    QFETCH(QRectF, expected);
    Hosted f({});
    f.controller->setTool(tool);
    const Qt::KeyboardModifiers modifiers = shift ? Qt::ShiftModifier : Qt::NoModifier;
    const QPointF start(200, 200);
    f.pointer.press(start, modifiers);
    f.pointer.drag(start + by * 0.5, modifiers);
    f.pointer.drag(start + by, modifiers);
    f.pointer.release(start + by, modifiers);
    QCOMPARE(f.controller->document().elements.size(), 1);
    const QRectF made = f.controller->document().elements.first().geometry.boundingBox();
    QVERIFY2(std::abs(made.left() - expected.left()) < 0.01 && std::abs(made.top() - expected.top()) < 0.01 &&
                 std::abs(made.width() - expected.width()) < 0.01 &&
                 std::abs(made.height() - expected.height()) < 0.01,
             qPrintable(QStringLiteral("%1 %2 %3 %4")
                            .arg(made.left())
                            .arg(made.top())
                            .arg(made.width())
                            .arg(made.height())));
    // One undo step takes the new element away.
    f.controller->performUndo();
    QVERIFY(f.controller->document().elements.isEmpty());
}

void TestCanvasGestures::lensDial_data() {
    QTest::addColumn<QSize>("viewSize");
    QTest::newRow("view scale 1") << QSize(800, 600);
    QTest::newRow("view scale 0.5") << QSize(400, 300);
}

void TestCanvasGestures::lensDial() {
    QFETCH(QSize, viewSize);
    auto lens = editorRect(AnnotationKind::magnifier(), QRectF(200, 150, 240, 240));
    lens.style.magnifierZoom = 4;
    Hosted f({lens}, viewSize);
    auto& canvas = *f.canvas;
    f.select({lens.id});
    Access::selectedRectHovered(canvas) = true;
    const auto zoom = [&] { return *f.controller->session().element(lens.id)->style.magnifierZoom; };
    const QPointF dial = handlePoint(canvas, lens, Handle::lensZoom());

    f.pointer.press(dial);
    QVERIFY(Access::draggingLensDial(canvas));
    // 36 view points to the right is one step of zoom, whatever the view scale.
    f.pointer.drag(dial + QPointF(36, 0));
    QCOMPARE(zoom(), 5.0);
    f.pointer.drag(dial + QPointF(36, 80));
    QCOMPARE(zoom(), 5.0);
    f.pointer.drag(dial + QPointF(18, 0));
    QCOMPARE(zoom(), 4.5);
    f.pointer.drag(dial + QPointF(-500, 0));
    QCOMPARE(zoom(), 1.0);
    f.pointer.drag(dial + QPointF(500, 0));
    QCOMPARE(zoom(), 8.0);
    f.pointer.release(dial + QPointF(500, 0));
    QVERIFY(!Access::draggingLensDial(canvas));

    // The whole drag is one undo step.
    f.controller->performUndo();
    QCOMPARE(zoom(), 4.0);
    QVERIFY(!f.controller->canUndo());
}

void TestCanvasGestures::dirtyRegionOfASelectedElement() {
    auto box = editorRect(AnnotationKind::rectangle(), QRectF(300, 200, 100, 80));
    auto turned = editorRect(AnnotationKind::rectangle(), QRectF(100, 100, 100, 40));
    turned.style.rotation = 30;
    Hosted f({box, turned});
    auto& canvas = *f.canvas;
    QVERIFY(!Access::interactionDirtyRect(canvas));

    // Line width 4 at view scale 1: 100 points beyond the element's extent.
    f.select({box.id});
    const QRectF extent = canvas.viewRect(ElementBounds::visualBox(box));
    QCOMPARE(*Access::interactionDirtyRect(canvas), extent.adjusted(-100, -100, 100, 100));

    // A turned element counts with its turned extent.
    f.select({turned.id});
    const QRectF visual = ElementBounds::visualBox(turned);
    const QRectF world = canvas.viewRect(visual.united(ElementRotation::worldBounds(visual, turned)));
    QCOMPARE(*Access::interactionDirtyRect(canvas), world.adjusted(-100, -100, 100, 100));

    // A marquee counts grown by 2 points.
    f.controller->session().clearSelection();
    f.pointer.press(QPointF(500, 400), Qt::ControlModifier);
    f.pointer.drag(QPointF(600, 500), Qt::ControlModifier);
    const QRectF marquee = canvas.viewRect(*f.controller->moves().marqueeRect());
    QVERIFY(!marquee.isEmpty());
    QVERIFY(Access::interactionDirtyRect(canvas)->contains(marquee.adjusted(-2, -2, 2, 2)));
}

namespace {

// Collects the regions the canvas paints.
class PaintRecorder : public QObject {
public:
    explicit PaintRecorder(QWidget& widget) { widget.installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
    // Whether every pixel of the rectangle was painted.
    bool covers(const QRect& rect) const { return QRegion(rect).subtracted(painted).isEmpty(); }
    QRegion painted;
};

} // namespace

void TestCanvasGestures::dragStepRepaintsOnlyWhatMoved() {
    const auto arrow = editorElement(AnnotationKind::arrow(), Geometry::segment({300, 300}, {400, 340}));
    const auto far = editorRect(AnnotationKind::rectangle(), QRectF(20, 20, 60, 40));
    Hosted f({arrow, far}, QSize(1200, 900));
    auto& canvas = *f.canvas;
    canvas.show();
    QVERIFY(QTest::qWaitForWindowExposed(&canvas));
    PaintRecorder recorder(canvas);

    const QPointF on = canvas.viewPoint(QPointF(350, 320));
    f.pointer.press(on);
    QCOMPARE(f.controller->selectedID(), arrow.id);
    // Window updates are paced: let the press's repaint go by.
    QTest::qWait(50);
    const QRect before =
        canvas.viewRect(ElementBounds::visualBox(*f.controller->session().element(arrow.id))).toAlignedRect();
    recorder.painted = QRegion();

    f.pointer.drag(on + QPointF(30, 20));
    QTest::qWait(50);
    const QRect after =
        canvas.viewRect(ElementBounds::visualBox(*f.controller->session().element(arrow.id))).toAlignedRect();
    QVERIFY(after != before);
    QVERIFY(recorder.covers(before));
    QVERIFY(recorder.covers(after));
    QVERIFY(!recorder.covers(canvas.rect()));
    QVERIFY(!recorder.painted.intersects(canvas.viewRect(QRectF(20, 20, 60, 40)).toAlignedRect()));
    f.pointer.release(on + QPointF(30, 20));
    QTest::qWait(50);

    // The same kind of change from the toolbar repaints everything.
    recorder.painted = QRegion();
    f.controller->styleAdjuster().setStrokeColor(RGBAColor::Palette::blue);
    QTest::qWait(50);
    QVERIFY(recorder.covers(canvas.rect()));
}

void TestCanvasGestures::partialRepaintMatchesFullRepaint() {
    // Just left of the repainted region: its stroke and shadow reach into it.
    auto shadowed = editorRect(AnnotationKind::rectangle(), QRectF(100, 250, 94, 100));
    shadowed.style.shadow = true;
    shadowed.style.lineWidth = 10;
    auto turned = editorRect(AnnotationKind::ellipse(), QRectF(560, 300, 140, 60));
    turned.style.rotation = 35;
    const auto arrow = editorElement(AnnotationKind::arrow(), Geometry::segment({300, 300}, {420, 360}));
    const auto far =
        editorElement(AnnotationKind::text(QStringLiteral("Far away")), Geometry::point({30, 520}));
    // Far away, but its veil covers everything else.
    const auto veil = editorRect(AnnotationKind::spotlight(), QRectF(600, 450, 150, 100));
    Hosted f({veil, shadowed, turned, far, arrow});
    auto& canvas = *f.canvas;
    f.select({arrow.id});
    const QRect region = Access::interactionDirtyRect(canvas)->toAlignedRect().intersected(canvas.rect());
    QVERIFY(region.width() < canvas.width() && region.height() < canvas.height());

    QImage full(canvas.size(), QImage::Format_ARGB32_Premultiplied);
    canvas.render(&full);
    QImage partial(canvas.size(), QImage::Format_ARGB32_Premultiplied);
    partial.fill(Qt::magenta);
    canvas.render(&partial, region.topLeft(), QRegion(region));
    QCOMPARE(partial.copy(region), full.copy(region));
}

void TestCanvasGestures::marqueeCursorGivesWayToCrosshair() {
    const auto box = editorRect(AnnotationKind::rectangle(), QRectF(100, 100, 100, 80));
    Hosted f({box});
    auto& canvas = *f.canvas;
    f.pointer.press(QPointF(400, 400), Qt::ControlModifier);
    QVERIFY(f.controller->moves().isMarqueeSelecting());
    QCOMPARE(canvas.cursor().shape(), Qt::BitmapCursor);
    f.pointer.drag(QPointF(450, 450), Qt::ControlModifier);
    QCOMPARE(canvas.cursor().shape(), Qt::CrossCursor);
    f.pointer.release(QPointF(450, 450), Qt::ControlModifier);

    f.pointer.press(QPointF(100, 140));
    QCOMPARE(f.controller->selectedID(), box.id);
    QCOMPARE(canvas.cursor().shape(), Qt::ClosedHandCursor);
}

void TestCanvasGestures::clickToEdit_data() {
    QTest::addColumn<bool>("badge");
    QTest::addColumn<double>("moved");
    QTest::addColumn<QString>("opens");
    QTest::newRow("text, released 2.9 points away") << false << 2.9 << "text";
    QTest::newRow("text, released 3 points away") << false << 3.0 << "";
    QTest::newRow("badge, released in place") << true << 0.0 << "stepBadge";
}

void TestCanvasGestures::clickToEdit() {
    QFETCH(bool, badge);
    QFETCH(double, moved);
    QFETCH(QString, opens);
    const auto element =
        badge ? editorElement(AnnotationKind::stepBadge(QStringLiteral("7")), Geometry::point({300, 300}))
              : editorElement(AnnotationKind::text(QStringLiteral("Note")), Geometry::point({300, 300}));
    Hosted f({element});
    auto& canvas = *f.canvas;
    const QPointF at = canvas.viewPoint(ElementBounds::visualBox(element).center());

    // A click on an element that is not yet selected only selects it.
    f.pointer.press(at);
    f.pointer.release(at);
    QCOMPARE(f.controller->selectedID(), element.id);
    QVERIFY(!canvas.isEditingText());

    f.pointer.press(at);
    QCOMPARE(Access::pendingClickEditID(canvas), element.id);
    f.pointer.release(at + QPointF(0, moved));
    QVERIFY(!Access::pendingClickEditID(canvas));
    QCOMPARE(Access::inlineKind(canvas), opens);
    if (opens == "text")
        QCOMPARE(f.controller->textEditing().editingText(), element.id);
    if (opens == "stepBadge")
        QCOMPARE(f.controller->textEditing().editingBadge(), element.id);
}

void TestCanvasGestures::releaseEndsTheGesture() {
    const auto box = editorRect(AnnotationKind::rectangle(), QRectF(100, 100, 200, 100));
    Hosted f({box});
    auto& canvas = *f.canvas;
    f.select({box.id});
    f.pointer.press(QPointF(300, 200));
    QVERIFY(Access::draggingHandle(canvas));
    f.pointer.drag(QPointF(340, 260));
    QCOMPARE(f.controller->session().element(box.id)->geometry.boundingBox(), QRectF(100, 100, 240, 160));
    f.pointer.release(QPointF(340, 260));

    QVERIFY(!Access::draggingHandle(canvas));
    QVERIFY(!Access::draggingRotation(canvas));
    QVERIFY(!Access::draggingLensPan(canvas));
    QVERIFY(!Access::draggingLensDial(canvas));
    QVERIFY(!Access::lastDragImagePoint(canvas));
    // The handle under the pointer is highlighted at once.
    QCOMPARE(Access::hoveredHandle(canvas), Handle::rect(RectHandle::bottomRight));
    // A later pointer move without the button is hover, not a drag.
    QMouseEvent hover(QEvent::MouseMove, QPointF(500, 500), canvas.mapToGlobal(QPointF(500, 500)),
                      Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&canvas, &hover);
    QCOMPARE(f.controller->session().element(box.id)->geometry.boundingBox(), QRectF(100, 100, 240, 160));

    f.controller->performUndo();
    QCOMPARE(f.controller->session().element(box.id)->geometry.boundingBox(), QRectF(100, 100, 200, 100));
    QVERIFY(!f.controller->canUndo());
}

void TestCanvasGestures::textToolOpensFieldOnRelease() {
    Hosted f({});
    auto& canvas = *f.canvas;
    f.controller->setTool(AnnotationTool::text);
    f.editor.clock->advance(1);
    f.pointer.press(QPointF(200, 200));
    QVERIFY(Access::awaitingTextDraftEdit(canvas));
    QVERIFY(!canvas.isEditingText());
    f.pointer.release(QPointF(200, 200));
    QVERIFY(!Access::awaitingTextDraftEdit(canvas));
    QCOMPARE(Access::inlineKind(canvas), QStringLiteral("text"));
    QVERIFY(f.controller->textEditing().editingText());
    // The first line is centred on the press.
    const auto placed = f.controller->session().element(*f.controller->textEditing().editingText());
    const double lineHeight =
        ElementBounds::textSize(QStringLiteral(" "), f.controller->textFontSize()).height();
    QCOMPARE(*placed->geometry.asPoint(), QPointF(200, 200 - lineHeight / 2));
}

void TestCanvasGestures::rightButton() {
    const auto text = editorElement(AnnotationKind::text(QStringLiteral("Hi")), Geometry::point({400, 100}));
    Hosted f({text});
    auto& canvas = *f.canvas;

    // Without a host's escape the press is left to the widget.
    QVERIFY(f.controller->textEditing().beginTextEdit(text.id));
    Access::openTextField(canvas, QPointF(400, 100), QStringLiteral("Hi there"));
    f.pointer.rightPress(QPointF(10, 10));
    QVERIFY(canvas.isEditingText());

    int escapes = 0;
    canvas.onEscape = [&] {
        // The field is closed before the host hears of it.
        QVERIFY(!canvas.isEditingText());
        ++escapes;
    };
    f.pointer.rightPress(QPointF(10, 10));
    QCOMPARE(escapes, 1);
    // Closed without committing: the text is as it was.
    QCOMPARE(*f.controller->session().element(text.id)->kind.textPayload(), QStringLiteral("Hi"));
}

void TestCanvasGestures::changeHook() {
    auto watermark = editorRect(AnnotationKind::watermark(QStringLiteral("Draft")), QRectF(0, 0, 800, 600));
    auto note = editorElement(AnnotationKind::text(QStringLiteral("Note")), Geometry::point({100, 100}));
    auto badge = editorElement(AnnotationKind::stepBadge(QStringLiteral("3")), Geometry::point({300, 300}));
    Hosted f({watermark, note, badge});
    auto& canvas = *f.canvas;

    // A watermark field follows the watermark's angle only beyond 0.01 degree.
    f.select({watermark.id});
    const auto request = f.controller->textEditing().beginWatermarkEdit(std::nullopt);
    Access::openWatermarkField(canvas, request.text, request.fontSize);
    Access::inlineRotationDegrees(canvas) = -f.controller->watermarkAngle();
    const double start = Access::inlineRotationDegrees(canvas);
    f.controller->styleAdjuster().setWatermarkAngle(f.controller->watermarkAngle() + 0.01);
    canvas.controllerDidChange();
    QCOMPARE(Access::inlineRotationDegrees(canvas), start);
    f.controller->styleAdjuster().setWatermarkAngle(f.controller->watermarkAngle() + 0.02);
    canvas.controllerDidChange();
    QVERIFY(std::abs(Access::inlineRotationDegrees(canvas) - (start - 0.03)) < 1e-9);
    Access::closeField(canvas);

    // A text field fades with its element at once; a badge's label never does.
    QVERIFY(f.controller->textEditing().beginTextEdit(note.id));
    auto* field = Access::openField(canvas, Access::InlineKind::text, QPointF(100, 100),
                                    QStringLiteral("Note"), 24, note.style.strokeColor, note.style);
    QVERIFY(f.controller->wheelSteps().adjustOpacity(note.id, -5));
    const double faded = f.controller->session().element(note.id)->style.opacity;
    QVERIFY(faded < 1);
    QCOMPARE(field->alphaValue(), faded);
    Access::closeField(canvas);

    QVERIFY(f.controller->textEditing().beginBadgeEdit(badge.id));
    field = Access::openField(canvas, Access::InlineKind::stepBadge, QPointF(300, 300), QStringLiteral("3"),
                              24, RGBAColor::Palette::white, std::nullopt, 24);
    QVERIFY(f.controller->wheelSteps().adjustOpacity(badge.id, -5));
    QVERIFY(f.controller->session().element(badge.id)->style.opacity < 1);
    QCOMPARE(field->alphaValue(), 1.0);
}

void TestCanvasGestures::brushRingFollowsTheToolbar_data() {
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("ringSet");
    QTest::newRow("width, over empty canvas") << "empty"
                                              << "width" << true;
    QTest::newRow("colour, over empty canvas") << "empty"
                                               << "colour" << true;
    QTest::newRow("live colour, over empty canvas") << "empty"
                                                    << "live colour" << true;
    QTest::newRow("width, over an element") << "element"
                                            << "width" << false;
    QTest::newRow("width, over the host's chrome") << "chrome"
                                                   << "width" << false;
    QTest::newRow("width, space bar held") << "space"
                                           << "width" << false;
    QTest::newRow("width, pointer outside") << "outside"
                                            << "width" << false;
}

// Nothing is selected: the change reaches no element, and the ring follows all the same.
void TestCanvasGestures::brushRingFollowsTheToolbar() {
    QFETCH(QString, situation);
    QFETCH(QString, change);
    QFETCH(bool, ringSet);
    const auto box = editorRect(AnnotationKind::rectangle(), QRectF(100, 100, 100, 80));
    Hosted f({box});
    auto& canvas = *f.canvas;
    canvas.show();
    QVERIFY(QTest::qWaitForWindowExposed(&canvas));
    f.controller->setTool(AnnotationTool::freehand);
    QCursor::setPos(canvas.mapToGlobal(situation == "outside" ? QPoint(900, 300) : QPoint(400, 300)));
    if (situation == "element")
        Access::hoveredID(canvas) = box.id;
    if (situation == "chrome")
        canvas.hostChromeClaimsPoint = [](const QPointF&) { return true; };
    f.controller->spacePanActive = situation == "space";
    canvas.setCursor(Qt::ArrowCursor);

    QVERIFY(!f.controller->selectedID());
    if (change == "width")
        f.controller->styleAdjuster().setLineWidth(f.controller->lineWidth() + 6);
    else if (change == "colour")
        f.controller->styleAdjuster().setStrokeColor(RGBAColor::Palette::blue);
    else
        f.controller->styleAdjuster().setStrokeColorLive(RGBAColor::Palette::blue);
    QCOMPARE(canvas.cursor().shape(), ringSet ? Qt::BitmapCursor : Qt::ArrowCursor);
}

QTEST_MAIN(TestCanvasGestures)
#include "tst_canvas_gestures.moc"
