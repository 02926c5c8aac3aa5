// A sticker's keyboard shortcuts, Ctrl- and Alt-wheel and pinch over a real panel with its
// session, fake pointer monitors, a fake window list and a manual clock. Keys as on Linux:
// the design's command is Ctrl, its control is Super, its option is Alt.
#include "StickerInputTestSupport.h"
#include "shared/ui/PinchGestureRouter.h"
#include "stickers/content/StickerMenuModel.h"
#include "stickers/input/StickerInputController.h"

#include <QApplication>
#include <QMenu>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QTest>
#include <QWindow>
#include <cmath>

using namespace stickerinput;

Q_DECLARE_METATYPE(KeyboardEvent)
Q_DECLARE_METATYPE(StickerMenuModel::Action)

namespace {

constexpr quint64 ctrl = ModifierFlags::commandBit;
constexpr quint64 super = ModifierFlags::controlBit;
constexpr quint64 alt = ModifierFlags::optionBit;
constexpr quint64 shift = ModifierFlags::shiftBit;

StickerInputTraits traitsOf(const QString& kind) {
    StickerInputTraits traits;
    traits.isImage = kind == "image" || kind == "plain image" || kind == "animated" || kind == "video";
    traits.isVideo = kind == "video";
    traits.isAnimated = kind == "animated";
    traits.isText = kind == "text";
    traits.imageAnalyzerSupported = kind != "plain image";
    traits.translationAvailable = true;
    return traits;
}

KeyboardEvent key(quint32 code, const QString& characters, quint64 modifiers = 0) {
    KeyboardEvent event;
    event.type = KeyboardEvent::Type::keyDown;
    event.keyCode = code;
    event.charactersIgnoringModifiers = characters;
    event.modifierFlags = ModifierFlags{modifiers};
    return event;
}

KeyboardEvent letter(const QString& characters, quint64 modifiers = 0) {
    return key(1000, characters, modifiers);
}

// What an input changed, in words.
struct Snapshot {
    double scale, opacity;
    int turns;
    bool flipH, flipV, selecting, editingText;
    QPointF origin;

    static Snapshot of(const Fixture& f) {
        const auto& s = *f.session;
        return {s.scale(),
                s.opacity(),
                s.rotationQuarterTurns(),
                s.flipHorizontal(),
                s.flipVertical(),
                s.isSelectingImageText(),
                s.isEditingText(),
                f.panel->frame().topLeft()};
    }
    QStringList changesTo(const Snapshot& after) const {
        QStringList changes;
        if (after.scale > scale + 1e-9)
            changes << "zoom in";
        if (after.scale < scale - 1e-9)
            changes << "zoom out";
        if (after.opacity != opacity)
            changes << QStringLiteral("opacity %1").arg(after.opacity);
        if (after.turns != turns)
            changes << "rotate";
        if (after.flipH != flipH)
            changes << "flip horizontal";
        if (after.flipV != flipV)
            changes << "flip vertical";
        if (after.selecting != selecting)
            changes << (after.selecting ? "text selection on" : "text selection off");
        if (after.editingText != editingText)
            changes << (after.editingText ? "text editing on" : "text editing off");
        if (after.origin != origin)
            changes << QStringLiteral("moved %1,%2")
                           .arg(after.origin.x() - origin.x())
                           .arg(after.origin.y() - origin.y());
        return changes;
    }
};

struct InputFixture : Fixture {
    explicit InputFixture(const QString& kind = "image") : kindName(kind) {
        if (kind == "text")
            session->setInitialText("hello", false);
        session->setOpacity(0.5);
        StickerInputActions actions;
        const auto logging = [this](const char* name) { return [this, name] { log << name; }; };
        actions.closeWindow = logging("close");
        actions.toggleAllVisibility = logging("toggle all");
        actions.saveContentToFile = logging("save");
        actions.toggleShadow = logging("shadow");
        actions.translateImage = logging("translate");
        actions.beginEditing = logging("edit");
        actions.isPlaying = [this] { return playing; };
        actions.play = logging("play");
        actions.pause = logging("pause");
        actions.copyImageTextSelection = [this] {
            log << "copy selection";
            return true;
        };
        actions.textEditingShortcut = [this](const QString& k, bool withShift) {
            log << QStringLiteral("text %1%2").arg(withShift ? "shift+" : "", k);
            return true;
        };
        actions.revealControlsTransiently = logging("reveal");
        actions.hoverRegion = [this] {
            return chrome.isVisible() ? chrome.interactionFrame(panel->frame()) : panel->frame();
        };
        actions.repositionControlsIfNeeded = logging("reposition");
        actions.isEditing = [this] { return editing; };
        actions.hasEditorController = [this] { return hasEditor; };
        actions.editorIsEditingText = [this] { return editorEditsText; };
        actions.editorHasSelection = [this] { return editorHasSelection; };
        actions.finishEditing = [this](AnnotationAction action) {
            log << QStringLiteral("finish %1").arg(static_cast<int>(action));
        };
        actions.cancelEditing = logging("cancel");
        input =
            std::make_unique<StickerInputController>(*session, *panel, screens, pointerEvents, windowServer,
                                                     &pinches, traitsOf(kind), std::move(actions));
    }

