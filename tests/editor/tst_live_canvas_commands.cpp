// The live canvas's editing commands: undo and redo around inline text, clear, selecting
// all, duplicate, stacking order, delete, colour, runs of nudges, size presets, the next
// badge label and fitting the ink to a new canvas size.
#include "LiveCanvasTestSupport.h"

#include "editor/live/LiveContextMenuPresenter.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <cmath>
#include <limits>

Q_DECLARE_METATYPE(LiveSizePreset)
Q_DECLARE_METATYPE(LiveAnnotationTool)
Q_DECLARE_METATYPE(AnnotationKind)

namespace {

using Access = LiveCanvasTestAccess;
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

AnnotationElement badge(const QString& label, QPointF at = {50, 50}) {
    return liveElement(AnnotationKind::stepBadge(label), Geometry::point(at));
}

AnnotationElement textAt(const QString& string, QPointF at, double fontSize = 18) {
    AnnotationStyle style = AnnotationStyle::defaultStyle();
    style.fontSize = fontSize;
    return liveElement(AnnotationKind::text(string), Geometry::point(at), style);
}

// A canvas counting its notices.
struct CommandsFixture : LiveCanvasFixture {
    explicit CommandsFixture(QSize size = QSize(400, 300)) : LiveCanvasFixture(size) {
        canvas->onDocumentChange = [this] { ++notices; };
    }
    QList<QUuid> ids() {
        QList<QUuid> list;
        for (const AnnotationElement& element : elements())
            list.append(element.id);
        return list;
    }
    int notices = 0;
};

} // namespace

class TestLiveCanvasCommands : public QObject {
    Q_OBJECT
private slots:
    void undoAndRedoRestoreAndNotify();
    void undoWhileEditingTextDropsTheEdit();
    void clearRemovesInkLaserAndEdit();
    void selectAllAndClearSelection();
    void undoPromotesTopmostCoSelected();
    void duplicateCopiesOnTop();
    void zOrder_data();
    void zOrder();
    void deleteSelection();
    void setColor();
    void nudgeRunIsOneUndoStep();
    void nudgeRunWaitsForOpenMenu();
    void presetsOnSelection_data();
    void presetsOnSelection();
    void presetsWithoutSelection_data();
    void presetsWithoutSelection();
    void nextStepLabel_data();
    void nextStepLabel();
    void resizeScalesInkAndDropsHistory();
    void resizeThatChangesNothing_data();
    void resizeThatChangesNothing();
};

void TestLiveCanvasCommands::undoAndRedoRestoreAndNotify() {
    CommandsFixture f;
    LiveAnnotationCanvasView& c = *f.canvas;
    // Nothing to undo or redo: no notice.
    c.undo();
    c.redo();
    QCOMPARE(f.notices, 0);

    const AnnotationElement stroke = liveStroke({{10, 10}, {60, 60}});
    Access::recordUndoStep(c, Access::snapshot(c));
    f.add(stroke);
    c.undo();
    QVERIFY(f.elements().isEmpty());
    QCOMPARE(f.notices, 1);
    QVERIFY(c.canRedo());
    c.redo();
    QCOMPARE(f.elements(), QList<AnnotationElement>{stroke});
    QCOMPARE(f.notices, 2);
    QVERIFY(c.canUndo());
    QVERIFY(!c.canRedo());
}

void TestLiveCanvasCommands::undoWhileEditingTextDropsTheEdit() {
    CommandsFixture f;
    LiveAnnotationCanvasView& c = *f.canvas;
    int editingChanges = 0;
    c.onTextEditingChange = [&] { ++editingChanges; };
    const AnnotationElement stroke = liveStroke({{10, 10}, {60, 60}});
    Access::recordUndoStep(c, Access::snapshot(c));
    f.add(stroke);

    // Redo while editing: nothing at all, the field stays.
    Access::openTextField(c);
    QVERIFY(c.isEditingText());
    c.redo();
    QVERIFY(c.isEditingText());
    QCOMPARE(editingChanges, 0);

    // Undo while editing closes the field and leaves the document as it was.
    c.undo();
    QVERIFY(!c.isEditingText());
    QCOMPARE(editingChanges, 1);
    QCOMPARE(f.elements().size(), 1);
    QVERIFY(c.canUndo());
    QCOMPARE(f.notices, 0);
    // The next undo undoes.
    c.undo();
    QVERIFY(f.elements().isEmpty());
    QCOMPARE(f.notices, 1);
}

