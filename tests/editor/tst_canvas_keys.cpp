// The canvas's keyboard: nudges, deletion, Escape, tool letters, size keys, colour
// cycling, the space-bar pan and the Ctrl shortcuts, including that a host's shortcut
// cannot take a Ctrl key the canvas wants and that a cut element can be pasted back.
#include "CanvasTestSupport.h"
#include "editor/session/AnnotationElementClipboard.h"
#include "platform/fake/FakeClipboard.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMap>
#include <QTest>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {

using Access = CanvasTestAccess;

// Sends one key press (or release) the way the window system delivers it; true when the
// canvas took it.
bool key(QWidget& target, int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
         const QString& text = {}, QEvent::Type type = QEvent::KeyPress, bool autoRepeat = false) {
    QKeyEvent event(type, qtKey, modifiers, text, autoRepeat);
    QCoreApplication::sendEvent(&target, &event);
    return event.isAccepted();
}

// Asks the target, as Qt does before the window's shortcuts, whether it wants the key;
// true when it claimed it. A plain key is only claimed here, not acted on.
bool claims(QWidget& target, int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
            const QString& text = {}) {
    QKeyEvent event(QEvent::ShortcutOverride, qtKey, modifiers, text);
    event.ignore();
    QCoreApplication::sendEvent(&target, &event);
    return event.isAccepted();
}

// Three boxes A, B, C in this z-order.
struct Boxes {
    AnnotationElement a = editorRect(AnnotationKind::rectangle(), QRectF(10, 10, 100, 50));
    AnnotationElement b = editorRect(AnnotationKind::rectangle(), QRectF(200, 10, 100, 50));
    AnnotationElement c = editorRect(AnnotationKind::rectangle(), QRectF(400, 10, 100, 50));

    QList<AnnotationElement> all() const { return {a, b, c}; }
    QString letter(const QUuid& id) const {
        return id == a.id ? "A" : id == b.id ? "B" : id == c.id ? "C" : "+";
    }
    AnnotationElement element(QChar letter) const { return letter == 'A' ? a : letter == 'B' ? b : c; }
    QString order(const AnnotationEditorController& controller) const {
        QString result;
        for (const auto& element : controller.document().elements)
            result += letter(element.id);
        return result;
    }
    QString selection(const AnnotationEditorController& controller) const {
        QString result;
        for (const auto& element : controller.document().elements) {
            if (controller.selectedID() == element.id || controller.coSelectedIDs().contains(element.id))
                result += letter(element.id);
        }
        return result;
    }
};

} // namespace

class TestCanvasKeys : public QObject {
    Q_OBJECT

    std::unique_ptr<ScopedEditorClipboards> clipboard;

private slots:
    void init() { clipboard = std::make_unique<ScopedEditorClipboards>(); }
    void cleanup() { clipboard.reset(); }

