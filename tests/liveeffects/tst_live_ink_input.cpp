// The live ink input over a fake host with two real canvases, fake desktop keys and clicks and
// a manual clock; every case runs with the settings of both hosts (drawing over a recording,
// presentation mode): hold to draw and the tap, echoed modifier events, the key table, the
// editing keys, shapes following Shift, the monitors, and taking the pointer.
#include "editor/LiveCanvasTestSupport.h"
#include "liveeffects/LiveInkInput.h"
#include "platform/PointerEvent.h"
#include "platform/VirtualKeys.h"
#include "platform/fake/FakeClipboard.h"
#include "platform/fake/FakeGlobalKeyboardEvents.h"
#include "platform/fake/FakeGlobalPointerEvents.h"
#include "platform/fake/FakePanelWindows.h"
#include "platform/fake/FakeWindowFocusGrab.h"
#include "shared/ui/FocusableOverlayPanel.h"
#include "support/DeferredDeletes.h"

#include <QTest>

using Tool = LiveAnnotationTool;
using namespace VirtualKeys;
Q_DECLARE_METATYPE(QList<ModifierFlags>)

namespace {

constexpr ModifierFlags alt = ModifierFlags::option();
constexpr ModifierFlags ctrl = ModifierFlags::command();
constexpr ModifierFlags shift = ModifierFlags::shift();
constexpr ModifierFlags caps = ModifierFlags::capsLock();
constexpr ModifierFlags none;

const QStringList hosts{QStringLiteral("recording"), QStringLiteral("presenting")};

LiveInkInput::Settings settingsOf(const QString& host) {
    return host == hosts.first() ? LiveInkInput::Settings::overRecording()
                                 : LiveInkInput::Settings::presenting();
}

// Keeps the drawing state and two canvases (the keys act on the first), and records what the
// input asked of it. Its own keys are "1" and Ctrl+S.
class FakeInkHost final : public LiveInkInput::Host {
public:
    explicit FakeInkHost(Scheduler& clock) {
        for (int i = 0; i < 2; ++i)
            views_.push_back(std::make_unique<LiveAnnotationCanvasView>(QRectF(0, 0, 400, 300), clock));
    }

    bool isLive() const override { return live; }
    LiveDrawing drawing() const override { return now; }
    void setDrawing(LiveDrawing drawing) override {
        now = drawing;
        for (const auto& view : views_)
            view->setDrawingEnabled(drawing != LiveDrawing::off);
    }
    std::optional<ModifierFlags> drawKey() const override { return modifier; }
    bool acceptsHold() const override { return acceptsHolding; }
    QList<LiveAnnotationCanvasView*> canvases() const override {
        QList<LiveAnnotationCanvasView*> all;
        for (const auto& view : views_)
            all.append(view.get());
        return all;
    }
    LiveAnnotationCanvasView* keyCanvas() const override { return views_.front().get(); }
    void cycleColor(bool backward) override { cycles.append(backward); }
    void chooseTool(Tool tool) override {
        for (const auto& view : views_)
            view->setTool(tool);
    }
    void inkDidChange() override { ++inkChanges; }
    bool handleHostKey(const KeyboardEvent& event) override {
        hostKeys.append(event.charactersIgnoringModifiers);
        const ModifierFlags flags = event.modifierFlags.deviceIndependent();
        return (flags.isEmpty() && event.charactersIgnoringModifiers == u"1") ||
               (flags == ctrl && event.charactersIgnoringModifiers == u"s");
    }
    bool ownsKeyEvent() const override { return ownsKeys; }

    LiveAnnotationCanvasView& canvas(int index) { return *views_.at(index); }

    bool live = true;
    LiveDrawing now = LiveDrawing::off;
    std::optional<ModifierFlags> modifier = alt;
    bool acceptsHolding = true;
    bool ownsKeys = true;
    QList<bool> cycles;
    int inkChanges = 0;
    QStringList hostKeys;

private:
    std::vector<std::unique_ptr<LiveAnnotationCanvasView>> views_;
};

struct InkInputFixture {
    ManualScheduler clock;
    FakeGlobalKeyboardEvents keys;
    FakeGlobalPointerEvents pointers;
    FakeClipboard clipboard;
    FakeInkHost host{clock};
    LiveInkInput input;
    double keyTime = 500;