void TestLiveCanvasCommands::clearRemovesInkLaserAndEdit() {
    {
        // Without ink: the laser trail and the edit go, but nothing is recorded or told.
        CommandsFixture f;
        LiveAnnotationCanvasView& c = *f.canvas;
        Access::startLaserStroke(c, {100, 100});
        Access::appendLaserSample(c, {150, 120});
        f.repaints = QRegion();
        Access::openTextField(c);
        c.clear();
        QVERIFY(Access::laserStrokes(c).isEmpty());
        QVERIFY(!Access::laserRunning(c));
        QVERIFY(!c.isEditingText());
        QVERIFY(!c.canUndo());
        QCOMPARE(f.notices, 0);
        // What the trail painted is painted over: no timer is left to do it.
        QVERIFY(f.repaints.contains(c.imagePointFromView({150, 120}).toPoint()));
    }
    {
        CommandsFixture f;
        LiveAnnotationCanvasView& c = *f.canvas;
        c.setElementLifetime(5);
        const AnnotationElement stroke = liveStroke({{10, 10}, {60, 60}});
        f.add(stroke);
        Access::stampBirthday(c, stroke.id);
        Access::setSelectedID(c, stroke.id);
        QVERIFY(Access::expiryRunning(c));
        c.clear();
        QVERIFY(f.elements().isEmpty());
        QVERIFY(!c.hasSelection());
        QVERIFY(Access::birthdays(c).isEmpty());
        QVERIFY(!Access::expiryRunning(c));
        QCOMPARE(f.notices, 1);
        QCOMPARE(f.undoSteps(), 1);
        c.undo();
        QCOMPARE(f.elements(), QList<AnnotationElement>{stroke});
    }
}

void TestLiveCanvasCommands::selectAllAndClearSelection() {
    CommandsFixture f;
    LiveAnnotationCanvasView& c = *f.canvas;
    // Nothing drawn: nothing to select, no repaint.
    c.selectAllElements();
    c.clearSelection();
    QVERIFY(!c.hasSelection());
    QCOMPARE(f.repaintCount, 0);

    const AnnotationElement a = liveStroke({{10, 10}, {60, 60}});
    const AnnotationElement b = liveRectangle({100, 100, 50, 40});
    const AnnotationElement top = liveStroke({{200, 10}, {260, 60}});
    for (const AnnotationElement& e : {a, b, top})
        f.add(e);
    Access::openTextField(c);
    c.selectAllElements();
    QVERIFY(!c.isEditingText());
    QCOMPARE(Access::selectedID(c), std::optional<QUuid>(top.id));
    QCOMPARE(Access::coSelectedIDs(c), (QSet<QUuid>{a.id, b.id}));
    QCOMPARE(c.allSelectedIDs().last(), top.id);
    QVERIFY(!c.canUndo());

    f.repaintCount = 0;
    c.clearSelection();
    QVERIFY(!c.hasSelection());
    QCOMPARE(f.repaintCount, 1);
    QVERIFY(!c.canUndo());
    QCOMPARE(f.notices, 0);
}

void TestLiveCanvasCommands::undoPromotesTopmostCoSelected() {
    CommandsFixture f;
    LiveAnnotationCanvasView& c = *f.canvas;
    const AnnotationElement a = liveStroke({{10, 10}, {60, 60}});
    const AnnotationElement b = liveRectangle({100, 100, 50, 40});
    const AnnotationElement c0 = liveStroke({{200, 10}, {260, 60}});
    const AnnotationElement d = liveRectangle({300, 100, 50, 40});
    for (const AnnotationElement& e : {a, b, c0})
        f.add(e);
    Access::recordUndoStep(c, Access::snapshot(c));
    f.add(d);
    // The primary goes with the undo; of the rest, the topmost becomes primary.
    Access::setSelectedID(c, d.id);
    Access::setCoSelectedIDs(c, {a.id, c0.id, b.id});
    c.undo();
    QCOMPARE(Access::selectedID(c), std::optional<QUuid>(c0.id));
    QCOMPARE(Access::coSelectedIDs(c), (QSet<QUuid>{a.id, b.id}));
}