    void keyTable_data() {
        QTest::addColumn<int>("qtKey");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("selected"); // letter of the selected box, or empty
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("order");
        QTest::addColumn<QPointF>("moved"); // of the selected box
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QString>("tool");
        const int none = Qt::NoModifier, shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier;
        const QPointF still;
        // clang-format off
        QTest::newRow("left nudges 1")        << int(Qt::Key_Left) << none << "" << "B" << true << "ABC" << QPointF(-1, 0) << "B" << "select";
        QTest::newRow("right nudges 1")       << int(Qt::Key_Right) << none << "" << "B" << true << "ABC" << QPointF(1, 0) << "B" << "select";
        QTest::newRow("up is towards y 0")    << int(Qt::Key_Up) << none << "" << "B" << true << "ABC" << QPointF(0, -1) << "B" << "select";
        QTest::newRow("shift-down nudges 10") << int(Qt::Key_Down) << shift << "" << "B" << true << "ABC" << QPointF(0, 10) << "B" << "select";
        QTest::newRow("arrow without selection passes on") << int(Qt::Key_Left) << none << "" << "" << false << "ABC" << still << "" << "select";
        QTest::newRow("backspace deletes")    << int(Qt::Key_Backspace) << none << "" << "B" << true << "AC" << still << "" << "select";
        QTest::newRow("delete deletes")       << int(Qt::Key_Delete) << none << "" << "B" << true << "AC" << still << "" << "select";
        QTest::newRow("ctrl-backspace deletes") << int(Qt::Key_Backspace) << ctrl << "" << "B" << true << "AC" << still << "" << "select";
        QTest::newRow("escape deselects")     << int(Qt::Key_Escape) << none << "" << "B" << true << "ABC" << still << "" << "select";
        QTest::newRow("escape with nothing passes on") << int(Qt::Key_Escape) << none << "" << "" << false << "ABC" << still << "" << "select";
        QTest::newRow("r picks the rectangle") << int(Qt::Key_R) << none << "r" << "" << true << "ABC" << still << "" << "rectangle";
        QTest::newRow("shift-R is lower-cased") << int(Qt::Key_R) << shift << "R" << "" << true << "ABC" << still << "" << "rectangle";
        QTest::newRow("c picks crop")         << int(Qt::Key_C) << none << "c" << "" << true << "ABC" << still << "" << "crop";
        QTest::newRow("h has no tool")        << int(Qt::Key_H) << none << "h" << "" << false << "ABC" << still << "" << "select";
        QTest::newRow("alt-r is no tool key") << int(Qt::Key_R) << int(Qt::AltModifier) << "r" << "" << false << "ABC" << still << "" << "select";
        QTest::newRow("= with nothing to size passes on") << int(Qt::Key_Equal) << none << "=" << "" << false << "ABC" << still << "" << "select";
        QTest::newRow("ctrl-a selects all")   << int(Qt::Key_A) << ctrl << "" << "B" << true << "ABC" << still << "ABC" << "select";
        QTest::newRow("ctrl-d duplicates")    << int(Qt::Key_D) << ctrl << "" << "B" << true << "ABC+" << still << "+" << "select";
        QTest::newRow("ctrl-x with nothing passes on") << int(Qt::Key_X) << ctrl << "" << "" << false << "ABC" << still << "" << "select";
        QTest::newRow("ctrl-c with nothing passes on") << int(Qt::Key_C) << ctrl << "" << "" << false << "ABC" << still << "" << "select";
        QTest::newRow("ctrl-] one forward")   << int(Qt::Key_BracketRight) << ctrl << "" << "A" << true << "BAC" << still << "A" << "select";
        QTest::newRow("ctrl-shift-] to front") << int(Qt::Key_BraceRight) << (ctrl | shift) << "" << "A" << true << "BCA" << still << "A" << "select";
        QTest::newRow("ctrl-[ one back")      << int(Qt::Key_BracketLeft) << ctrl << "" << "C" << true << "ACB" << still << "C" << "select";
        QTest::newRow("ctrl-shift-[ to back") << int(Qt::Key_BraceLeft) << (ctrl | shift) << "" << "C" << true << "CAB" << still << "C" << "select";
        QTest::newRow("ctrl-up one forward")  << int(Qt::Key_Up) << ctrl << "" << "A" << true << "BAC" << still << "A" << "select";
        QTest::newRow("ctrl-shift-down to back") << int(Qt::Key_Down) << (ctrl | shift) << "" << "C" << true << "CAB" << still << "C" << "select";
        QTest::newRow("ctrl-up without selection passes on") << int(Qt::Key_Up) << ctrl << "" << "" << false << "ABC" << still << "" << "select";
        // clang-format on
    }
    void keyTable() {
        QFETCH(int, qtKey);
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        QFETCH(QString, selected);
        QFETCH(bool, taken);
        QFETCH(QString, order);
        QFETCH(QPointF, moved);
        QFETCH(QString, selection);
        QFETCH(QString, tool);
        Boxes boxes;
        CanvasFixture f(boxes.all());
        f.controller->setTool(AnnotationTool::select);
        std::optional<AnnotationElement> target;
        if (!selected.isEmpty()) {
            target = boxes.element(selected.at(0));
            f.select({target->id});
        }

        // Asked first whether it wants the key before the window's shortcuts, the canvas
        // claims exactly the keys it takes.
        // (A Ctrl shortcut is run when claimed: the press below claims it as well.)
        if (!(modifiers & Qt::ControlModifier))
            QCOMPARE(claims(*f.canvas, qtKey, Qt::KeyboardModifiers(modifiers), text), taken);
        QCOMPARE(key(*f.canvas, qtKey, Qt::KeyboardModifiers(modifiers), text), taken);
        QCOMPARE(boxes.order(*f.controller), order);
        QCOMPARE(boxes.selection(*f.controller), selection);
        QCOMPARE(toRawValue(f.controller->tool()), tool);
        for (const auto& element : f.controller->document().elements) {
            if (target && element.id == target->id)
                QCOMPARE(element.geometry.asRect()->topLeft() - target->geometry.asRect()->topLeft(), moved);
        }
    }