    explicit InkInputFixture(const QString& hostName, LiveDrawing start = LiveDrawing::off)
        : input(host, {keys, clipboard, &pointers}, settingsOf(hostName)) {
        input.startMonitors();
        host.setDrawing(start);
    }

    // The desktop's modifier state after a change, at a time on the event clock.
    void flags(ModifierFlags held, double at) {
        KeyboardEvent event;
        event.type = KeyboardEvent::Type::flagsChanged;
        event.modifierFlags = held;
        event.timestamp = at;
        keys.send(event);
    }
    bool key(quint32 code, ModifierFlags held = {}, const QString& chars = {}) {
        KeyboardEvent event;
        event.keyCode = code;
        event.modifierFlags = held;
        event.charactersIgnoringModifiers = chars;
        event.timestamp = (keyTime += 0.01);
        return input.handleKeyDown(event);
    }
    void click() {
        PointerEvent event;
        event.type = PointerEvent::Type::leftMouseDown;
        pointers.sendGlobal(event);
    }
    QList<AnnotationElement>& ink(int canvas = 0) {
        return LiveCanvasTestAccess::elements(host.canvas(canvas));
    }
    QRectF rectOf(int index) { return *ink().at(index).geometry.asRect(); }
};

// One row for each host, named after it.
template <typename... Columns>
void rowForEach(const char* name, const QList<std::tuple<Columns...>>& perHost) {
    for (qsizetype i = 0; i < hosts.size(); ++i) {
        QTestData& row =
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(name), hosts.at(i))));
        row << hosts.at(i);
        std::apply([&row](const auto&... value) { ((row << value), ...); }, perHost.at(i));
    }
}

void hostColumnOnly() {
    QTest::addColumn<QString>("host");
    for (const QString& host : hosts)
        QTest::newRow(qPrintable(host)) << host;
}

} // namespace