void TestLiveCanvasCommands::duplicateCopiesOnTop() {
    CommandsFixture f;
    LiveAnnotationCanvasView& c = *f.canvas;
    // Nothing selected: nothing happens.
    c.duplicateSelection();
    QVERIFY(!c.canUndo());

    const AnnotationElement stroke = liveStroke({{10, 10}, {60, 60}});
    const AnnotationElement box = liveRectangle({100, 100, 50, 40});
    AnnotationElement numbered = badge(QStringLiteral("1"), {200, 80});
    numbered.style.leaderTip = QPointF(250, 150);
    const AnnotationElement other = liveStroke({{300, 200}, {340, 260}});
    for (const AnnotationElement& e : {stroke, box, numbered, other})
        f.add(e);
    Access::setSelectedID(c, box.id);
    Access::setCoSelectedIDs(c, {stroke.id, numbered.id, QUuid::createUuid()});

    c.duplicateSelection();
    const QList<AnnotationElement>& after = f.elements();
    QCOMPARE(after.size(), 7);
    QCOMPARE(after.mid(0, 4), (QList<AnnotationElement>{stroke, box, numbered, other}));
    QCOMPARE(f.undoSteps(), 1);
    QCOMPARE(f.notices, 0);
    // The copy of the primary is primary and topmost; the others are co-selected.
    const AnnotationElement primaryCopy = after.last();
    QCOMPARE(Access::selectedID(c), std::optional<QUuid>(primaryCopy.id));
    QCOMPARE(primaryCopy.geometry, Geometry::rect({116, 116, 50, 40}));
    QCOMPARE(Access::coSelectedIDs(c).size(), 2);
    for (int i = 4; i < 7; ++i) {
        QVERIFY(!f.ids().mid(0, 4).contains(after.at(i).id));
        QVERIFY(i == 6 || Access::coSelectedIDs(c).contains(after.at(i).id));
    }
    const auto badgeCopy = std::find_if(after.begin() + 4, after.end(), [](const AnnotationElement& e) {
        return e.kind.is(AnnotationKind::Case::stepBadge);
    });
    QVERIFY(badgeCopy != after.end());
    QCOMPARE(badgeCopy->geometry, Geometry::point({216, 96}));
    // The leader still points where it pointed.
    QCOMPARE(badgeCopy->style.leaderTip, std::optional<QPointF>(QPointF(250, 150)));

    // One undo removes all three copies.
    c.undo();
    QCOMPARE(f.elements(), (QList<AnnotationElement>{stroke, box, numbered, other}));
}

void TestLiveCanvasCommands::zOrder_data() {
    QTest::addColumn<QList<int>>("selected"); // the last is the primary
    QTest::addColumn<bool>("forward");
    QTest::addColumn<bool>("toEdge");
    QTest::addColumn<QList<int>>("order");
    QTest::newRow("e2 e4 back one") << QList<int>{2, 4} << false << false << QList<int>{0, 2, 4, 1, 3, 5};
    QTest::newRow("e2 e4 forward one") << QList<int>{2, 4} << true << false << QList<int>{0, 1, 3, 5, 2, 4};
    QTest::newRow("e2 e4 to front") << QList<int>{4, 2} << true << true << QList<int>{0, 1, 3, 5, 2, 4};
    QTest::newRow("e2 e4 to back") << QList<int>{2, 4} << false << true << QList<int>{2, 4, 0, 1, 3, 5};
    QTest::newRow("topmost forward") << QList<int>{5} << true << false << QList<int>{0, 1, 2, 3, 4, 5};
    QTest::newRow("topmost to front") << QList<int>{3, 4, 5} << true << true << QList<int>{0, 1, 2, 3, 4, 5};
    QTest::newRow("bottom back") << QList<int>{0} << false << false << QList<int>{0, 1, 2, 3, 4, 5};
    QTest::newRow("e0 e5 back one") << QList<int>{0, 5} << false << false << QList<int>{0, 1, 2, 3, 4, 5};
    QTest::newRow("e1 forward one") << QList<int>{1} << true << false << QList<int>{0, 2, 1, 3, 4, 5};
    QTest::newRow("nothing selected") << QList<int>{} << true << true << QList<int>{0, 1, 2, 3, 4, 5};
}