    // The sticker's router of pinches, as the program's one would be.
    PinchGestureRouter pinches;
    QString kindName;
    QStringList log;
    bool playing = false, editing = false, hasEditor = true, editorEditsText = false,
         editorHasSelection = false;
    std::unique_ptr<StickerInputController> input;

    // Whether the key was swallowed, and what changed.
    std::pair<bool, QStringList> press(const KeyboardEvent& event) {
        const Snapshot before = Snapshot::of(*this);
        log.clear();
        const bool consumed = input->handleKeyDown(event);
        return {consumed, log + before.changesTo(Snapshot::of(*this))};
    }
};

QNativeGestureEvent pinchAt(const QPointF& qtGlobal, double value) {
    return QNativeGestureEvent(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2, qtGlobal,
                               qtGlobal, qtGlobal, value, QPointF());
}

} // namespace

class TestStickerInput : public QObject {
    Q_OBJECT

private slots:
    void shortcuts_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<KeyboardEvent>("event");
        QTest::addColumn<bool>("consumed");
        QTest::addColumn<QStringList>("effects");
        const auto row = [](const char* name, const char* kind, const KeyboardEvent& event, bool consumed,
                            const QStringList& effects) {
            QTest::newRow(name) << QString(kind) << event << consumed << effects;
        };
        row("= zooms in", "text", letter("="), true, {"zoom in"});
        row("Ctrl+= zooms in", "image", letter("=", ctrl), true, {"zoom in"});
        row("keypad + zooms in", "video", letter("+"), true, {"zoom in"});
        row("- zooms out", "image", letter("-"), true, {"zoom out"});
        row("O restores the opacity", "link", letter("o", shift), true, {"opacity 1"});
        row("S on a picture: shadow", "image", letter("s"), true, {"shadow"});
        row("Ctrl+S on a picture: save", "image", letter("s", ctrl), true, {"save"});
        row("Ctrl+S on a video: save", "video", letter("s", ctrl), true, {"save"});
        row("Ctrl+S on a text: shadow", "text", letter("s", ctrl), true, {"shadow"});
        row("R turns a picture about its centre", "image", letter("r"), true, {"rotate", "moved 75,-75"});
        row("Ctrl+R turns a picture", "image", letter("r", ctrl), true, {"rotate", "moved 75,-75"});
        row("H mirrors left-right", "image", letter("h"), true, {"flip horizontal"});
        row("V mirrors top-bottom", "animated", letter("v"), true, {"flip vertical"});
        row("E selects picture text", "image", letter("e"), true, {"text selection on"});
        row("E without a recogniser passes", "plain image", letter("e"), false, {});
        row("T translates a still picture", "image", letter("t"), true, {"translate"});
        row("T on an animated picture passes", "animated", letter("t"), false, {});
        row("R on a video passes", "video", letter("r"), false, {});
        row("H on a video passes", "video", letter("h"), false, {});
        row("V on a video passes", "video", letter("v"), false, {});
        row("E on a video passes", "video", letter("e"), false, {});
        row("space plays a video", "video", letter(" "), true, {"play"});
        row("space on a picture passes", "image", letter(" "), false, {});
        row("Alt+R passes", "image", letter("r", alt), false, {});
        row("Super+H hides every sticker", "image", letter("h", super), true, {"toggle all"});
        row("Ctrl+Super+H does not", "image", letter("h", super | ctrl), false, {});
        row("Ctrl+W closes", "text", letter("w", ctrl), true, {"close"});
        row("Escape closes", "image", key(StickerInputController::escapeKey, ""), true, {"close"});
        row("Delete closes", "image", key(StickerInputController::deleteKey, ""), true, {"close"});
        row("Forward Delete closes", "link", key(StickerInputController::forwardDeleteKey, ""), true,
            {"close"});
        row("Return edits a picture in place", "image", key(StickerInputController::returnKey, "\r"), true,
            {"edit"});
        row("Enter edits a text", "text", key(StickerInputController::keypadEnterKey, "\x03"), true,
            {"text editing on"});
        row("Return on an animated picture passes", "animated", key(StickerInputController::returnKey, "\r"),
            false, {});
        row("Ctrl+Return edits a picture", "image", key(StickerInputController::returnKey, "\r", ctrl), true,
            {"edit"});
        row("Shift+Right moves by 10", "image", key(StickerInputController::rightArrowKey, "", shift), true,
            {"reposition", "moved 10,0"});
        row("Up moves up by 1", "text", key(StickerInputController::upArrowKey, ""), true,
            {"reposition", "moved 0,1"});
        row("Down moves down by 1", "image", key(StickerInputController::downArrowKey, ""), true,
            {"reposition", "moved 0,-1"});
        row("Ctrl+C without a selection passes", "image", letter("c", ctrl), false, {});
        row("an unknown key passes", "image", letter("q"), false, {});
        row("Ctrl+Q passes", "image", letter("q", ctrl), false, {});
    }
    void shortcuts() {
        QFETCH(QString, kind);
        QFETCH(KeyboardEvent, event);
        QFETCH(bool, consumed);
        QFETCH(QStringList, effects);
        InputFixture f(kind);
        QVERIFY(f.ready);
        const auto [taken, changes] = f.press(event);
        QCOMPARE(changes, effects);
        QCOMPARE(taken, consumed);
    }

    // The key a menu entry shows is the key that does what the entry does.
    void menuKeysDoWhatTheirEntriesDo_data() {
        using A = StickerMenuModel::Action;
        QTest::addColumn<QString>("kind");
        QTest::addColumn<A>("action");
        QTest::addColumn<QStringList>("effects");
        QTest::newRow("Edit") << "image" << A::editAnnotation << QStringList{"edit"};
        QTest::newRow("Edit Text") << "text" << A::toggleTextEditing << QStringList{"text editing on"};
        QTest::newRow("Select Text") << "image" << A::toggleImageTextSelection
                                     << QStringList{"text selection on"};
        QTest::newRow("Translate") << "image" << A::translate << QStringList{"translate"};
        QTest::newRow("Save to File") << "image" << A::saveToFile << QStringList{"save"};
        QTest::newRow("Hide Stickers") << "image" << A::hideAll << QStringList{"toggle all"};
        QTest::newRow("Show Shadow") << "image" << A::toggleShadow << QStringList{"shadow"};
        QTest::newRow("Zoom In") << "image" << A::zoomIn << QStringList{"zoom in"};
        QTest::newRow("Rotate") << "image" << A::rotate90DegreesClockwise
                                << QStringList{"rotate", "moved 75,-75"};
        QTest::newRow("Flip Vertically") << "image" << A::flipVertically << QStringList{"flip vertical"};
        QTest::newRow("Close") << "image" << A::close << QStringList{"close"};
    }
    void menuKeysDoWhatTheirEntriesDo() {
        QFETCH(QString, kind);
        QFETCH(StickerMenuModel::Action, action);
        QFETCH(QStringList, effects);
        const QString shown = StickerMenuPresentation::keyEquivalent(action);
        const quint64 modifiers = StickerMenuPresentation::keyEquivalentModifiers(action).rawValue;
        KeyboardEvent event = letter(shown, modifiers);
        if (shown == QStringLiteral("\r"))
            event = key(StickerInputController::returnKey, shown, modifiers);
        else if (shown == QString(QChar(27)))
            event = key(StickerInputController::escapeKey, shown, modifiers);
        InputFixture f(kind);
        QVERIFY(f.ready);
        const auto [taken, changes] = f.press(event);
        QVERIFY(taken);
        QCOMPARE(changes, effects);
    }

    void keysInModes() {
        {
            // Escape ends text editing and keeps the sticker; a second Escape closes it.
            InputFixture f("text");
            f.session->beginTextEditing();
            QCOMPARE(f.press(key(StickerInputController::escapeKey, "")),
                     std::make_pair(true, QStringList{"text editing off"}));
            QCOMPARE(f.press(key(StickerInputController::escapeKey, "")),
                     std::make_pair(true, QStringList{"close"}));
        }
        {
            // While text is edited arrows and letters belong to the text; Ctrl+letters go to it.
            InputFixture f("text");
            f.session->beginTextEditing();
            QCOMPARE(f.press(key(StickerInputController::leftArrowKey, "")),
                     std::make_pair(false, QStringList{}));
            QCOMPARE(f.press(letter("o")), std::make_pair(false, QStringList{}));
            QCOMPARE(f.press(letter("z", ctrl | shift)), std::make_pair(true, QStringList{"text shift+z"}));
            QCOMPARE(f.press(key(StickerInputController::deleteKey, "")),
                     std::make_pair(false, QStringList{}));
        }
        {
            // Delete while picture text is selected does not close; Ctrl+C copies the selection.
            InputFixture f("image");
            f.session->beginImageTextSelection();
            QCOMPARE(f.press(key(StickerInputController::deleteKey, "")),
                     std::make_pair(false, QStringList{}));
            QCOMPARE(f.press(letter("c", ctrl)), std::make_pair(true, QStringList{"copy selection"}));
            QCOMPARE(f.press(key(StickerInputController::escapeKey, "")),
                     std::make_pair(true, QStringList{"text selection off"}));
        }
        {
            // A browsed page keeps every key.
            InputFixture f("link");
            f.session->setBrowsingContent(true);
            QCOMPARE(f.press(letter("=")), std::make_pair(false, QStringList{}));
            QCOMPARE(f.press(key(StickerInputController::escapeKey, "")),
                     std::make_pair(false, QStringList{}));
        }
        {
            // Only the key sticker answers.
            InputFixture f("image");
            f.panel->suppressPassiveFocusRestoration();
            QWidget other;
            other.show();
            other.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&other));
            QVERIFY(!f.panel->isFocusedWindow());
            QCOMPARE(f.press(letter("=")), std::make_pair(false, QStringList{}));
        }
    }

    void editingKeys_data() {
        QTest::addColumn<KeyboardEvent>("event");
        QTest::addColumn<bool>("hasEditor");
        QTest::addColumn<bool>("editsText");
        QTest::addColumn<bool>("hasSelection");
        QTest::addColumn<bool>("consumed");
        QTest::addColumn<QStringList>("effects");
        const QString save = QStringLiteral("finish %1").arg(static_cast<int>(AnnotationAction::save));
        const QString pin = QStringLiteral("finish %1").arg(static_cast<int>(AnnotationAction::pin));
        const QString copy = QStringLiteral("finish %1").arg(static_cast<int>(AnnotationAction::copy));
        const KeyboardEvent escape = key(StickerInputController::escapeKey, "");
        const KeyboardEvent enter = key(StickerInputController::returnKey, "\r");
        QTest::newRow("Ctrl+S saves")
            << letter("s", ctrl) << true << false << false << true << QStringList{save};
        QTest::newRow("Ctrl+Shift+P pins")
            << letter("p", ctrl | shift) << true << false << false << true << QStringList{pin};
        QTest::newRow("Ctrl+Alt+S passes")
            << letter("s", ctrl | alt) << true << false << false << false << QStringList{};
        QTest::newRow("Super+S passes")
            << letter("s", super) << true << false << false << false << QStringList{};
        QTest::newRow("Ctrl+W passes to the editor")
            << letter("w", ctrl) << true << false << false << false << QStringList{};
        QTest::newRow("Return copies") << enter << true << false << false << true << QStringList{copy};
        QTest::newRow("Return in a text element passes")
            << enter << true << true << false << false << QStringList{};
        QTest::newRow("Escape cancels") << escape << true << false << false << true << QStringList{"cancel"};
        QTest::newRow("Escape without an editor cancels")
            << escape << false << true << true << true << QStringList{"cancel"};
        QTest::newRow("Escape clears a selection first")
            << escape << true << false << true << false << QStringList{};
        QTest::newRow("Escape ends a text element first")
            << escape << true << true << false << false << QStringList{};
        QTest::newRow("other keys go to the editor")
            << letter("r") << true << false << false << false << QStringList{};
    }
    void editingKeys() {
        QFETCH(KeyboardEvent, event);
        QFETCH(bool, hasEditor);
        QFETCH(bool, editsText);
        QFETCH(bool, hasSelection);
        QFETCH(bool, consumed);
        QFETCH(QStringList, effects);
        InputFixture f("image");
        f.editing = true;
        f.hasEditor = hasEditor;
        f.editorEditsText = editsText;
        f.editorHasSelection = hasSelection;
        QCOMPARE(f.press(event), std::make_pair(consumed, effects));
    }

    void actualSizeAnchorsAtTheCentreWhenThePointerIsOutside() {
        InputFixture f("image");
        f.session->setScale(2, f.panel->frame().center(), StickerScaleAnimation::immediate);
        const QPointF centre = f.panel->frame().center();
        f.screens.setPointer(QPointF(1400, 20));
        QVERIFY(f.input->handleKeyDown(letter("1")));
        stickerClock().advance(1);
        QCOMPARE(f.session->scale(), 1.0);
        QCOMPARE(f.panel->frame().size(), QSizeF(300, 150));
        QCOMPARE(f.panel->frame().center(), centre);
    }

    // The real local key monitor sees a key sent to the panel's window and swallows it.
    void keyMonitorClosesOnEscape() {
        InputFixture f("image");
        f.input->installKeyMonitor();
        QVERIFY(f.input->hasKeyMonitor());
        QTest::keyClick(f.panel->windowHandle(), Qt::Key_Escape);
        QCOMPARE(f.log, QStringList{"close"});
        f.input->removeKeyMonitor();
        f.log.clear();
        QTest::keyClick(f.panel->windowHandle(), Qt::Key_Escape);
        QCOMPARE(f.log, QStringList{});
    }

    // While a pop-up menu is up, its keys are the menu's: Escape closes the menu, not the sticker.
    void keysOfAnOpenMenuAreTheMenus() {
        InputFixture f("image");
        f.input->installKeyMonitor();
        QMenu menu;
        menu.addAction(QStringLiteral("Zoom In"));
        menu.popup(QPoint(10, 10));
        QTRY_VERIFY(menu.isVisible());
        QCOMPARE(QApplication::activePopupWidget(), &menu);
        QTest::keyClick(f.panel->windowHandle(), Qt::Key_Right);
        QTest::keyClick(f.panel->windowHandle(), Qt::Key_Escape);
        QTRY_VERIFY(!menu.isVisible());
        QCOMPARE(f.log, QStringList{});
        QTest::keyClick(f.panel->windowHandle(), Qt::Key_Escape);
        QCOMPARE(f.log, QStringList{"close"});
    }

    void ctrlWheelSetsTheOpacity_data() {
        QTest::addColumn<QPointF>("location");
        QTest::addColumn<double>("delta");
        QTest::addColumn<bool>("precise");
        QTest::addColumn<quint64>("modifiers");
        QTest::addColumn<bool>("consumed");
        QTest::addColumn<double>("opacity");
        const QPointF over(250, 275);
        QTest::newRow("40 precise units: +0.6, clamped") << over << 40.0 << true << ctrl << true << 1.0;
        QTest::newRow("10 precise units: +0.15") << over << 10.0 << true << ctrl << true << 0.65;
        QTest::newRow("one notch down: -0.005") << over << -1.0 << false << ctrl << true << 0.495;
        QTest::newRow("far down: clamped at 0") << over << -200.0 << true << ctrl << true << 0.0;
        QTest::newRow("over the chrome row") << QPointF(250, 370) << 10.0 << true << ctrl << true << 0.65;
        QTest::newRow("over another window") << QPointF(800, 275) << 40.0 << true << ctrl << false << 0.5;
        QTest::newRow("without Ctrl") << over << 40.0 << true << quint64(0) << false << 0.5;
        QTest::newRow("a zero delta") << over << 0.0 << true << ctrl << false << 0.5;
    }
    void ctrlWheelSetsTheOpacity() {
        QFETCH(QPointF, location);
        QFETCH(double, delta);
        QFETCH(bool, precise);
        QFETCH(quint64, modifiers);
        QFETCH(bool, consumed);
        QFETCH(double, opacity);
        InputFixture f("image");
        f.input->installCommandScrollMonitor();
        // The hover region grows by the chrome while it shows; a second install is ignored.
        f.chrome.visible = true;
        f.input->installCommandScrollMonitor();
        QCOMPARE(f.pointerEvents.localMonitorCount(), 1u);
        QCOMPARE(f.pointerEvents.globalMonitorCount(), 1u);
        QCOMPARE(f.pointerEvents.sendLocal(wheel(location, delta, precise, ModifierFlags{modifiers})),
                 consumed);
        QVERIFY(std::abs(f.session->opacity() - opacity) < 1e-9);
        QCOMPARE(f.log.contains("reveal"), consumed);
    }

    void wheelMonitors() {
        {
            // Over a sticker that lets the pointer through the wheel reaches only the global monitor.
            InputFixture f("image");
            f.input->installCommandScrollMonitor();
            f.pointerEvents.sendGlobal(wheel(QPointF(250, 275), -40, true, ModifierFlags::command()));
            QVERIFY(std::abs(f.session->opacity() - 0.0) < 1e-9);
        }
        {
            // Alt+wheel zooms a text sticker about the pointer: a notch by e^0.1.
            InputFixture f("text");
            f.input->installCommandScrollMonitor();
            QVERIFY(f.pointerEvents.sendLocal(wheel(QPointF(250, 275), 1, false, ModifierFlags::option())));
            QVERIFY(std::abs(f.session->scale() - std::exp(0.1)) < 1e-9);
            QCOMPARE(f.log, QStringList{"reveal"});
        }
        {
            // On a picture Alt+wheel goes on to its view; while editing no wheel is taken.
            InputFixture f("image");
            f.input->installCommandScrollMonitor();
            QVERIFY(!f.pointerEvents.sendLocal(wheel(QPointF(250, 275), 1, false, ModifierFlags::option())));
            QCOMPARE(f.session->scale(), 1.0);
            f.editing = true;
            QVERIFY(!f.pointerEvents.sendLocal(wheel(QPointF(250, 275), 40, true, ModifierFlags::command())));
            f.pointerEvents.sendGlobal(wheel(QPointF(250, 275), 40, true, ModifierFlags::command()));
            QCOMPARE(f.session->opacity(), 0.5);
            f.input->removeAllMonitors();
            QCOMPARE(f.pointerEvents.localMonitorCount(), 0u);
            QCOMPARE(f.pointerEvents.globalMonitorCount(), 0u);
        }
        {
            // A hidden sticker takes no wheel.
            InputFixture f("image");
            f.input->installCommandScrollMonitor();
            f.panel->hideFromScreen();
            QVERIFY(!f.pointerEvents.sendLocal(wheel(QPointF(250, 275), 40, true, ModifierFlags::command())));
        }
    }

    void pinch_data() {
        QTest::addColumn<QPointF>("qtLocation");
        QTest::addColumn<double>("magnification");
        QTest::addColumn<double>("opacity");
        QTest::addColumn<QString>("inFront");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<double>("scale");
        const QPointF over(250, 625);
        QTest::newRow("over the sticker") << over << 0.25 << 0.5 << "" << true << 1.5;
        QTest::newRow("the sticker itself in front") << over << 0.25 << 0.5 << "self" << true << 1.5;
        QTest::newRow("its chrome in front") << over << 0.25 << 0.5 << "chrome" << true << 1.5;
        QTest::newRow("another window in front") << over << 0.25 << 0.5 << "other" << false << 1.0;
        QTest::newRow("a faded sticker in front") << over << 0.25 << 0.5 << "faded" << true << 1.5;
        QTest::newRow("a window elsewhere") << over << 0.25 << 0.5 << "elsewhere" << true << 1.5;
        QTest::newRow("outside the sticker") << QPointF(50, 625) << 0.25 << 0.5 << "" << false << 1.0;
        QTest::newRow("fully transparent") << over << 0.25 << 0.0 << "" << false << 1.0;
        QTest::newRow("no magnification") << over << 0.0 << 0.5 << "" << false << 1.0;
        // 1 - 1.2 is raised to 0.01; the session's smallest scale applies.
        QTest::newRow("-0.6: factor 0.01")
            << over << -0.6 << 0.5 << "" << true << StickerSessionController::minimumScale;
    }
    void pinch() {
        QFETCH(QPointF, qtLocation);
        QFETCH(double, magnification);
        QFETCH(double, opacity);
        QFETCH(QString, inFront);
        QFETCH(bool, taken);
        QFETCH(double, scale);
        InputFixture f("image");
        f.session->setOpacity(opacity);
        QWidget chrome;
        f.windows.prepare(chrome, PanelRole::attached);
        chrome.setGeometry(100, 500, 300, 30);
        chrome.show();
        f.panel->addChildWindow(chrome);
        // Another sticker, faded to nothing: the pointer passes through it.
        QWidget faded;
        f.windows.prepare(faded, PanelRole::sticker);
        faded.setGeometry(0, 400, 600, 400);
        faded.show();
        f.windows.setIgnoresMouseEvents(faded, true);
        const auto entry = [](qint64 number, const QRectF& bounds) {
            WindowListEntry e;
            e.number = number;
            e.layer = WindowLevels::normal;
            e.bounds = bounds;
            return e;
        };
        QList<WindowListEntry> list;
        if (inFront == "self")
            list << entry(qint64(f.panel->windowHandle()->winId()), QRectF(100, 550, 300, 150));
        if (inFront == "chrome")
            list << entry(qint64(chrome.windowHandle()->winId()), QRectF(100, 500, 300, 200));
        if (inFront == "other")
            list << entry(777777, QRectF(0, 0, 600, 800));
        if (inFront == "faded")
            list << entry(qint64(faded.windowHandle()->winId()), QRectF(0, 400, 600, 400));
        if (inFront == "elsewhere")
            list << entry(777777, QRectF(900, 0, 300, 300));
        list << entry(qint64(f.panel->windowHandle()->winId()), QRectF(100, 550, 300, 150));
        f.windowServer.setWindowList(list);

        f.input->installMagnifyMonitor();
        PinchGestureRouter& router = f.pinches;
        QVERIFY(router.isRegistered(f.input.get()));
        QNativeGestureEvent event = pinchAt(qtLocation, magnification);
        QCOMPARE(router.offer(event), taken);
        QVERIFY(std::abs(f.session->scale() - scale) < 1e-9);
        f.input.reset();
        QVERIFY(!router.isListening());
    }

    // A pinch reaches the sticker through the application, as Qt delivers it.
    void pinchThroughTheApplication() {
        InputFixture f("image");
        f.windowServer.setWindowList({});
        f.input->installMagnifyMonitor();
        QNativeGestureEvent event = pinchAt(QPointF(250, 625), 0.5);
        QApplication::sendEvent(f.panel->windowHandle(), &event);
        QCOMPARE(f.session->scale(), 2.0);
        f.editing = true;
        QNativeGestureEvent during = pinchAt(QPointF(250, 625), 0.5);
        QVERIFY(!f.input->handleMagnify(during));
        f.input->removeMagnifyMonitor();
        QVERIFY(!f.pinches.isRegistered(f.input.get()));
    }
};

QTEST_MAIN(TestStickerInput)
#include "tst_sticker_input.moc"
