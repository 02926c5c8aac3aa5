// The live canvas's context menu: what a right press selects and how it describes the
// situation (counts, labels, leaders, the size preset of the clicked ink or the tool), the
// menu shown through the real press and closed by choosing an entry inside exec(), which
// entries the canvas carries out and which go to the host, a host that ends the canvas while
// its menu is open, and taking leaders off badges.
#include "LiveCanvasTestSupport.h"

#include "editor/live/LiveColorStripView.h"
#include "editor/live/LiveContextMenuHost.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWidgetAction>

Q_DECLARE_METATYPE(LiveAnnotationTool)

namespace {

using Access = LiveCanvasTestAccess;
using Action = LiveContextMenuAction;
using Case = LiveContextMenuAction::Case;

// A host that offers a fixed environment and notes what reaches it.
class FakeHost : public QObject, public LiveContextMenuHost {
public:
    FakeHost() {
        offered.tools = {LiveAnnotationTool::pen, LiveAnnotationTool::arrow, LiveAnnotationTool::text};
        offered.offersExit = true;
        offered.offersPassthrough = true;
    }
    std::optional<LiveContextMenuEnvironment> contextMenuEnvironment(LiveAnnotationCanvasView&) override {
        ++asked;
        return offers ? std::optional(offered) : std::nullopt;
    }
    void perform(const Action& action, LiveAnnotationCanvasView& canvas) override {
        performed.append(action);
        if (onPerform)
            onPerform(action, canvas);
    }
    void contextMenuDidClose(LiveAnnotationCanvasView&) override { ++closed; }

    LiveContextMenuEnvironment offered;
    bool offers = true;
    int asked = 0;
    int closed = 0;
    QList<Action> performed;
    std::function<void(const Action&, LiveAnnotationCanvasView&)> onPerform;
};

// A canvas with drawing on and a host, counting its notices.
struct MenuFixture : LiveCanvasFixture {
    MenuFixture() {
        canvas->setDrawingEnabled(true);
        canvas->setContextMenuHost(host.get(), host.get());
        canvas->onDocumentChange = [this] { ++notices; };
    }
    void select(const QUuid& primary, QSet<QUuid> co = {}) {
        Access::setSelectedID(*canvas, primary);
        Access::setCoSelectedIDs(*canvas, co);
    }
    LiveContextMenuContext contextAt(QPointF imagePoint) {
        return canvas->contextMenuContext(canvas->viewPointFromImage(imagePoint), host->offered);
    }