void TestLiveCanvasCommands::zOrder() {
    QFETCH(QList<int>, selected);
    QFETCH(bool, forward);
    QFETCH(bool, toEdge);
    QFETCH(QList<int>, order);
    CommandsFixture f;
    LiveAnnotationCanvasView& c = *f.canvas;
    QList<AnnotationElement> e;
    for (int i = 0; i < 6; ++i) {
        e.append(liveStroke({{10.0 + i * 40, 10}, {30.0 + i * 40, 60}}));
        f.add(e.last());
    }
    for (int i = 0; i < selected.size(); ++i) {
        if (i + 1 == selected.size())
            Access::setSelectedID(c, e.at(selected.at(i)).id);
        else
            Access::setCoSelectedIDs(c, Access::coSelectedIDs(c) + QSet<QUuid>{e.at(selected.at(i)).id});
    }
    f.repaintCount = 0;
    c.changeSelectionLayer(forward, toEdge);
    QList<AnnotationElement> expected;
    for (int i : order)
        expected.append(e.at(i));
    QCOMPARE(f.elements(), expected);
    const bool changed = order != QList<int>{0, 1, 2, 3, 4, 5};
    // A step and a repaint only when the order changed; never a notice.
    QCOMPARE(f.undoSteps(), changed ? 1 : 0);
    QCOMPARE(f.repaintCount, changed ? 1 : 0);
    QCOMPARE(f.notices, 0);
    if (changed) {
        c.undo();
        QCOMPARE(f.elements(), e);
    }
}

void TestLiveCanvasCommands::deleteSelection() {
    CommandsFixture f;
    LiveAnnotationCanvasView& c = *f.canvas;
    c.deleteSelection();
    QVERIFY(!c.canUndo());
    QCOMPARE(f.notices, 0);

    const AnnotationElement a = liveStroke({{10, 10}, {60, 60}});
    const AnnotationElement b = liveRectangle({100, 100, 50, 40});
    const AnnotationElement d = liveStroke({{200, 10}, {260, 60}});
    for (const AnnotationElement& e : {a, b, d})
        f.add(e);
    Access::setSelectedID(c, d.id);
    Access::setCoSelectedIDs(c, {a.id});
    c.deleteSelection();
    QCOMPARE(f.elements(), QList<AnnotationElement>{b});
    QVERIFY(!c.hasSelection());
    QCOMPARE(f.notices, 1);
    QCOMPARE(f.undoSteps(), 1);

    // A selection of ids without elements still records a step, as the table says.
    Access::setSelectedID(c, QUuid::createUuid());
    c.deleteSelection();
    QCOMPARE(f.elements(), QList<AnnotationElement>{b});
    QCOMPARE(f.undoSteps(), 2);
    QCOMPARE(f.notices, 2);
}