    void letters_data() {
        QTest::addColumn<int>("qtKey");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<bool>("supported"); // recognition, translation and cropping
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("tool");
        QTest::addColumn<bool>("ocr");
        QTest::newRow("e switches recognition")
            << int(Qt::Key_E) << false << true << true << "select" << true;
        QTest::newRow("e without recognition")
            << int(Qt::Key_E) << false << false << false << "select" << false;
        QTest::newRow("shift-e is no key") << int(Qt::Key_E) << true << true << false << "select" << false;
        QTest::newRow("shift-t without translation is text")
            << int(Qt::Key_T) << true << false << true << "text" << false;
        QTest::newRow("c where cropping is not allowed")
            << int(Qt::Key_C) << false << false << false << "select" << false;
        QTest::newRow("n picks the step badge")
            << int(Qt::Key_N) << false << false << true << "stepBadge" << false;
    }
    void letters() {
        QFETCH(int, qtKey);
        QFETCH(bool, shift);
        QFETCH(bool, supported);
        QFETCH(bool, taken);
        QFETCH(QString, tool);
        QFETCH(bool, ocr);
        CanvasFixture f;
        f.controller->setTool(AnnotationTool::select);
        f.controller->supportsOCR = supported;
        f.controller->allowsCropTool = supported;
        const QString text = QString(QChar(qtKey));
        const auto modifiers = shift ? Qt::ShiftModifier : Qt::NoModifier;
        QCOMPARE(claims(*f.canvas, qtKey, modifiers, shift ? text : text.toLower()), taken);
        QCOMPARE(key(*f.canvas, qtKey, modifiers, shift ? text : text.toLower()), taken);
        QCOMPARE(toRawValue(f.controller->tool()), tool);
        QCOMPARE(f.controller->ocrMode(), ocr);
    }

    void sizeKeys_data() {
        QTest::addColumn<int>("qtKey");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<double>("change");
        QTest::newRow("= one up") << int(Qt::Key_Equal) << int(Qt::NoModifier) << true << 1.0;
        QTest::newRow("+ ten up") << int(Qt::Key_Plus) << int(Qt::ShiftModifier) << true << 10.0;
        QTest::newRow("- one down") << int(Qt::Key_Minus) << int(Qt::NoModifier) << true << -1.0;
        QTest::newRow("shift - ten down")
            << int(Qt::Key_Underscore) << int(Qt::ShiftModifier) << true << -10.0;
        QTest::newRow("ctrl = is no size key")
            << int(Qt::Key_Equal) << int(Qt::ControlModifier) << false << 0.0;
    }
    void sizeKeys() {
        QFETCH(int, qtKey);
        QFETCH(int, modifiers);
        QFETCH(bool, taken);
        QFETCH(double, change);
        CanvasFixture f;
        f.controller->setTool(AnnotationTool::rectangle);
        const double width = 20;
        f.controller->styleAdjuster().setLineWidth(width);
        QCOMPARE(claims(*f.canvas, qtKey, Qt::KeyboardModifiers(modifiers)), taken);
        QCOMPARE(key(*f.canvas, qtKey, Qt::KeyboardModifiers(modifiers)), taken);
        QCOMPARE(f.controller->lineWidth(), width + change);
    }

    void tabCyclesColourInsteadOfFocus() {
        QWidget host;
        auto* layout = new QVBoxLayout(&host);
        CanvasFixture f;
        auto* other = new QLineEdit;
        layout->addWidget(f.canvas.get());
        layout->addWidget(other);
        const RGBAColor start = f.controller->strokeColor();
        QVERIFY(key(*f.canvas, Qt::Key_Tab));
        const RGBAColor next = f.controller->strokeColor();
        QVERIFY(next != start);
        QVERIFY(key(*f.canvas, Qt::Key_Backtab, Qt::ShiftModifier));
        QCOMPARE(f.controller->strokeColor(), start);
    }

