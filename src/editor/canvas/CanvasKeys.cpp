// The canvas's keyboard: nudging, deleting, Escape, tool letters, size keys, colour
// cycling and the space-bar pan, dispatched on the key first and then on its character;
// and the Ctrl shortcuts for undo, the clipboard, duplication, selection and z-order.
// Ctrl shortcuts, and the plain keys the canvas has a use for at the moment, are claimed
// when Qt asks whether the canvas wants the key before the window's shortcuts
// (ShortcutOverride), so a host's actions cannot take them away.
#include "editor/canvas/AnnotationCanvasView.h"

#include "clipboard/OwnClipboard.h"
#include "editor/canvas/CanvasDropPaste.h"
#include "editor/canvas/InlineEditorField.h"
#include "editor/canvas/TextEditorInteraction.h"
#include "editor/session/AnnotationEditorController.h"
#include "platform/KeyTable.h"
#include "platform/PlatformServices.h"
#include "platform/VirtualKeys.h"
#include "recognition/LiveTextSelectionCopy.h"

#include <QCursor>
#include <QGraphicsScene>
#include <QKeyEvent>

namespace {

constexpr double nudgeStep = 1;
constexpr double shiftedNudgeStep = 10;
constexpr double sizeStep = 1;
constexpr double shiftedSizeStep = 10;

struct KeyInput {
    std::optional<quint32> code;
    bool shift = false;
    bool ctrl = false;
    // Ctrl, Alt or Super held: the key is not plain typing.
    bool chorded = false;
    // The key's character without Ctrl or Alt, lower-cased; Shift counts ("}" for
    // Shift-]). Empty for keys without one.
    QString characters;
};

KeyInput readKey(const QKeyEvent& event) {
    KeyInput input;
    if (event.type() == QEvent::ShortcutOverride) {
        // The key table reads presses and releases: ask it about the press this announces.
        const QKeyEvent press(QEvent::KeyPress, event.key(), event.modifiers(), event.nativeScanCode(),
                              event.nativeVirtualKey(), event.nativeModifiers(), event.text(),
                              event.isAutoRepeat(), event.count());
        if (const auto key = KeyTable::keyboardEvent(press))
            input.code = key->keyCode;
    } else if (const auto key = KeyTable::keyboardEvent(event)) {
        input.code = key->keyCode;
    }
    const ModifierFlags flags = KeyTable::modifierFlagsFromQt(event.modifiers());
    input.shift = flags.contains(ModifierFlags::shift());
    input.ctrl = flags.contains(ModifierFlags::command());
    input.chorded =
        !flags.intersection(ModifierFlags::command() | ModifierFlags::option() | ModifierFlags::control())
             .isEmpty();
    // Qt's key is the layout's symbol even with Ctrl held (whose text is a control
    // character); the text covers symbols beyond ASCII.
    const int key = event.key();
    if (key >= 0x20 && key <= 0x7e)
        input.characters = QString(QChar(key)).toLower();
    else if (!event.text().isEmpty() && event.text().at(0).isPrint())
        input.characters = event.text().toLower();
    else if (input.code)
        input.characters = KeyTable::charactersIgnoringModifiers(*input.code);
    return input;
}

} // namespace

bool AnnotationCanvasView::takeShortcutOverride(QKeyEvent& event) {
    bool taken = false;
    if (event.modifiers().testFlag(Qt::ControlModifier)) {
        taken = performShortcut(event);
        shortcutVerdict_ = ShortcutVerdict{event.key(), event.modifiers(), event.timestamp(), taken};
    }
    // Escape, Delete, the arrows and the tool letters are the canvas's while it has the
    // focus, whatever the host window binds to them; the press does the work.
    return taken || plainKey(event, false);
}

void AnnotationCanvasView::keyDown(QKeyEvent& event) {
    // A Ctrl key whose shortcut was already decided on its way in is not run twice.
    const auto verdict = std::exchange(shortcutVerdict_, std::nullopt);
    const bool decided = verdict && verdict->key == event.key() && verdict->modifiers == event.modifiers() &&
                         verdict->timestamp == event.timestamp();
    if (decided && verdict->taken) {
        event.accept();
        return;
    }
    if (!decided && event.modifiers().testFlag(Qt::ControlModifier) && performShortcut(event)) {
        event.accept();
        return;
    }
    if (plainKey(event, true))
        event.accept();
    else
        QWidget::keyPressEvent(&event);
}