void TestLiveCanvasCommands::setColor() {
    CommandsFixture f;
    LiveAnnotationCanvasView& c = *f.canvas;
    const AnnotationElement a = liveStroke({{10, 10}, {60, 60}}, RGBAColor::Palette::red);
    AnnotationElement box = liveRectangle({100, 100, 50, 40}, RGBAColor::Palette::blue);
    box.style.fillColor = RGBAColor::Palette::white;
    const AnnotationElement untouched = liveStroke({{200, 10}, {260, 60}}, RGBAColor::Palette::red);
    for (const AnnotationElement& e : {a, box, untouched})
        f.add(e);

    // Nothing selected: only the colour of new elements changes.
    f.repaintCount = 0;
    c.setColor(RGBAColor::Palette::green);
    QCOMPARE(c.currentColor(), RGBAColor::Palette::green);
    QCOMPARE(c.currentStyle(LiveAnnotationTool::pen).strokeColor, RGBAColor::Palette::green);
    QVERIFY(!c.canUndo());
    QCOMPARE(f.repaintCount, 0);
    QVERIFY(!Access::gestureChanged(c));

    Access::setSelectedID(c, box.id);
    Access::setCoSelectedIDs(c, {a.id});
    c.setColor(RGBAColor::Palette::yellow);
    QCOMPARE(f.elements().at(0).style.strokeColor, RGBAColor::Palette::yellow);
    QCOMPARE(f.elements().at(1).style.strokeColor, RGBAColor::Palette::yellow);
    // The fill stays; unselected ink stays.
    QCOMPARE(f.elements().at(1).style.fillColor, std::optional<RGBAColor>(RGBAColor::Palette::white));
    QCOMPARE(f.elements().at(2).style.strokeColor, RGBAColor::Palette::red);
    QCOMPARE(f.undoSteps(), 1);
    QCOMPARE(f.repaintCount, 1);
    QVERIFY(Access::gestureChanged(c));
    QCOMPARE(f.notices, 0);
}

void TestLiveCanvasCommands::nudgeRunIsOneUndoStep() {
    CommandsFixture f;
    LiveAnnotationCanvasView& c = *f.canvas;
    // Nothing selected: nothing starts.
    c.nudgeSelection(1, 0);
    QVERIFY(!Access::wheelRunOpen(c));

    AnnotationElement numbered = badge(QStringLiteral("1"), {100, 100});
    numbered.style.leaderTip = QPointF(150, 150);
    f.add(numbered);
    Access::setSelectedID(c, numbered.id);
    const QList<AnnotationElement> start = f.elements();

    // Five nudges 0.1 s apart, one of them not a number (ignored): one run.
    for (double dx : {1.0, 1.0, notANumber, 10.0, 1.0}) {
        c.nudgeSelection(dx, dx == 10 ? 10 : 0);
        f.clock.advance(0.1);
    }
    QCOMPARE(f.elements().first().geometry, Geometry::point({113, 110}));
    QCOMPARE(f.elements().first().style.leaderTip, std::optional<QPointF>(QPointF(150, 150)));
    QVERIFY(Access::gestureChanged(c));
    QVERIFY(!c.canUndo());
    f.clock.advance(0.45);
    QCOMPARE(f.undoSteps(), 1);
    QVERIFY(!Access::wheelRunOpen(c));
    QCOMPARE(f.notices, 0);

    // A second run, undone within its half second: the run is recorded first, then undone.
    c.nudgeSelection(0, 5);
    c.nudgeSelection(0, 5);
    f.clock.advance(0.2);
    c.undo();
    QCOMPARE(f.elements().first().geometry, Geometry::point({113, 110}));
    QVERIFY(!Access::wheelRunOpen(c));
    c.undo();
    QCOMPARE(f.elements(), start);
    QVERIFY(!c.canUndo());
}

void TestLiveCanvasCommands::nudgeRunWaitsForOpenMenu() {
    CommandsFixture f;
    LiveAnnotationCanvasView& c = *f.canvas;
    const AnnotationElement box = liveRectangle({100, 100, 50, 40});
    f.add(box);
    Access::setSelectedID(c, box.id);

    LiveContextMenuPresenter presenter([](const LiveContextMenuAction&) {});
    const std::unique_ptr<QMenu> menu = presenter.menu({});
    presenter.menuWillOpen(menu.get());
    QVERIFY(LiveContextMenuPresenter::isMenuTracking());
    c.nudgeSelection(1, 1);
    f.clock.advance(2);
    // While the menu is open the run stays open.
    QVERIFY(Access::wheelRunOpen(c));
    QVERIFY(!c.canUndo());
    presenter.menuDidClose(menu.get());
    f.clock.advance(0.1);
    QVERIFY(!Access::wheelRunOpen(c));
    QCOMPARE(f.undoSteps(), 1);
}