    void spaceHoldsThePanUntilReleased() {
        CanvasFixture f;
        QVERIFY(key(*f.canvas, Qt::Key_Space, Qt::NoModifier, " "));
        QVERIFY(f.controller->spacePanActive);
        QCOMPARE(f.canvas->cursor().shape(), Qt::OpenHandCursor);
        Access::spacePanDragging(*f.canvas) = true;
        // X11 repeats a held key as release and press pairs.
        QVERIFY(key(*f.canvas, Qt::Key_Space, Qt::NoModifier, " ", QEvent::KeyRelease, true));
        QVERIFY(key(*f.canvas, Qt::Key_Space, Qt::NoModifier, " ", QEvent::KeyPress, true));
        QVERIFY(f.controller->spacePanActive);
        QVERIFY(Access::spacePanDragging(*f.canvas));
        QVERIFY(key(*f.canvas, Qt::Key_Space, Qt::NoModifier, " ", QEvent::KeyRelease));
        QVERIFY(!f.controller->spacePanActive);
        QVERIFY(!Access::spacePanDragging(*f.canvas));
        // A release without a pan goes on.
        QVERIFY(!key(*f.canvas, Qt::Key_Space, Qt::NoModifier, " ", QEvent::KeyRelease));
    }

    void spaceWithAnOpenFieldIsNoPan() {
        CanvasFixture f;
        Access::openTextField(*f.canvas, QPointF(10, 10));
        QVERIFY(!key(*f.canvas, Qt::Key_Space, Qt::NoModifier, " "));
        QVERIFY(!f.controller->spacePanActive);
    }

    void escapeClosesTheFieldBeforeTheHostHearsIt() {
        CanvasFixture f;
        int escapes = 0;
        f.canvas->onEscape = [&] { ++escapes; };
        Access::openTextField(*f.canvas, QPointF(10, 10), "typed");
        QVERIFY(key(*f.canvas, Qt::Key_Escape));
        QVERIFY(!f.canvas->isEditingText());
        QCOMPARE(escapes, 0);
        QVERIFY(key(*f.canvas, Qt::Key_Escape));
        QCOMPARE(escapes, 1);
    }

    void escapeClearsCoSelectionWithoutPrimary() {
        Boxes boxes;
        CanvasFixture f(boxes.all());
        f.controller->setCoSelectedIDs({boxes.a.id, boxes.c.id});
        QVERIFY(!f.controller->selectedID());
        QVERIFY(key(*f.canvas, Qt::Key_Escape));
        QVERIFY(f.controller->coSelectedIDs().isEmpty());
    }

    void undoAndRedo() {
        Boxes boxes;
        CanvasFixture f(boxes.all());
        f.select({boxes.b.id});
        f.controller->elementCommands().deleteSelected();
        QCOMPARE(boxes.order(*f.controller), QStringLiteral("AC"));
        QVERIFY(key(*f.canvas, Qt::Key_Z, Qt::ControlModifier));
        QCOMPARE(boxes.order(*f.controller), QStringLiteral("ABC"));
        QVERIFY(key(*f.canvas, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier));
        QCOMPARE(boxes.order(*f.controller), QStringLiteral("AC"));
    }

    void cutThenPasteRestoresTheElement() {
        Boxes boxes;
        CanvasFixture f(boxes.all());
        f.select({boxes.b.id});
        QVERIFY(key(*f.canvas, Qt::Key_X, Qt::ControlModifier));
        QCOMPARE(boxes.order(*f.controller), QStringLiteral("AC"));
        QVERIFY(key(*f.canvas, Qt::Key_V, Qt::ControlModifier));
        const auto& elements = f.controller->document().elements;
        QCOMPARE(elements.size(), 3);
        const auto pasted = std::find_if(elements.begin(), elements.end(), [&](const AnnotationElement& e) {
            return boxes.letter(e.id) == "+";
        });
        QVERIFY(pasted != elements.end());
        QCOMPARE(pasted->kind, boxes.b.kind);
        QCOMPARE(pasted->geometry.asRect()->size(), boxes.b.geometry.asRect()->size());
        QCOMPARE(f.controller->selectedID(), std::optional<QUuid>(pasted->id));
    }