    std::unique_ptr<FakeHost> host = std::make_unique<FakeHost>();
    int notices = 0;
};

// An element of the kind that a press at (100, 100) hits, at the width or type size.
AnnotationElement hitAt100(const QString& kind, double size) {
    AnnotationStyle style = AnnotationStyle::defaultStyle();
    style.lineWidth = size;
    style.fontSize = size;
    const Geometry across = Geometry::segment({80, 100}, {120, 100});
    if (kind == u"text")
        return liveElement(AnnotationKind::text(QStringLiteral("Hello")), Geometry::point({100, 100}), style);
    if (kind == u"badge")
        return liveElement(AnnotationKind::stepBadge(QStringLiteral("1")), Geometry::point({100, 100}),
                           style);
    if (kind == u"arrow")
        return liveElement(AnnotationKind::arrow(), across, style);
    if (kind == u"line")
        return liveElement(AnnotationKind::line(), across, style);
    if (kind == u"rectangle")
        return liveElement(AnnotationKind::rectangle(), Geometry::rect({100, 80, 40, 40}), style);
    if (kind == u"freehand")
        return liveElement(AnnotationKind::freehand(), Geometry::path({{80, 100}, {120, 100}}), style);
    if (kind == u"highlighter")
        return liveElement(AnnotationKind::highlighter(), Geometry::path({{80, 100}, {120, 100}}), style);
    return liveElement(AnnotationKind::mosaic(), Geometry::rect({90, 90, 20, 20}), style);
}

AnnotationElement badgeWithLeader(QPointF at, std::optional<QPointF> tip) {
    AnnotationElement badge =
        liveElement(AnnotationKind::stepBadge(QStringLiteral("1")), Geometry::point(at));
    badge.style.leaderTip = tip;
    if (tip) {
        badge.style.curvature = 12;
        badge.style.leaderWidth = 5;
    }
    return badge;
}

// Every action entry of the menu and its submenus.
QList<QAction*> actionsOf(const QMenu& menu) {
    QList<QAction*> found;
    for (QAction* action : menu.actions()) {
        if (action->menu())
            found += actionsOf(*action->menu());
        else if (!action->isSeparator() && !qobject_cast<QWidgetAction*>(action))
            found << action;
    }
    return found;
}

LiveColorStripView* stripOf(const QMenu& menu) {
    for (QAction* action : menu.actions())
        if (auto* widgetAction = qobject_cast<QWidgetAction*>(action))
            if (auto* strip = qobject_cast<LiveColorStripView*>(widgetAction->defaultWidget()))
                return strip;
    return nullptr;
}

// What happened while the menu of one right press was open.
struct MenuVisit {
    bool opened = false;
    // The actions of the menu's entries, in order.
    QList<Action> entries;
    bool chosen = false;
    bool trackingWhileOpen = false;
};

// Presses the right button at the widget point; while the menu is open, `during` may choose
// an entry, and whatever is still open closes, so that the press returns.
MenuVisit rightPress(LiveAnnotationCanvasView& canvas, QPointF at,
                     const std::function<bool(QMenu&, LiveContextMenuPresenter&)>& during = {}) {
    MenuVisit visit;
    const QPointer<LiveAnnotationCanvasView> guard(&canvas);
    QTimer::singleShot(0, [&visit, guard, during] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        LiveContextMenuPresenter* presenter = guard ? Access::contextMenuPresenter(*guard) : nullptr;
        if (!menu || !presenter)
            return;
        visit.opened = true;
        visit.trackingWhileOpen = LiveContextMenuPresenter::isMenuTracking();
        for (const QAction* action : actionsOf(*menu))
            if (const auto found = presenter->actions().constFind(action->data().toInt());
                found != presenter->actions().cend())
                visit.entries << *found;
        const QPointer<QMenu> open(menu);
        if (during)
            visit.chosen = during(*menu, *presenter);
        if (open)
            open->hide();
    });
    QMouseEvent event(QEvent::MouseButtonPress, at, canvas.mapToGlobal(at), Qt::RightButton, Qt::RightButton,
                      {});
    QCoreApplication::sendEvent(&canvas, &event);
    // No menu: the timer has not fired yet and must not find a later one.
    QCoreApplication::processEvents();
    return visit;
}

// Chooses the entry asking for the action.
std::function<bool(QMenu&, LiveContextMenuPresenter&)> choosing(const Action& wanted) {
    return [wanted](QMenu& menu, LiveContextMenuPresenter& presenter) {
        for (QAction* action : actionsOf(menu))
            if (const auto found = presenter.actions().constFind(action->data().toInt());
                found != presenter.actions().cend() && *found == wanted && action->isEnabled()) {
                action->trigger();
                return true;
            }
        return false;
    };
}

} // namespace