void TestLiveCanvasCommands::presetsOnSelection_data() {
    QTest::addColumn<AnnotationKind>("kind");
    QTest::addColumn<LiveSizePreset>("preset");
    QTest::addColumn<double>("canvasFontSize");
    QTest::addColumn<double>("lineWidth");
    QTest::addColumn<double>("fontSize");
    // Elements start at width 5 and type size 30.
    const AnnotationKind text = AnnotationKind::text(QStringLiteral("Hi"));
    const AnnotationKind step = AnnotationKind::stepBadge(QStringLiteral("1"));
    using P = LiveSizePreset;
    QTest::newRow("thin arrow") << AnnotationKind::arrow() << P::thin << 18.0 << 3.0 << 30.0;
    QTest::newRow("heavy pen") << AnnotationKind::freehand() << P::heavy << 18.0 << 12.0 << 30.0;
    QTest::newRow("thin highlighter") << AnnotationKind::highlighter() << P::thin << 18.0 << 4.0 << 30.0;
    QTest::newRow("regular rectangle") << AnnotationKind::rectangle() << P::regular << 18.0 << 4.0 << 30.0;
    QTest::newRow("bold text at 18") << text << P::bold << 18.0 << 5.0 << 36.0;
    QTest::newRow("thin text at 13") << text << P::thin << 13.0 << 5.0 << 7.0;
    QTest::newRow("heavy badge at 18") << step << P::heavy << 18.0 << 5.0 << 54.0;
    QTest::newRow("mosaic unchanged") << AnnotationKind::mosaic() << P::heavy << 18.0 << 5.0 << 30.0;
}

void TestLiveCanvasCommands::presetsOnSelection() {
    QFETCH(AnnotationKind, kind);
    QFETCH(LiveSizePreset, preset);
    QFETCH(double, canvasFontSize);
    QFETCH(double, lineWidth);
    QFETCH(double, fontSize);
    CommandsFixture f;
    LiveAnnotationCanvasView& c = *f.canvas;
    c.setFontSize(canvasFontSize);
    AnnotationStyle style = AnnotationStyle::defaultStyle();
    style.lineWidth = 5;
    style.fontSize = 30;
    const AnnotationElement element = liveElement(kind, Geometry::rect({50, 50, 80, 60}), style);
    f.add(element);
    Access::setSelectedID(c, element.id);
    Access::applySize(c, preset);
    QCOMPARE(f.elements().first().style.lineWidth, lineWidth);
    QCOMPARE(f.elements().first().style.fontSize, fontSize);
    // One step and a notice, also when nothing could be sized.
    QCOMPARE(f.undoSteps(), 1);
    QCOMPARE(f.notices, 1);
    QCOMPARE(Access::gestureChanged(c), LiveAnnotationCanvasView::liveTool(kind).has_value());
}

void TestLiveCanvasCommands::presetsWithoutSelection_data() {
    QTest::addColumn<LiveAnnotationTool>("tool");
    QTest::addColumn<LiveSizePreset>("preset");
    QTest::addColumn<double>("canvasFontSize");
    QTest::addColumn<std::optional<double>>("pending");
    using T = LiveAnnotationTool;
    using P = LiveSizePreset;
    QTest::newRow("heavy pen") << T::pen << P::heavy << 18.0 << std::optional<double>(12);
    QTest::newRow("thin arrow") << T::arrow << P::thin << 18.0 << std::optional<double>(3);
    QTest::newRow("bold text") << T::text << P::bold << 18.0 << std::optional<double>(36);
    QTest::newRow("thin step at 13") << T::step << P::thin << 13.0 << std::optional<double>(7);
    QTest::newRow("laser") << T::laser << P::heavy << 18.0 << std::optional<double>();
    QTest::newRow("eraser") << T::eraser << P::bold << 18.0 << std::optional<double>();
}