bool AnnotationCanvasView::plainKey(QKeyEvent& event, bool perform) {
    const KeyInput input = readKey(event);
    if (input.code) {
        switch (*input.code) {
        case VirtualKeys::equalKey:
        case VirtualKeys::minusKey:
            if (input.chorded)
                break; // to the character rules
            if (!perform)
                return isEditingText() || controller_.selectedID() ||
                       controller_.tool() != AnnotationTool::select;
            return adjustSize((*input.code == VirtualKeys::equalKey ? 1 : -1) *
                              (input.shift ? shiftedSizeStep : sizeStep));
        case VirtualKeys::tabKey:
            if (perform)
                controller_.cycleColor(input.shift);
            return true;
        case VirtualKeys::spaceKey:
            if (isEditingText())
                break;
            // Key repeat leaves the pan as it is.
            if (perform && !controller_.spacePanActive) {
                controller_.spacePanActive = true;
                setCursor(Qt::OpenHandCursor);
            }
            return true;
        case VirtualKeys::deleteKey:
        case VirtualKeys::forwardDeleteKey:
            if (perform)
                controller_.elementCommands().deleteSelected();
            return true;
        case VirtualKeys::leftArrowKey:
        case VirtualKeys::rightArrowKey:
        case VirtualKeys::downArrowKey:
        case VirtualKeys::upArrowKey: {
            if (!controller_.selectedID())
                return false;
            if (!perform)
                return true;
            const double step = input.shift ? shiftedNudgeStep : nudgeStep;
            const quint32 code = *input.code;
            // Image y grows downward.
            controller_.moves().nudgeSelection(code == VirtualKeys::leftArrowKey    ? -step
                                               : code == VirtualKeys::rightArrowKey ? step
                                                                                    : 0,
                                               code == VirtualKeys::upArrowKey     ? -step
                                               : code == VirtualKeys::downArrowKey ? step
                                                                                   : 0);
            return true;
        }
        case VirtualKeys::escapeKey:
            // What Escape undoes goes first: the open field, then the selection; only with
            // neither does the host hear it (the overlay ends its session on it).
            if (isEditingText()) {
                if (perform)
                    cancelTextEditing();
            } else if (controller_.selectedID() || !controller_.coSelectedIDs().isEmpty()) {
                if (perform) {
                    controller_.session().clearSelection();
                    update();
                }
            } else if (onEscape) {
                if (perform)
                    onEscape();
            } else {
                return false;
            }
            return true;
        default:
            break;
        }
    }

    if (input.chorded)
        return false;
    if (input.characters == QLatin1String("t") && input.shift && controller_.supportsTranslation) {
        if (perform)
            controller_.toggleTranslate();
        return true;
    }
    if (input.characters == QLatin1String("e") && !input.shift && controller_.supportsOCR) {
        if (perform)
            controller_.toggleOCRMode();
        return true;
    }
    const auto tool = input.characters.size() == 1 ? toolForKey(input.characters.at(0)) : std::nullopt;
    if (!tool || (*tool == AnnotationTool::crop && !controller_.allowsCropTool))
        return false;
    if (perform) {
        controller_.setTool(*tool);
        update();
    }
    return true;
}

void AnnotationCanvasView::keyUp(QKeyEvent& event) {
    // X11 repeats a held key as release and press pairs: only the real release ends the pan.
    const auto code = KeyTable::keyboardEvent(event);
    if (code && code->keyCode == VirtualKeys::spaceKey && controller_.spacePanActive) {
        event.accept();
        if (event.isAutoRepeat())
            return;
        controller_.spacePanActive = false;
        spacePanDragging_ = false;
        refreshHoverCursorForModifierChange();
        return;
    }
    QWidget::keyReleaseEvent(&event);
}

bool AnnotationCanvasView::performShortcut(QKeyEvent& event) {
    const KeyInput input = readKey(event);
    if (!input.ctrl)
        return false;
    const QString& c = input.characters;

    // An open text field takes the editing commands, as it would with the focus.
    if (TextEditorInteraction* editor = textField_ ? textField_->editor() : nullptr) {
        if (c.size() != 1 || !QStringLiteral("acvxz").contains(c) || !editor->scene())
            return false;
        QKeyEvent press(QEvent::KeyPress, event.key(), event.modifiers(), event.text());
        editor->scene()->sendEvent(editor, &press);
        return true;
    }

    if (input.code && (*input.code == VirtualKeys::upArrowKey || *input.code == VirtualKeys::downArrowKey) &&
        controller_.selectedID()) {
        const bool front = *input.code == VirtualKeys::upArrowKey;
        if (input.shift)
            controller_.elementCommands().moveSelectedToEdge(front);
        else
            controller_.elementCommands().moveSelected(front);
        return true;
    }
    if (c == QLatin1String("a")) {
        controller_.moves().selectAll();
        return true;
    }
    if (c == QLatin1String("z")) {
        if (input.shift)
            controller_.performRedo();
        else
            controller_.performUndo();
        return true;
    }
    if (c == QLatin1String("d")) {
        controller_.elementCommands().duplicateSelected();
        return true;
    }
    if (c == QLatin1String("c")) {
        if (controller_.ocrMode()) {
            if (const auto text = LiveTextSelectionCopy::copySelection(parentWidget())) {
                OwnClipboard::writeString(OwnClipboardWrite::derived, *text, platform_.generalClipboard());
                return true;
            }
        }
        return controller_.elementCommands().copySelected(platform_.generalClipboard());
    }
    if (c == QLatin1String("x")) {
        // Cut keeps what it removes on the element clipboard, so that paste brings it back.
        return controller_.elementCommands().cutSelected(platform_.generalClipboard());
    }
    if (c == QLatin1String("v"))
        return CanvasDropPaste::paste(controller_, pasteView(), platform_.generalClipboard(),
                                      [self = QPointer(this)](bool inserted) {
                                          if (self && inserted)
                                              self->update();
                                      });
    const bool forward = c == QLatin1String("]") || c == QLatin1String("}");
    if (forward || c == QLatin1String("[") || c == QLatin1String("{")) {
        if (input.shift)
            controller_.elementCommands().moveSelectedToEdge(forward);
        else
            controller_.elementCommands().moveSelected(forward);
        return true;
    }
    return false;
}

CanvasDropPaste::PasteView AnnotationCanvasView::pasteView() const {
    CanvasDropPaste::PasteView view;
    // Zoomed in, the canvas shows only part of the image.
    if (zoomScale_ > minimumZoom)
        view.visibleImageRect =
            imageRect(QRectF(rect())).intersected(QRectF(QPointF(0, 0), controller_.document().pixelSize()));
    if (window() && window()->isVisible()) {
        const QPointF pointer = mapFromGlobal(QCursor::pos());
        if (QRectF(rect()).contains(pointer))
            view.pointerImagePoint = imagePoint(pointer);
    }
    return view;
}