class TestLiveCanvasContextMenu : public QObject {
    Q_OBJECT

private slots:
    void rightClickSelection() {
        MenuFixture f;
        const AnnotationElement a = liveRectangle({10, 10, 40, 40});
        const AnnotationElement b = liveRectangle({200, 10, 40, 40});
        const AnnotationElement text = hitAt100(QStringLiteral("text"), 18);
        f.add(a);
        f.add(b);
        f.add(text);

        // The empty canvas with two selected: the selection goes, the canvas menu shows.
        f.select(a.id, {b.id});
        LiveContextMenuContext context = f.contextAt({300, 250});
        QCOMPARE(context.target, LiveContextMenuContext::Target::canvas());
        QVERIFY(!f.canvas->hasSelection());
        QVERIFY(context.hasInk);

        // An unselected element while another is selected: it alone is selected.
        f.select(a.id);
        context = f.contextAt({100, 100});
        QCOMPARE(f.canvas->allSelectedIDs(), QList<QUuid>{text.id});
        QCOMPARE(context.target, LiveContextMenuContext::Target::elements({1, true, false, true}));

        // One of three selected: all stay; a label is editable only alone.
        f.select(a.id, {b.id, text.id});
        context = f.contextAt({100, 100});
        QCOMPARE(f.canvas->allSelectedIDs().size(), 3);
        QCOMPARE(Access::selectedID(*f.canvas), std::optional(a.id));
        QCOMPARE(context.target, LiveContextMenuContext::Target::elements({3, false, false, true}));

        // Leaders count on any selected badge; ink no preset fits has no sizeable stroke.
        const AnnotationElement leader = badgeWithLeader({300, 200}, QPointF(350, 250));
        const AnnotationElement mosaic = hitAt100(QStringLiteral("mosaic"), 4);
        f.elements() = {leader, mosaic};
        f.select(leader.id);
        context = f.contextAt({300, 200});
        QCOMPARE(context.target, LiveContextMenuContext::Target::elements({1, true, true, true}));
        context = f.contextAt({95, 95});
        QCOMPARE(context.target, LiveContextMenuContext::Target::elements({1, false, false, false}));
        QCOMPARE(context.sizePreset, std::nullopt);

        // The rest of the situation is the canvas's.
        f.canvas->setTool(LiveAnnotationTool::arrow);
        Access::currentColor(*f.canvas) = RGBAColor::Palette::blue;
        Access::recordUndoStep(*f.canvas, Access::snapshot(*f.canvas));
        context = f.contextAt({5, 290});
        QCOMPARE(context.tool, LiveAnnotationTool::arrow);
        QCOMPARE(context.color, RGBAColor::Palette::blue);
        QVERIFY(context.canUndo);
        QVERIFY(!context.canRedo);
        QCOMPARE(context.environment, f.host->offered);
    }

