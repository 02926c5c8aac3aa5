// The edit key equivalents of windows without a menu bar.
#include "clipboard/OwnClipboardLedger.h"
#include "platform/fake/FakeClipboard.h"
#include "shared/hotkeys/StandardEditMenu.h"
#include "shared/hotkeys/TextInputEditingCommands.h"

#include <QLineEdit>
#include <QMenuBar>
#include <QTest>

Q_DECLARE_METATYPE(std::optional<EditAction>)
Q_DECLARE_METATYPE(KeyboardEvent)

namespace {
KeyboardEvent key(const QString& character, ModifierFlags flags) {
    KeyboardEvent event;
    event.charactersIgnoringModifiers = character;
    event.modifierFlags = flags;
    return event;
}
const ModifierFlags cmd = ModifierFlags::command();
} // namespace

class TestEditing : public QObject {
    Q_OBJECT
private slots:
    void selector_data() {
        QTest::addColumn<KeyboardEvent>("event");
        QTest::addColumn<std::optional<EditAction>>("action");
        QTest::newRow("cmd z") << key("z", cmd) << std::optional(EditAction::undo);
        QTest::newRow("cmd shift z") << key("z", cmd | ModifierFlags::shift())
                                     << std::optional(EditAction::redo);
        QTest::newRow("cmd control c")
            << key("c", cmd | ModifierFlags::control()) << std::optional<EditAction>();
        QTest::newRow("cmd option c")
            << key("c", cmd | ModifierFlags::option()) << std::optional(EditAction::copy);
        QTest::newRow("upper case") << key("V", cmd) << std::optional(EditAction::paste);
        QTest::newRow("cmd x") << key("x", cmd) << std::optional(EditAction::cut);
        QTest::newRow("cmd a") << key("a", cmd) << std::optional(EditAction::selectAll);
        QTest::newRow("cmd k") << key("k", cmd) << std::optional<EditAction>();
        QTest::newRow("no command") << key("c", ModifierFlags::option()) << std::optional<EditAction>();
        QTest::newRow("no characters") << key("", cmd) << std::optional<EditAction>();
    }
    void selector() {
        QFETCH(KeyboardEvent, event);
        QFETCH(std::optional<EditAction>, action);
        QCOMPARE(TextInputEditingCommands::selector(event), action);
    }

    void shouldForward() {
        QVERIFY(!TextInputEditingCommands::shouldForward(key("z", cmd), true));
        QVERIFY(!TextInputEditingCommands::shouldForward(key("z", cmd | ModifierFlags::shift()), true));
        QVERIFY(TextInputEditingCommands::shouldForward(key("z", cmd), false));
        QVERIFY(TextInputEditingCommands::shouldForward(key("k", cmd), true));
        QVERIFY(TextInputEditingCommands::shouldForward(key("c", cmd), true));
    }

    void copyWithoutSelectionSendsNothing() {
        FakeClipboard clipboard;
        OwnClipboardLedger ledger;
        QLineEdit field("text");
        field.deselect();
        int sent = 0;
        const qint64 before = clipboard.changeCount();
        QVERIFY(!TextInputEditingCommands::perform(EditAction::copy, true, &field, clipboard, &ledger,
                                                   "app.id", [&](EditAction) { return ++sent, true; }));
        QCOMPARE(sent, 0);
        QCOMPARE(clipboard.changeCount(), before);
        QVERIFY(ledger.entries().isEmpty());
    }

    void copiesGoThroughTheRelayMarked_data() {
        QTest::addColumn<bool>("transient");
        QTest::addColumn<bool>("withField");
        QTest::newRow("transient, selected text") << true << true;
        QTest::newRow("derived, no text field") << false << false;
    }
    void copiesGoThroughTheRelayMarked() {
        QFETCH(bool, transient);
        QFETCH(bool, withField);
        FakeClipboard clipboard;
        OwnClipboardLedger ledger;
        QLineEdit field("text");
        field.selectAll();
        const bool handled = TextInputEditingCommands::perform(
            EditAction::copy, transient, withField ? &field : nullptr, clipboard, &ledger, "app.id",
            [&](EditAction action) {
                // The responder writes the clipboard by itself, as a text field does.
                ClipboardItem item;
                item.setString(toRawValue(action), "public.utf8-plain-text");
                clipboard.simulateForeignWrite({item});
                return true;
            });
        QVERIFY(handled);
        QVERIFY(!ledger.entries().isEmpty());
        QCOMPARE(ledger.entries().last().kind,
                 transient ? OwnClipboardWrite::transient : OwnClipboardWrite::derived);
        QCOMPARE(ledger.entries().last().changeCount, clipboard.changeCount());
    }

    void otherActionsAreSentDirectly() {
        FakeClipboard clipboard;
        OwnClipboardLedger ledger;
        for (EditAction action : {EditAction::selectAll, EditAction::paste, EditAction::undo}) {
            QList<EditAction> sent;
            QVERIFY(!TextInputEditingCommands::perform(action, true, nullptr, clipboard, &ledger, "app.id",
                                                       [&](EditAction a) { return sent.append(a), false; }));
            QCOMPARE(sent, QList<EditAction>{action});
        }
        QVERIFY(ledger.entries().isEmpty());
    }

    void focusedFieldTakesTheAction() {
        QWidget window;
        auto* field = new QLineEdit("hello", &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        field->setFocus();
        field->deselect();
        QVERIFY(TextInputEditingCommands::sendToFocusedWidget(EditAction::selectAll));
        QCOMPARE(field->selectedText(), QStringLiteral("hello"));
        QVERIFY(TextInputEditingCommands::hasTextSelection(field));
        QVERIFY(!TextInputEditingCommands::hasTextSelection(&window));
    }

    void mainMenu() {
        const std::unique_ptr<QMenuBar> made = StandardEditMenu::makeMainMenu();
        QCOMPARE(made->actions().size(), 2);
        QCOMPARE(made->actions()[1]->menu()->title(), QStringLiteral("Edit"));
        QStringList titles;
        for (const QAction* item : made->actions()[1]->menu()->actions())
            titles << (item->isSeparator() ? "-" : item->text());
        QCOMPARE(titles, (QStringList{"Undo", "Redo", "-", "Cut", "Copy", "Paste", "Select All"}));
        QVERIFY(StandardEditMenu::mainMenuContainsPaste(made.get()));
        QVERIFY(!StandardEditMenu::mainMenuContainsPaste(nullptr));
        QMenuBar flat;
        flat.addAction("Paste")->setData(toRawValue(EditAction::paste));
        QVERIFY(!StandardEditMenu::mainMenuContainsPaste(&flat));

        QVERIFY(!StandardEditMenu::mainMenu());
        StandardEditMenu::installIfNeeded();
        QMenuBar* installed = StandardEditMenu::mainMenu();
        QVERIFY(installed);
        StandardEditMenu::installIfNeeded();
        QCOMPARE(StandardEditMenu::mainMenu(), installed);
    }
};

QTEST_MAIN(TestEditing)
#include "tst_hotkeys_editing.moc"
