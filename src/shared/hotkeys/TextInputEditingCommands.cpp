#include "shared/hotkeys/TextInputEditingCommands.h"

#include "clipboard/OwnClipboard.h"
#include "platform/BuildInfo.h"
#include "platform/KeyTable.h"
#include "platform/Platform.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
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
                                       const std::optional<QString>& bundleID,
                                       const std::function<bool(EditAction)>& send) {
    if (action != EditAction::copy && action != EditAction::cut)
        return send(action);
    if (isTextView(focused) && !hasTextSelection(focused))
        return false;
    const OwnClipboardWrite kind =
        transientCopies ? OwnClipboardWrite::transient : OwnClipboardWrite::derived;
    return OwnClipboard::relay(kind, clipboard, ledger, bundleID, [&] { return send(action); }).handled;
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

bool TextInputEditingCommands::performIfNeeded(const QKeyEvent& event, bool transientCopies) {
    const std::optional<KeyboardEvent> converted = KeyTable::keyboardEvent(event);
    if (!converted)
        return false;
    const std::optional<EditAction> action = selector(*converted);
    if (!action)
        return false;
    QWidget* window = QApplication::activeWindow();
    QObject* focused = window ? window->focusWidget() : nullptr;
    return perform(*action, transientCopies, focused, Platform::generalClipboard(), nullptr,
                   BuildInfo::bundleIdentifier(), &TextInputEditingCommands::sendToFocusedWidget);
}