    // The preset of the clicked element's size against its tool's base, or of the tool's
    // pending size on the empty canvas; -1: none.
    void sizePresets_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<double>("size");
        QTest::addColumn<LiveAnnotationTool>("tool");
        QTest::addColumn<double>("pending");
        QTest::addColumn<double>("canvasFont");
        QTest::addColumn<int>("preset");
        const auto pen = LiveAnnotationTool::pen;
        const int none = -1, thin = 0, regular = 1, bold = 2, heavy = 3;
        QTest::newRow("text 36 on 18") << "text" << 36.0 << pen << 0.0 << 18.0 << bold;
        QTest::newRow("text 30 on 18") << "text" << 30.0 << pen << 0.0 << 18.0 << none;
        QTest::newRow("badge 28 on 28") << "badge" << 28.0 << pen << 0.0 << 28.0 << regular;
        QTest::newRow("arrow 3") << "arrow" << 3.0 << pen << 0.0 << 18.0 << thin;
        QTest::newRow("highlighter 24") << "highlighter" << 24.0 << pen << 0.0 << 18.0 << heavy;
        QTest::newRow("line 4") << "line" << 4.0 << pen << 0.0 << 18.0 << regular;
        QTest::newRow("rectangle 12") << "rectangle" << 12.0 << pen << 0.0 << 18.0 << heavy;
        QTest::newRow("freehand 8") << "freehand" << 8.0 << pen << 0.0 << 18.0 << bold;
        QTest::newRow("mosaic") << "mosaic" << 4.0 << pen << 0.0 << 18.0 << none;
        // The empty canvas.
        QTest::newRow("laser") << "" << 0.0 << LiveAnnotationTool::laser << 0.0 << 18.0 << none;
        QTest::newRow("eraser") << "" << 0.0 << LiveAnnotationTool::eraser << 0.0 << 18.0 << none;
        QTest::newRow("pen, nothing chosen") << "" << 0.0 << pen << 0.0 << 18.0 << regular;
        QTest::newRow("pen, 8 chosen") << "" << 0.0 << pen << 8.0 << 18.0 << bold;
        QTest::newRow("text, 9 chosen on 18") << "" << 0.0 << LiveAnnotationTool::text << 9.0 << 18.0 << thin;
        QTest::newRow("step on 28") << "" << 0.0 << LiveAnnotationTool::step << 0.0 << 28.0 << regular;
        QTest::newRow("highlighter, 10 chosen")
            << "" << 0.0 << LiveAnnotationTool::highlighter << 10.0 << 18.0 << none;
    }
    void sizePresets() {
        QFETCH(QString, kind);
        QFETCH(double, size);
        QFETCH(LiveAnnotationTool, tool);
        QFETCH(double, pending);
        QFETCH(double, canvasFont);
        QFETCH(int, preset);
        MenuFixture f;
        f.canvas->setTool(tool);
        f.canvas->setFontSize(canvasFont);
        if (pending > 0)
            Access::pendingSizes(*f.canvas)[tool] = pending;
        if (!kind.isEmpty())
            f.add(hitAt100(kind, size));

        const LiveContextMenuContext context = f.contextAt({100, 100});
        QCOMPARE(context.target.kind(), kind.isEmpty() ? LiveContextMenuContext::Target::Case::canvas
                                                       : LiveContextMenuContext::Target::Case::elements);
        QCOMPARE(context.sizePreset,
                 preset < 0 ? std::nullopt : std::optional(LiveSizePresets::allCases().at(preset)));
    }

    // The real press: the element menu of what was hit, an entry chosen inside exec(), and
    // the host told once the menu has closed.
    void rightPressShowsTheMenu() {
        MenuFixture f;
        const AnnotationElement rect = hitAt100(QStringLiteral("rectangle"), 4);
        f.add(rect);

        const MenuVisit visit = rightPress(*f.canvas, {100, 100}, choosing(Action::of(Case::duplicate)));
        QVERIFY(visit.opened);
        QVERIFY(visit.trackingWhileOpen);
        QVERIFY(visit.chosen);
        QVERIFY(visit.entries.contains(Action::of(Case::deleteSelection)));
        QCOMPARE(f.host->asked, 1);
        QCOMPARE(f.host->closed, 1);
        QVERIFY(f.host->performed.isEmpty());
        QVERIFY(!LiveContextMenuPresenter::isMenuTracking());
        QCOMPARE(Access::contextMenuPresenter(*f.canvas), nullptr);
        // Duplicated from the menu: one undo step and a notice.
        QCOMPARE(f.elements().size(), 2);
        QCOMPARE(f.undoSteps(), 1);
        QCOMPARE(f.notices, 1);
        QCOMPARE(f.canvas->allSelectedIDs(), QList<QUuid>{f.elements().last().id});

        // On the empty canvas: the canvas menu, nothing chosen, the host still told.
        const MenuVisit empty = rightPress(*f.canvas, {300, 250});
        QVERIFY(empty.opened);
        QVERIFY(!f.canvas->hasSelection());
        QVERIFY(empty.entries.contains(Action::of(Case::clearScreen)));
        QVERIFY(!empty.entries.contains(Action::of(Case::deleteSelection)));
        QCOMPARE(f.host->closed, 2);
        QCOMPARE(f.elements().size(), 2);

        // A colour from the strip goes to the host; the canvas changes nothing itself.
        f.select(rect.id);
        const MenuVisit colour =
            rightPress(*f.canvas, {100, 100}, [](QMenu& menu, LiveContextMenuPresenter&) {
                LiveColorStripView* strip = stripOf(menu);
                if (!strip || !strip->onPick)
                    return false;
                strip->onPick(RGBAColor::Palette::yellow);
                return true;
            });
        QVERIFY(colour.chosen);
        QCOMPARE(f.host->performed, QList<Action>{Action::color(RGBAColor::Palette::yellow)});
        QCOMPARE(f.canvas->currentColor(), RGBAColor::Palette::red);
        QCOMPARE(f.canvas->element(rect.id)->style.strokeColor, rect.style.strokeColor);
    }

    // A right press while a stroke is drawn: the menu takes the pointer and with it the
    // stroke's release, so the stroke ends first, as one undo step.
    void rightPressDuringAStroke() {
        MenuFixture f;
        LivePointer pointer(*f.canvas);
        pointer.press({50, 50});
        pointer.drag({80, 60});
        pointer.drag({120, 90});
        QString modeInMenu;
        const MenuVisit visit = rightPress(*f.canvas, {120, 90}, [&](QMenu&, LiveContextMenuPresenter&) {
            modeInMenu = Access::dragMode(*f.canvas);
            return false;
        });
        QVERIFY(visit.opened);
        QCOMPARE(modeInMenu, QStringLiteral("none"));
        QCOMPARE(f.elements().size(), 1);
        QCOMPARE(f.undoSteps(), 1);
        // The release the menu swallowed, had it come, changes nothing.
        pointer.release({120, 90});
        QCOMPARE(f.elements().size(), 1);
        QCOMPARE(f.undoSteps(), 1);
    }

    // Text being typed is committed before the menu shows; "Edit" reopens a text or a
    // badge label for typing.
    void textEditingAroundTheMenu() {
        MenuFixture f;
        f.canvas->setTool(LiveAnnotationTool::text);
        f.canvas->show();
        f.canvas->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.canvas.get()));
        LivePointer pointer(*f.canvas);
        pointer.click({100, 100});
        InlineEditorField* field = Access::textField(*f.canvas).data();
        QVERIFY(field);
        QTest::keyClicks(field, QStringLiteral("Hi"));

        bool editingInMenu = true;
        const MenuVisit visit = rightPress(*f.canvas, {300, 250}, [&](QMenu&, LiveContextMenuPresenter&) {
            editingInMenu = f.canvas->isEditingText();
            return false;
        });
        QVERIFY(visit.opened);
        QVERIFY(!editingInMenu);
        QCOMPARE(f.elements().size(), 1);
        QCOMPARE(*f.elements().first().kind.textPayload(), QStringLiteral("Hi"));

        const QUuid text = f.elements().first().id;
        f.select(text);
        f.canvas->perform(Action::of(Case::editLabel));
        QVERIFY(f.canvas->isEditingText());
        QCOMPARE(Access::editingElementID(*f.canvas), std::optional(text));
        QVERIFY(!Access::editingBadgeRadius(*f.canvas));
        f.canvas->cancelTextEditing();

        const AnnotationElement badge = badgeWithLeader({250, 200}, std::nullopt);
        f.add(badge);
        f.select(badge.id);
        f.canvas->perform(Action::of(Case::editLabel));
        QCOMPARE(Access::editingElementID(*f.canvas), std::optional(badge.id));
        QVERIFY(Access::editingBadgeRadius(*f.canvas));
        f.canvas->cancelTextEditing();
    }

    void noMenu_data() {
        QTest::addColumn<QString>("why");
        QTest::newRow("drawing off") << "drawing off";
        QTest::newRow("no host") << "no host";
        QTest::newRow("host gone") << "host gone";
        QTest::newRow("nothing offered") << "nothing offered";
    }
    void noMenu() {
        QFETCH(QString, why);
        MenuFixture f;
        const AnnotationElement rect = hitAt100(QStringLiteral("rectangle"), 4);
        f.add(rect);
        FakeHost* host = f.host.get();
        if (why == u"drawing off")
            f.canvas->setDrawingEnabled(false);
        else if (why == u"no host")
            f.canvas->setContextMenuHost(nullptr, nullptr);
        else if (why == u"host gone")
            f.host.reset();
        else
            host->offers = false;

        const MenuVisit visit = rightPress(*f.canvas, {100, 100});
        QVERIFY(!visit.opened);
        QVERIFY(!f.canvas->hasSelection());
        QCOMPARE(Access::contextMenuPresenter(*f.canvas), nullptr);
        if (f.host) {
            QCOMPARE(f.host->asked, why == u"nothing offered" ? 1 : 0);
            QCOMPARE(f.host->closed, 0);
        }
    }

    // The exit entry: the host ends the canvas (later, as hosts do) while the menu is open.
    void hostEndsTheCanvasDuringTheMenu() {
        MenuFixture f;
        LiveAnnotationCanvasView* canvas = f.canvas.release();
        const QPointer<LiveAnnotationCanvasView> alive(canvas);
        bool goneWhileOpen = false;
        f.host->onPerform = [](const Action& action, LiveAnnotationCanvasView& target) {
            if (action.kind() == Case::exitPresentation)
                target.deleteLater();
        };
        const MenuVisit visit =
            rightPress(*canvas, {300, 250}, [&](QMenu& menu, LiveContextMenuPresenter& presenter) {
                const bool chosen = choosing(Action::of(Case::exitPresentation))(menu, presenter);
                // The deletion runs while the menu is still open.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                goneWhileOpen = alive.isNull();
                return chosen;
            });
        QVERIFY(visit.chosen);
        QVERIFY(goneWhileOpen);
        QCOMPARE(f.host->performed, QList<Action>{Action::of(Case::exitPresentation)});
        QCOMPARE(f.host->closed, 0);
        QVERIFY(!LiveContextMenuPresenter::isMenuTracking());
    }

    // Host entries go to the host unchanged with the canvas; without a host they are dropped.
    void hostActions() {
        const QList<Action> forHost{Action::color(RGBAColor::Palette::green),
                                    Action::tool(LiveAnnotationTool::laser),
                                    Action::backdrop(LiveAnnotationBackdrop::whiteboard),
                                    Action::effect(3),
                                    Action::snapshot(true),
                                    Action::of(Case::toggleMagnifier),
                                    Action::of(Case::passthrough),
                                    Action::of(Case::exitPresentation),
                                    Action::of(Case::resetToolbarPosition),
                                    Action::of(Case::toggleScope)};
        MenuFixture f;
        const AnnotationElement rect = hitAt100(QStringLiteral("rectangle"), 4);
        f.add(rect);
        f.select(rect.id);
        LiveAnnotationCanvasView* seen = nullptr;
        f.host->onPerform = [&](const Action&, LiveAnnotationCanvasView& canvas) { seen = &canvas; };
        const AnnotationSnapshot before = Access::snapshot(*f.canvas);
        for (const Action& action : forHost)
            f.canvas->perform(action);
        QCOMPARE(f.host->performed, forHost);
        QCOMPARE(seen, f.canvas.get());
        QCOMPARE(Access::snapshot(*f.canvas), before);
        QCOMPARE(f.canvas->currentColor(), RGBAColor::Palette::red);
        QCOMPARE(f.canvas->tool(), LiveAnnotationTool::pen);

        f.host.reset();
        for (const Action& action : forHost)
            f.canvas->perform(action);
        QCOMPARE(Access::snapshot(*f.canvas), before);
    }

    void canvasActions() {
        MenuFixture f;
        const AnnotationElement a = liveRectangle({10, 10, 40, 40});
        const AnnotationElement b = liveStroke({{100, 100}, {150, 120}}, RGBAColor::Palette::red, 4);
        f.add(a);
        f.add(b);

        f.select(a.id);
        f.canvas->perform(Action::of(Case::bringToFront));
        QCOMPARE(f.elements().last().id, a.id);
        f.canvas->perform(Action::of(Case::sendToBack));
        QCOMPARE(f.elements().first().id, a.id);
        f.canvas->perform(Action::size(LiveSizePreset::heavy));
        QCOMPARE(f.canvas->element(a.id)->style.lineWidth, 12.0);
        f.canvas->perform(Action::of(Case::undo));
        QCOMPARE(f.canvas->element(a.id)->style.lineWidth, a.style.lineWidth);
        f.canvas->perform(Action::of(Case::redo));
        QCOMPARE(f.canvas->element(a.id)->style.lineWidth, 12.0);
        f.canvas->perform(Action::of(Case::deselect));
        QVERIFY(!f.canvas->hasSelection());
        // Editing a label of a rectangle, or without a selection, does nothing.
        f.canvas->perform(Action::of(Case::editLabel));
        f.select(a.id);
        f.canvas->perform(Action::of(Case::editLabel));
        QVERIFY(!f.canvas->isEditingText());

        // Duplicate from the menu notifies; called directly it does not.
        int notices = f.notices;
        f.canvas->perform(Action::of(Case::duplicate));
        QCOMPARE(f.notices, notices + 1);
        QCOMPARE(f.elements().size(), 3);
        notices = f.notices;
        f.canvas->duplicateSelection();
        QCOMPARE(f.notices, notices);
        QCOMPARE(f.elements().size(), 4);

        f.canvas->perform(Action::of(Case::deleteSelection));
        QCOMPARE(f.elements().size(), 3);
        const int depth = f.undoSteps();
        f.canvas->perform(Action::of(Case::clearScreen));
        QVERIFY(f.elements().isEmpty());
        QCOMPARE(f.undoSteps(), depth + 1);
        QVERIFY(f.host->performed.isEmpty());
    }

    // Nudges still within their run, then an entry: the run is one step, the entry the next.
    void entryAfterANudgeRun() {
        MenuFixture f;
        const AnnotationElement rect = liveRectangle({10, 10, 40, 40});
        f.add(rect);
        f.select(rect.id);
        f.canvas->nudgeSelection(5, 0);
        f.canvas->nudgeSelection(5, 0);
        f.canvas->perform(Action::of(Case::deleteSelection));
        QVERIFY(f.elements().isEmpty());
        QCOMPARE(f.undoSteps(), 2);

        f.canvas->perform(Action::of(Case::undo));
        QCOMPARE(*f.canvas->element(rect.id)->geometry.asRect(), QRectF(20, 10, 40, 40));
        f.canvas->perform(Action::of(Case::undo));
        QCOMPARE(*f.canvas->element(rect.id)->geometry.asRect(), QRectF(10, 10, 40, 40));
        // The run's timer, had it been left, adds nothing later.
        f.clock.advance(1);
        QCOMPARE(f.undoSteps(), 0);
    }

    void removeLeader() {
        MenuFixture f;
        const AnnotationElement with = badgeWithLeader({50, 50}, QPointF(120, 80));
        const AnnotationElement without = badgeWithLeader({200, 50}, std::nullopt);
        const AnnotationElement elsewhere = badgeWithLeader({300, 200}, QPointF(350, 250));
        f.add(with);
        f.add(without);
        f.add(elsewhere);

        // No leader in the selection: nothing, not even an undo step.
        f.select(without.id);
        f.canvas->perform(Action::of(Case::removeLeader));
        QCOMPARE(f.undoSteps(), 0);
        QCOMPARE(f.notices, 0);

        f.select(without.id, {with.id});
        f.canvas->perform(Action::of(Case::removeLeader));
        QCOMPARE(f.undoSteps(), 1);
        QCOMPARE(f.notices, 1);
        const AnnotationStyle style = f.canvas->element(with.id)->style;
        QCOMPARE(style.leaderTip, std::nullopt);
        QCOMPARE(style.curvature, 0.0);
        QCOMPARE(style.leaderWidth, std::nullopt);
        QCOMPARE(*f.canvas->element(with.id)->geometry.asPoint(), QPointF(50, 50));
        // Unselected badges keep theirs.
        QCOMPARE(f.canvas->element(elsewhere.id)->style, elsewhere.style);

        f.canvas->perform(Action::of(Case::undo));
        QCOMPARE(f.canvas->element(with.id)->style, with.style);
    }
};

QTEST_MAIN(TestLiveCanvasContextMenu)
#include "tst_live_canvas_context_menu.moc"