void TestLiveCanvasCommands::presetsWithoutSelection() {
    QFETCH(LiveAnnotationTool, tool);
    QFETCH(LiveSizePreset, preset);
    QFETCH(double, canvasFontSize);
    QFETCH(std::optional<double>, pending);
    CommandsFixture f;
    LiveAnnotationCanvasView& c = *f.canvas;
    c.setTool(tool);
    c.setFontSize(canvasFontSize);
    // A dangling selection counts as none.
    Access::setSelectedID(c, QUuid::createUuid());
    f.repaintCount = 0;
    Access::applySize(c, preset);
    const auto& sizes = Access::pendingSizes(c);
    const auto entry = sizes.find(tool);
    QCOMPARE(entry != sizes.end() ? std::optional<double>(entry->second) : std::nullopt, pending);
    if (pending) {
        const AnnotationStyle next = c.currentStyle(tool);
        const bool type = tool == LiveAnnotationTool::text || tool == LiveAnnotationTool::step;
        QCOMPARE(type ? next.fontSize : next.lineWidth, *pending);
    }
    QVERIFY(!c.canUndo());
    QCOMPARE(f.repaintCount, 0);
    QCOMPARE(f.notices, 0);
}

void TestLiveCanvasCommands::nextStepLabel_data() {
    QTest::addColumn<QStringList>("badges");
    QTest::addColumn<QString>("next");
    QTest::newRow("none") << QStringList{} << QStringLiteral("1");
    QTest::newRow("largest plus one") << QStringList{"1", "5", "2"} << QStringLiteral("6");
    QTest::newRow("unreadable skipped") << QStringList{"3", "x1", "7"} << QStringLiteral("8");
    QTest::newRow("letters after digits") << QStringList{"2", "B"} << QStringLiteral("C");
    QTest::newRow("empty last counts as digits") << QStringList{"9", ""} << QStringLiteral("10");
    QTest::newRow("only empty") << QStringList{""} << QStringLiteral("1");
    QTest::newRow("letters") << QStringList{"A", "B"} << QStringLiteral("C");
    QTest::newRow("letters carry") << QStringList{"Z"} << QStringLiteral("AA");
    QTest::newRow("signed labels read") << QStringList{"+12", "-3", "4"} << QStringLiteral("13");
    QTest::newRow("spaced label skipped") << QStringList{" 20", "4"} << QStringLiteral("5");
    QTest::newRow("mixed last unchanged") << QStringList{"1", "x1"} << QStringLiteral("x1");
    QTest::newRow("too long to read") << QStringList{"99999999999999999999", "3"} << QStringLiteral("4");
}

void TestLiveCanvasCommands::nextStepLabel() {
    QFETCH(QStringList, badges);
    QFETCH(QString, next);
    CommandsFixture f;
    // Other elements between the badges do not count.
    f.add(textAt(QStringLiteral("12"), {10, 10}));
    for (const QString& label : badges) {
        f.add(badge(label));
        f.add(liveStroke({{10, 10}, {20, 20}}));
    }
    QCOMPARE(f.canvas->nextStepLabel(), next);
}