class TestLiveInkInput : public QObject {
    Q_OBJECT
private slots:
    // Modifier changes a gap apart, with a click or a key after the first; the drawing after.
    void hold_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<LiveDrawing>("start");
        QTest::addColumn<QList<ModifierFlags>>("changes");
        QTest::addColumn<double>("gap");
        QTest::addColumn<QString>("between");
        QTest::addColumn<LiveDrawing>("expected");
        using Row = std::tuple<LiveDrawing, QList<ModifierFlags>, double, QString, LiveDrawing>;
        const auto both = [](const char* name, LiveDrawing start, QList<ModifierFlags> changes, double gap,
                             QString between, LiveDrawing recording, LiveDrawing presenting) {
            rowForEach(name, QList<Row>{{start, changes, gap, between, recording},
                                        {start, changes, gap, between, presenting}});
        };
        const LiveDrawing off = LiveDrawing::off, held = LiveDrawing::held, latched = LiveDrawing::latched;
        both("modifier alone", off, {alt}, 0.5, "", held, held);
        both("Caps Lock on", off, {caps | alt}, 0.5, "", off, off);
        both("another modifier first", off, {ctrl, ctrl | alt}, 0.5, "", off, off);
        both("the other modifier let go", off, {ctrl, ctrl | alt, alt}, 0.5, "", held, held);
        both("Shift joins", off, {alt, alt | shift}, 0.5, "", held, held);
        both("released with Shift down", off, {alt, alt | shift, shift}, 0.5, "", off, off);
        both("held, released", off, {alt, none}, 0.5, "", off, off);
        both("held 0.3 s while latched", latched, {alt, none}, 0.3, "", latched, latched);
        // The tap is presentation's alone.
        both("tapped", off, {alt, none}, 0.1, "", off, latched);
        both("tapped while latched", latched, {alt, none}, 0.1, "", latched, off);
        both("a click spoils the tap", off, {alt, none}, 0.1, "click", off, off);
        both("a click spoils the tap, latched", latched, {alt, none}, 0.1, "click", latched, latched);
        both("a key spoils the tap", off, {alt, none}, 0.1, "key", off, off);
        both("a key spoils the tap, latched", latched, {alt, none}, 0.1, "key", latched, latched);
        both("Caps Lock keeps the tap out", latched, {caps | alt, caps}, 0.1, "", latched, latched);
    }
    void hold() {
        QFETCH(QString, host);
        QFETCH(LiveDrawing, start);
        QFETCH(QList<ModifierFlags>, changes);
        QFETCH(double, gap);
        QFETCH(QString, between);
        QFETCH(LiveDrawing, expected);
        InkInputFixture f(host, start);
        double at = 10;
        for (qsizetype i = 0; i < changes.size(); ++i) {
            f.flags(changes.at(i), at);
            if (i == 0 && between == u"click")
                f.click();
            else if (i == 0 && between == u"key")
                f.key(11, changes.at(i), QStringLiteral("b"));
            at += gap;
        }
        QCOMPARE(f.host.now, expected);
        QCOMPARE(f.input.isInteractive(), expected != LiveDrawing::off);
        // The tap's watch took its click monitors away.
        if (!changes.last().contains(alt))
            QCOMPARE(f.pointers.globalMonitorCount(), 0u);
    }

    // A press of the modifier, then a second event with the same time stamp: an echo of the
    // press counts once; a release within the stamp counts only where what is held tells
    // changes apart (synthetic input), and is then a tap.
    void echoes_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<ModifierFlags>("second");
        QTest::addColumn<LiveDrawing>("expected");
        QTest::addColumn<LiveDrawing>("afterRelease");
        using Row = std::tuple<ModifierFlags, LiveDrawing, LiveDrawing>;
        rowForEach("echo of the press", QList<Row>{{alt, LiveDrawing::held, LiveDrawing::off},
                                                   {alt, LiveDrawing::held, LiveDrawing::off}});
        // A release within the press's millisecond still ends holding (presentation: a tap).
        rowForEach("release within the stamp",
                   QList<Row>{{none, LiveDrawing::off, LiveDrawing::off},
                              {none, LiveDrawing::latched, LiveDrawing::latched}});
    }
    void echoes() {
        QFETCH(QString, host);
        QFETCH(ModifierFlags, second);
        QFETCH(LiveDrawing, expected);
        QFETCH(LiveDrawing, afterRelease);
        InkInputFixture f(host);
        f.flags(alt, 5);
        f.flags(second, 5);
        QCOMPARE(f.host.now, expected);
        // Either way a later change counts.
        f.flags(none, 6);
        QCOMPARE(f.host.now, afterRelease);
    }

    // What holds drawing back: a suspended host, no draw modifier, a host not up; a menu that
    // closed brings the modifier's state up to date.
    void holdBlockedAndResynchronized_data() { hostColumnOnly(); }
    void holdBlockedAndResynchronized() {
        QFETCH(QString, host);
        InkInputFixture f(host);
        f.host.acceptsHolding = false;
        f.flags(alt, 1);
        QCOMPARE(f.host.now, LiveDrawing::off);
        QVERIFY(!f.input.isDrawKeyHeld());
        f.host.acceptsHolding = true;
        f.host.modifier.reset();
        f.flags(none, 2);
        f.flags(alt, 3);
        f.flags(none, 3.1);
        QCOMPARE(f.host.now, LiveDrawing::off);
        f.host.modifier = alt;
        f.host.live = false;
        f.flags(alt, 4);
        QCOMPARE(f.host.now, LiveDrawing::off);
        QVERIFY(!f.key(tabKey));
        f.host.live = true;
        // Pressed while a menu was open: it counts once the menu is gone, and so does its release.
        f.keys.heldNow = alt;
        f.input.resynchronizeHold();
        QCOMPARE(f.host.now, LiveDrawing::held);
        f.keys.heldNow = none;
        f.input.resynchronizeHold();
        QCOMPARE(f.host.now, LiveDrawing::off);
    }

    void keyTable_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<LiveDrawing>("start");
        QTest::addColumn<quint32>("code");
        QTest::addColumn<ModifierFlags>("held");
        QTest::addColumn<QString>("chars");
        QTest::addColumn<bool>("consumed");
        QTest::addColumn<LiveDrawing>("after");
        QTest::addColumn<Tool>("tool");
        // Whether the host was asked for its own keys.
        QTest::addColumn<bool>("hostAsked");
        using Row = std::tuple<LiveDrawing, quint32, ModifierFlags, QString, bool, LiveDrawing, Tool, bool>;
        const LiveDrawing off = LiveDrawing::off, held = LiveDrawing::held, latched = LiveDrawing::latched;
        const auto same = [](const char* name, const Row& row) { rowForEach(name, QList<Row>{row, row}); };
        same("Tab, drawing off", {off, tabKey, none, "\t", false, off, Tool::pen, false});
        same("p, drawing off", {off, 35, none, "p", false, off, Tool::pen, false});
        same("Escape, drawing off", {off, escapeKey, none, "\x1b", false, off, Tool::pen, false});
        rowForEach("Escape, held", QList<Row>{{held, escapeKey, none, "\x1b", false, held, Tool::pen, false},
                                              {held, escapeKey, none, "\x1b", true, off, Tool::pen, false}});
        same("Escape, latched", {latched, escapeKey, none, "\x1b", true, off, Tool::pen, false});
        same("Ctrl+X, nothing selected", {latched, 7, ctrl, "x", false, latched, Tool::pen, false});
        same("Ctrl+C, nothing selected", {latched, 8, ctrl, "c", false, latched, Tool::pen, false});
        // The clipboard is read off the main thread: the key is taken before its answer.
        same("Ctrl+V, nothing copied", {latched, 9, ctrl, "v", true, latched, Tool::pen, false});
        same("Ctrl+A, nothing to select", {latched, 0, ctrl, "a", true, latched, Tool::pen, false});
        same("a: arrow", {latched, 0, none, "a", true, latched, Tool::arrow, false});
        same("q: laser, held", {held, 12, none, "q", true, held, Tool::laser, false});
        same("A typed with Shift: no tool", {latched, 0, shift, "a", false, latched, Tool::pen, true});
        same("p with Caps Lock: no tool", {latched, 35, caps, "p", false, latched, Tool::pen, true});
        same("Ctrl+Alt+Z: no undo", {latched, 6, ctrl | alt, "z", false, latched, Tool::pen, true});
        rowForEach("h", QList<Row>{{latched, 4, none, "h", false, latched, Tool::pen, true},
                                   {latched, 4, none, "h", true, latched, Tool::highlighter, false}});
        rowForEach("o", QList<Row>{{latched, 31, none, "o", false, latched, Tool::pen, true},
                                   {latched, 31, none, "o", true, latched, Tool::ellipse, false}});
        same("1: the host's", {latched, 18, none, "1", true, latched, Tool::pen, true});
        same("Ctrl+S: the host's", {latched, 1, ctrl, "s", true, latched, Tool::pen, true});
    }
    void keyTable() {
        QFETCH(QString, host);
        QFETCH(LiveDrawing, start);
        QFETCH(quint32, code);
        QFETCH(ModifierFlags, held);
        QFETCH(QString, chars);
        QFETCH(bool, consumed);
        QFETCH(LiveDrawing, after);
        QFETCH(Tool, tool);
        QFETCH(bool, hostAsked);
        InkInputFixture f(host, start);
        QCOMPARE(f.key(code, held, chars), consumed);
        QCOMPARE(f.host.now, after);
        QCOMPARE(f.host.canvas(0).tool(), tool);
        QCOMPARE(f.host.canvas(1).tool(), tool);
        QCOMPARE(f.host.hostKeys.size(), hostAsked ? 1 : 0);
        QCOMPARE(f.host.cycles, QList<bool>());
    }

    // While a text field is open on any canvas, or a live menu is tracking, the keys are not
    // the input's; Tab cycles the colours (back with Shift) in either drawing mode.
    void keysHeldBack_data() { hostColumnOnly(); }
    void keysHeldBack() {
        QFETCH(QString, host);
        InkInputFixture f(host, LiveDrawing::latched);
        LiveCanvasTestAccess::openTextField(f.host.canvas(1));
        QVERIFY(!f.key(35, none, "p"));
        QVERIFY(!f.key(tabKey));
        QVERIFY(!f.key(escapeKey));
        QCOMPARE(f.host.now, LiveDrawing::latched);
        QVERIFY(f.input.isInteractive());
        f.host.setDrawing(LiveDrawing::off);
        // The open field keeps the canvases taking the pointer whatever the drawing.
        QVERIFY(f.input.isInteractive());
        delete LiveCanvasTestAccess::textField(f.host.canvas(1)).data();
        QVERIFY(!f.input.isInteractive());
        f.host.setDrawing(LiveDrawing::held);
        QVERIFY(f.key(tabKey));
        QVERIFY(f.key(tabKey, shift));
        QCOMPARE(f.host.cycles, (QList<bool>{false, true}));
    }

    // The ink's keys on the key canvas: select all, nudges 1 pt and 10 with Shift, duplicate,
    // layers, delete, undo, redo, the clipboard and Shift+E; Escape deselects every canvas
    // first. The host hears of each change of ink.
    void editingKeys_data() { hostColumnOnly(); }
    void editingKeys() {
        QFETCH(QString, host);
        InkInputFixture f(host, LiveDrawing::latched);
        f.ink().append(liveRectangle(QRectF(10, 10, 40, 30)));
        f.ink().append(liveRectangle(QRectF(100, 100, 20, 20)));
        f.ink(1).append(liveRectangle(QRectF(5, 5, 10, 10)));
        QVERIFY(f.key(0, ctrl, "a"));
        QVERIFY(f.host.canvas(0).hasSelection());
        QVERIFY(!f.host.canvas(1).hasSelection());
        QVERIFY(f.key(rightArrowKey));
        QVERIFY(f.key(downArrowKey, shift));
        QCOMPARE(f.rectOf(0).topLeft(), QPointF(11, 20));
        QVERIFY(f.key(leftArrowKey, shift));
        QVERIFY(f.key(upArrowKey));
        QCOMPARE(f.rectOf(1).topLeft(), QPointF(91, 109));
        QCOMPARE(f.host.inkChanges, 0);
        // The nudges' run ends as one undo step.
        f.clock.advance(1);

        QVERIFY(f.key(2, ctrl, "d"));
        QCOMPARE(f.ink().size(), 4);
        QVERIFY(f.key(30, ctrl, "]"));
        QVERIFY(f.key(33, ctrl | shift, "{"));
        QVERIFY(f.key(deleteKey));
        QCOMPARE(f.ink().size(), 2);
        QVERIFY(f.key(6, ctrl, "z"));
        QCOMPARE(f.ink().size(), 4);
        QVERIFY(f.key(6, ctrl | shift, "z"));
        QCOMPARE(f.ink().size(), 2);
        QCOMPARE(f.host.inkChanges, 4);

        QVERIFY(f.key(0, ctrl, "a"));
        QVERIFY(f.key(8, ctrl, "c"));
        QVERIFY(f.key(7, ctrl, "x"));
        QVERIFY(f.ink().isEmpty());
        QVERIFY(f.key(9, ctrl, "v"));
        QCOMPARE(f.ink().size(), 2);
        // The paste's notice follows its answer.
        QTRY_COMPARE(f.host.inkChanges, 6);

        // Escape clears the selection on every canvas, then ends drawing.
        QVERIFY(f.key(0, ctrl, "a"));
        f.host.canvas(1).selectAllElements();
        QVERIFY(f.host.canvas(0).hasSelection());
        QVERIFY(f.key(escapeKey));
        QVERIFY(!f.host.canvas(0).hasSelection() && !f.host.canvas(1).hasSelection());
        QCOMPARE(f.host.now, LiveDrawing::latched);

        f.host.chooseTool(Tool::rectangle);
        QVERIFY(f.key(14, shift, "e"));
        QVERIFY(f.ink().isEmpty());
        QCOMPARE(f.ink(1).size(), 1);
        QCOMPARE(f.host.canvas(0).tool(), Tool::rectangle);
        QVERIFY(f.key(escapeKey));
        QCOMPARE(f.host.now, LiveDrawing::off);
    }

    // A shape being drawn follows Shift and Alt at once, on whichever canvas draws it; letting
    // the draw modifier go ends the shape as its release would.
    void shapesFollowTheModifiers_data() { hostColumnOnly(); }
    void shapesFollowTheModifiers() {
        QFETCH(QString, host);
        InkInputFixture f(host);
        // Alt would centre the shape from the start.
        f.host.modifier = ctrl;
        f.flags(ctrl, 1);
        QCOMPARE(f.host.now, LiveDrawing::held);
        f.host.chooseTool(Tool::rectangle);
        LiveAnnotationCanvasView& canvas = f.host.canvas(1);
        LivePointer pointer(canvas);
        pointer.press({20, 20});
        pointer.drag({120, 60});
        QCOMPARE(LiveCanvasTestAccess::dragMode(canvas), QStringLiteral("draft"));
        QCOMPARE(f.ink(1).size(), 1);
        QCOMPARE(f.ink(1).first().geometry.asRect()->size(), QSizeF(100, 40));
        f.flags(ctrl | shift, 2);
        const QSizeF constrained = f.ink(1).first().geometry.asRect()->size();
        QCOMPARE(constrained.width(), constrained.height());
        f.flags(ctrl | alt, 3);
        QCOMPARE(f.ink(1).first().geometry.asRect()->size(), QSizeF(200, 80));
        f.flags(ctrl, 4);
        QCOMPARE(f.ink(1).first().geometry.asRect()->size(), QSizeF(100, 40));
        f.flags(none, 5);
        QCOMPARE(f.host.now, LiveDrawing::off);
        QCOMPARE(LiveCanvasTestAccess::dragMode(canvas), QStringLiteral("none"));
        QCOMPARE(f.ink(1).size(), 1);
    }

    // The monitors hear the desktop and our windows from start to stop; a key typed into
    // another window of ours is left to it; stopping forgets a held modifier.
    void monitors_data() { hostColumnOnly(); }
    void monitors() {
        QFETCH(QString, host);
        InkInputFixture f(host, LiveDrawing::latched);
        QVERIFY(f.input.hasMonitors());
        QCOMPARE(f.keys.monitorCount(), 2u);
        KeyboardEvent typed;
        typed.keyCode = 0;
        typed.charactersIgnoringModifiers = QStringLiteral("a");
        typed.timestamp = 1;
        f.host.ownsKeys = false;
        f.keys.send(typed);
        QCOMPARE(f.host.canvas(0).tool(), Tool::pen);
        f.host.ownsKeys = true;
        typed.timestamp = 2;
        f.keys.send(typed);
        QCOMPARE(f.host.canvas(0).tool(), Tool::arrow);

        f.host.setDrawing(LiveDrawing::off);
        f.flags(alt, 3);
        QVERIFY(f.input.isDrawKeyHeld());
        f.input.stopMonitors();
        QVERIFY(!f.input.hasMonitors());
        QCOMPARE(f.keys.monitorCount(), 0u);
        QCOMPARE(f.pointers.globalMonitorCount(), 0u);
        QVERIFY(!f.input.isDrawKeyHeld());
        f.input.startMonitors();
        f.input.startMonitors();
        QCOMPARE(f.keys.monitorCount(), 2u);
    }

    // Taking the pointer: a panel lets it through and its canvas stops drawing exactly while
    // not interactive, and a stroke under way ends.
    void interactivity() {
        FakePanelWindows windows;
        FakeWindowFocusGrab focus;
        ManualScheduler clock;
        const DeferredDeletesOnExit panelsGoFirst;
        auto* panel = new FocusableOverlayPanel(QRect(0, 0, 200, 100), windows, focus);
        auto* canvas = new LiveAnnotationCanvasView(QRectF(0, 0, 200, 100), clock);
        panel->setContentView(canvas);
        LiveInkInput::applyInteractivity(*panel, *canvas, true);
        QVERIFY(!panel->ignoresMouseEvents());
        QVERIFY(canvas->isDrawingEnabled());
        LivePointer pointer(*canvas);
        pointer.press({10, 10});
        pointer.drag({50, 40});
        QCOMPARE(LiveCanvasTestAccess::dragMode(*canvas), QStringLiteral("draft"));
        LiveInkInput::applyInteractivity(*panel, *canvas, false);
        QVERIFY(panel->ignoresMouseEvents());
        QVERIFY(!canvas->isDrawingEnabled());
        QCOMPARE(LiveCanvasTestAccess::dragMode(*canvas), QStringLiteral("none"));
        QVERIFY(canvas->hasStrokes());
        panel->deleteLater();
    }
};

QTEST_MAIN(TestLiveInkInput)
#include "tst_live_ink_input.moc"
