#pragma once
#include "platform/KeyboardEvent.h"
#include "platform/RawEnum.h"

#include <array>
#include <functional>
#include <optional>

class OwnClipboardLedger;
class Clipboard;
class QKeyEvent;
class QObject;

// The standard edit actions a key equivalent stands for; raw values are the
// action names.
enum class EditAction { undo, redo, cut, copy, paste, selectAll };
constexpr std::array<std::pair<EditAction, const char*>, 6> rawValueTable(EditAction) {
    return {{{EditAction::undo, "undo:"},
             {EditAction::redo, "redo:"},
             {EditAction::cut, "cut:"},
             {EditAction::copy, "copy:"},
             {EditAction::paste, "paste:"},
             {EditAction::selectAll, "selectAll:"}}};
}

// The program has no menu bar, so windows with text fields send the standard edit
// key equivalents themselves; copies and cuts made so are marked as our own writes.
// Main thread.
namespace TextInputEditingCommands {
// Command with a, c, v, x or z (shift: redo), without control.
std::optional<EditAction> selector(const KeyboardEvent& event);
// True when the key was an edit key equivalent and some widget handled it.
bool performIfNeeded(const QKeyEvent& event, bool transientCopies);
// Sends the action; copies and cuts go through the clipboard relay, and a text
// field with nothing selected sends nothing.
bool perform(EditAction action, bool transientCopies, QObject* focused, Clipboard& clipboard,
             OwnClipboardLedger* ledger, const std::optional<QString>& applicationID,
             const std::function<bool(EditAction)>& send);
bool hasTextSelection(const QObject* responder);
// False only for undo and redo while the search query is empty.
bool shouldForward(const KeyboardEvent& event, bool searchQueryEmpty);
// Offers the action to the focused widget and its parents; true when one took it.
bool sendToFocusedWidget(EditAction action);
// As sendToFocusedWidget, except that a copy or cut of a text field's selection writes it
// through `clipboard`, where the relay sees the write (the toolkit's own copy bypasses it).
bool sendWithClipboard(EditAction action, QObject* focused, Clipboard& clipboard);
} // namespace TextInputEditingCommands