    void ctrlKeysGoToAnOpenField() {
        Boxes boxes;
        CanvasFixture f(boxes.all());
        auto* field = Access::openTextField(*f.canvas, QPointF(10, 10), "typed words");
        QVERIFY(key(*f.canvas, Qt::Key_A, Qt::ControlModifier));
        QCOMPARE(field->editor()->textCursor().selectedText(), QStringLiteral("typed words"));
        QCOMPARE(boxes.selection(*f.controller), QString());
        QVERIFY(!key(*f.canvas, Qt::Key_D, Qt::ControlModifier));
        QCOMPARE(boxes.order(*f.controller), QStringLiteral("ABC"));
    }

    // A host's window shortcut for Ctrl+Z must not take the key from the focused canvas,
    // and the key press that follows the claim must not undo a second time.
    void hostShortcutCannotTakeCtrlKeys() {
        Boxes boxes;
        QWidget host;
        auto* layout = new QVBoxLayout(&host);
        CanvasFixture f(boxes.all());
        layout->addWidget(f.canvas.get());
        int hostUndos = 0;
        auto* undo = new QAction(&host);
        undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
        QObject::connect(undo, &QAction::triggered, [&] { ++hostUndos; });
        host.addAction(undo);
        auto* quit = new QAction(&host);
        quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
        int hostQuits = 0;
        QObject::connect(quit, &QAction::triggered, [&] { ++hostQuits; });
        host.addAction(quit);
        host.show();
        host.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&host));
        f.canvas->setFocus();
        QVERIFY(f.canvas->hasFocus());

        f.select({boxes.b.id});
        f.controller->elementCommands().deleteSelected();
        f.select({boxes.a.id});
        f.controller->elementCommands().deleteSelected();
        QCOMPARE(boxes.order(*f.controller), QStringLiteral("C"));

        QTest::keyClick(f.canvas.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(hostUndos, 0);
        QCOMPARE(boxes.order(*f.controller), QStringLiteral("AC"));
        // Keys the canvas has no use for stay the host's.
        QTest::keyClick(f.canvas.get(), Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(hostQuits, 1);
    }

    // A host window binding plain keys does not take them from the focused canvas while
    // the canvas has a use for them; the keys it has no use for stay the host's.
    void hostShortcutCannotTakePlainKeys() {
        Boxes boxes;
        QWidget host;
        auto* layout = new QVBoxLayout(&host);
        CanvasFixture f(boxes.all());
        f.controller->setTool(AnnotationTool::select);
        layout->addWidget(f.canvas.get());
        QMap<QString, int> hostRuns;
        for (const auto& [name, sequence] :
             {std::pair{"escape", QKeySequence(Qt::Key_Escape)},
              std::pair{"delete", QKeySequence(Qt::Key_Delete)}, std::pair{"r", QKeySequence(Qt::Key_R)},
              std::pair{"h", QKeySequence(Qt::Key_H)}}) {
            auto* action = new QAction(&host);
            action->setShortcut(sequence);
            const QString key = QString::fromLatin1(name);
            QObject::connect(action, &QAction::triggered, [&hostRuns, key] { ++hostRuns[key]; });
            host.addAction(action);
        }
        host.show();
        host.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&host));
        f.canvas->setFocus();
        QVERIFY(f.canvas->hasFocus());

        // Escape deselects, and Delete deletes, the canvas's selection.
        f.select({boxes.b.id});
        QTest::keyClick(f.canvas.get(), Qt::Key_Escape);
        QCOMPARE(boxes.selection(*f.controller), QString());
        f.select({boxes.b.id});
        QTest::keyClick(f.canvas.get(), Qt::Key_Delete);
        QCOMPARE(boxes.order(*f.controller), QStringLiteral("AC"));
        // A tool letter picks the tool.
        QTest::keyClick(f.canvas.get(), Qt::Key_R);
        QCOMPARE(f.controller->tool(), AnnotationTool::rectangle);
        QVERIFY(hostRuns.isEmpty());

        // With nothing to deselect, Escape is the host's; so is a letter without a tool.
        QTest::keyClick(f.canvas.get(), Qt::Key_Escape);
        QTest::keyClick(f.canvas.get(), Qt::Key_H);
        QCOMPARE(hostRuns.value("escape"), 1);
        QCOMPARE(hostRuns.value("h"), 1);
        QCOMPARE(hostRuns.value("delete"), 0);
        QCOMPARE(hostRuns.value("r"), 0);
    }
};

QTEST_MAIN(TestCanvasKeys)
#include "tst_canvas_keys.moc"
