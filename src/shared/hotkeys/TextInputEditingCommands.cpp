#include "shared/hotkeys/TextInputEditingCommands.h"

#include "clipboard/OwnClipboard.h"
#include "platform/BuildInfo.h"
#include "platform/ClipboardTypes.h"
#include "platform/KeyTable.h"
#include "platform/Platform.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QWidget>

namespace {

bool isTextView(const QObject* responder) {
    return qobject_cast<const QLineEdit*>(responder) || qobject_cast<const QTextEdit*>(responder) ||
           qobject_cast<const QPlainTextEdit*>(responder);
}

const char* slotName(EditAction action) {
    switch (action) {
    case EditAction::undo:
        return "undo";
    case EditAction::redo:
        return "redo";
    case EditAction::cut:
        return "cut";
    case EditAction::copy:
        return "copy";
    case EditAction::paste:
        return "paste";
    case EditAction::selectAll:
        return "selectAll";
    }
    return "";
}

} // namespace

std::optional<EditAction> TextInputEditingCommands::selector(const KeyboardEvent& event) {
    if (!event.modifierFlags.contains(ModifierFlags::command()) ||
        event.modifierFlags.contains(ModifierFlags::control()))
        return std::nullopt;
    const QString character = event.charactersIgnoringModifiers.toLower();
    if (character == QLatin1String("a"))
        return EditAction::selectAll;
    if (character == QLatin1String("c"))
        return EditAction::copy;
    if (character == QLatin1String("v"))
        return EditAction::paste;
    if (character == QLatin1String("x"))
        return EditAction::cut;
    if (character == QLatin1String("z"))
        return event.modifierFlags.contains(ModifierFlags::shift()) ? EditAction::redo : EditAction::undo;
    return std::nullopt;
}

bool TextInputEditingCommands::hasTextSelection(const QObject* responder) {
    if (auto* line = qobject_cast<const QLineEdit*>(responder))
        return line->hasSelectedText();
    if (auto* text = qobject_cast<const QTextEdit*>(responder))
        return text->textCursor().hasSelection();
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(responder))
        return plain->textCursor().hasSelection();
    return false;
}

bool TextInputEditingCommands::shouldForward(const KeyboardEvent& event, bool searchQueryEmpty) {
    const std::optional<EditAction> action = selector(event);
    return !(searchQueryEmpty && action && (*action == EditAction::undo || *action == EditAction::redo));
}

bool TextInputEditingCommands::perform(EditAction action, bool transientCopies, QObject* focused,
                                       Clipboard& clipboard, OwnClipboardLedger* ledger,
                                       const std::optional<QString>& applicationID,
                                       const std::function<bool(EditAction)>& send) {
    if (action != EditAction::copy && action != EditAction::cut)
        return send(action);
    if (isTextView(focused) && !hasTextSelection(focused))
        return false;
    const OwnClipboardWrite kind =
        transientCopies ? OwnClipboardWrite::transient : OwnClipboardWrite::derived;
    return OwnClipboard::relay(kind, clipboard, ledger, applicationID, [&] { return send(action); }).handled;
}

bool TextInputEditingCommands::sendToFocusedWidget(EditAction action) {
    const QByteArray signature = QByteArray(slotName(action)) + "()";
    for (QObject* responder = QApplication::focusWidget(); responder; responder = responder->parent()) {
        if (responder->metaObject()->indexOfMethod(signature.constData()) < 0)
            continue;
        return QMetaObject::invokeMethod(responder, slotName(action), Qt::DirectConnection);
    }
    return false;
}

bool TextInputEditingCommands::sendWithClipboard(EditAction action, QObject* focused, Clipboard& clipboard) {
    if ((action != EditAction::copy && action != EditAction::cut) || !isTextView(focused))
        return sendToFocusedWidget(action);
    QString text;
    bool readOnly = false;
    auto* line = qobject_cast<QLineEdit*>(focused);
    auto* rich = qobject_cast<QTextEdit*>(focused);
    auto* plain = qobject_cast<QPlainTextEdit*>(focused);
    if (line) {
        // A password field keeps its text to itself, as the toolkit's copy does.
        if (line->echoMode() != QLineEdit::Normal)
            return true;
        text = line->selectedText();
        readOnly = line->isReadOnly();
    } else if (rich) {
        text = rich->textCursor().selection().toPlainText();
        readOnly = rich->isReadOnly();
    } else {
        text = plain->textCursor().selection().toPlainText();
        readOnly = plain->isReadOnly();
    }
    if (text.isEmpty())
        return false;
    auto item = std::make_shared<ClipboardItem>();
    item->setString(text, ClipboardTypes::plainText);
    clipboard.clearContents();
    clipboard.writeObjects({item});
    if (action == EditAction::cut && !readOnly) {
        if (line) {
            line->del();
        } else {
            QTextCursor cursor = rich ? rich->textCursor() : plain->textCursor();
            cursor.removeSelectedText();
        }
    }
    return true;
}

bool TextInputEditingCommands::performIfNeeded(const QKeyEvent& event, bool transientCopies) {
    const std::optional<KeyboardEvent> converted = KeyTable::keyboardEvent(event);
    if (!converted)
        return false;
    const std::optional<EditAction> action = selector(*converted);
    if (!action)
        return false;
    QWidget* window = QApplication::activeWindow();
    QObject* focused = window ? window->focusWidget() : nullptr;
    Clipboard& clipboard = Platform::generalClipboard();
    return perform(
        *action, transientCopies, focused, clipboard, nullptr, BuildInfo::applicationID(),
        [focused, &clipboard](EditAction sent) { return sendWithClipboard(sent, focused, clipboard); });
}