void TestLiveCanvasCommands::resizeScalesInkAndDropsHistory() {
    CommandsFixture f(QSize(1440, 900));
    LiveAnnotationCanvasView& c = *f.canvas;
    c.setElementLifetime(30);
    const AnnotationElement stroke = liveStroke({{100, 100}, {200, 300}}, RGBAColor::Palette::red, 4);
    const AnnotationElement label = textAt(QStringLiteral("Hi"), {720, 450}, 18);
    AnnotationElement box = liveRectangle({300, 200, -200, -100}); // unnormalized: (100, 100) 200 x 100
    box.style.lineWidth = 4;
    AnnotationElement arrow = liveElement(AnnotationKind::arrow(), Geometry::segment({0, 0}, {1440, 900}));
    arrow.style.curvature = 10;
    arrow.style.midPoints = QList<QPointF>{{5, 5}};
    AnnotationElement numbered = badge(QStringLiteral("1"), {360, 90});
    numbered.style.leaderTip = QPointF(720, 900);
    for (const AnnotationElement& e : {stroke, label, box, arrow, numbered}) {
        f.add(e);
        Access::stampBirthday(c, e.id);
    }
    Access::recordUndoStep(c, Access::snapshot(c));
    Access::setSelectedID(c, box.id);
    Access::startLaserStroke(c, {10, 10});
    Access::openTextField(c);
    // A run of nudges still open: its baseline is at the old size.
    c.nudgeSelection(1, 1);
    c.nudgeSelection(-1, -1);
    const auto birthdays = Access::birthdays(c);

    c.resizeTo(QSizeF(1920, 1080));
    const double s = 1.2;
    const double sx = 1920.0 / 1440;
    QCOMPARE(Access::document(c).pixelSize(), QSizeF(1920, 1080));
    QCOMPARE(Access::document(c).base.format(), QImage::Format_RGBA8888_Premultiplied);
    QCOMPARE(Access::document(c).scale, 1.0);
    QVERIFY(!Access::document(c).cropRect);
    const QList<AnnotationElement>& e = f.elements();
    QCOMPARE(e.size(), 5);
    QCOMPARE(e.at(0).id, stroke.id);
    QCOMPARE(e.at(0).geometry, Geometry::path({{100 * sx, 120}, {200 * sx, 360}}));
    QCOMPARE(e.at(0).style.lineWidth, 4 * s);
    QCOMPARE(e.at(1).style.fontSize, 18 * s);
    QCOMPARE(e.at(1).geometry, Geometry::point({960, 540}));
    QCOMPARE(e.at(2).geometry, Geometry::rect({100 * sx, 120, 200 * sx, 120}));
    QCOMPARE(e.at(3).geometry, Geometry::segment({0, 0}, {1920, 1080}));
    QCOMPARE(e.at(3).style.curvature, 10 * s);
    QCOMPARE(e.at(3).style.midPoints, (std::optional<QList<QPointF>>(QList<QPointF>{{5, 5}})));
    QCOMPARE(e.at(4).style.leaderTip, std::optional<QPointF>(QPointF(960, 1080)));
    QCOMPARE(e.at(4).style.curvature, 0.0);
    // Selection and birth times stay; the edit, the laser and the whole history go.
    QCOMPARE(Access::selectedID(c), std::optional<QUuid>(box.id));
    QCOMPARE(Access::birthdays(c), birthdays);
    QVERIFY(!c.isEditingText());
    QVERIFY(Access::laserStrokes(c).isEmpty());
    QVERIFY(!c.canUndo());
    QCOMPARE(Access::undoStack(c).limit(), LiveAnnotationCanvasView::undoLimit);
    QCOMPARE(f.notices, 0);
    // The open run is dropped with the history: nothing brings back the old size.
    f.clock.advance(1);
    QVERIFY(!c.canUndo());
    c.undo();
    QCOMPARE(f.elements().at(0).geometry, Geometry::path({{100 * sx, 120}, {200 * sx, 360}}));

    // Sides below one point become one.
    c.resizeTo(QSizeF(-5, 0.2));
    QCOMPARE(Access::document(c).pixelSize(), QSizeF(1, 1));
    QCOMPARE(f.elements().size(), 5);
}

void TestLiveCanvasCommands::resizeThatChangesNothing_data() {
    QTest::addColumn<QSizeF>("size");
    QTest::newRow("rounds to the same size") << QSizeF(1440.4, 899.6);
    QTest::newRow("not a number") << QSizeF(notANumber, 900);
    QTest::newRow("infinite") << QSizeF(1920, std::numeric_limits<double>::infinity());
}

void TestLiveCanvasCommands::resizeThatChangesNothing() {
    QFETCH(QSizeF, size);
    CommandsFixture f(QSize(1440, 900));
    LiveAnnotationCanvasView& c = *f.canvas;
    const AnnotationElement stroke = liveStroke({{100, 100}, {200, 300}});
    f.add(stroke);
    Access::recordUndoStep(c, Access::snapshot(c));
    f.repaintCount = 0;
    c.resizeTo(size);
    QCOMPARE(Access::document(c).pixelSize(), QSizeF(1440, 900));
    QCOMPARE(f.elements(), QList<AnnotationElement>{stroke});
    QVERIFY(c.canUndo());
    QCOMPARE(f.repaintCount, 0);
}

QTEST_MAIN(TestLiveCanvasCommands)
#include "tst_live_canvas_commands.moc"
