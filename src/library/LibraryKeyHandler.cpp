#include "library/LibraryKeyHandler.h"

#include "platform/KeyTable.h"
#include "platform/VirtualKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

using namespace VirtualKeys;

namespace {

bool isTextEditor(const QWidget* widget) {
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget) ||
           qobject_cast<const QPlainTextEdit*>(widget);
}

// The key's character on the current layout without Ctrl (the keysym X reports); Shift
// only changes its case, which the decision folds away.
std::optional<QString> charactersIgnoringModifiers(const QKeyEvent& event) {
    const quint32 keysym = event.nativeVirtualKey();
    if (keysym >= 0x20 && keysym <= 0xff && keysym != 0x7f)
        return QString(QChar(char16_t(keysym)));
    // Unicode keysyms of other scripts.
    if ((keysym & 0xff000000) == 0x01000000) {
        const char32_t code = keysym & 0x00ffffff;
        return QString::fromUcs4(&code, 1);
    }
    if (keysym != 0)
        return QString(); // a key of its own (arrows, keypad, function keys)
    // Without a native keysym (offscreen): the Qt key of a letter or digit.
    if (event.key() >= Qt::Key_Space && event.key() <= Qt::Key_AsciiTilde)
        return QString(QChar(char16_t(event.key()))).toLower();
    return std::nullopt;
}

} // namespace

LibraryKeyHandler::LibraryKeyHandler(QWidget* host, QObject* parent) : QObject(parent), host_(host) {
    // Key presses go to the focused child first; the application's filter sees them
    // before any child does.
    qApp->installEventFilter(this);
}

LibraryKeyHandler::~LibraryKeyHandler() {
    qApp->removeEventFilter(this);
}

void LibraryKeyHandler::install(Actions actions) {
    actions_ = std::move(actions);
}

LibraryKeyHandler::Decision LibraryKeyHandler::decide(quint16 keyCode, bool commandDown,
                                                      const std::optional<QString>& characters,
                                                      bool isForHostWindow, bool isEditingText) {
    if (!isForHostWindow || isEditingText)
        return Decision::passThrough;
    if (commandDown) {
        if (keyCode == deleteKey || keyCode == forwardDeleteKey)
            return Decision::remove;
        if (!characters)
            return Decision::passThrough;
        const QString key = characters->toLower();
        if (key == QLatin1String("a"))
            return Decision::selectAll;
        if (key == QLatin1String("c"))
            return Decision::copy;
        if (key == QLatin1String("e"))
            return Decision::annotate;
        if (key == QLatin1String("p"))
            return Decision::pin;
        if (key == QLatin1String("r"))
            return Decision::reveal;
        if (key == QLatin1String("o"))
            return Decision::open;
        return Decision::passThrough;
    }
    if (keyCode == returnKey || keyCode == keypadEnterKey)
        return Decision::open;
    if (keyCode == spaceKey)
        return Decision::quickLook;
    if (keyCode == deleteKey || keyCode == forwardDeleteKey)
        return Decision::remove;
    return Decision::passThrough;
}

bool LibraryKeyHandler::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    QWidget* window = host_ ? host_->window() : nullptr;
    const bool isForHostWindow = window && static_cast<QWidget*>(watched)->window() == window;
    const bool isEditingText = window && isTextEditor(window->focusWidget());
    const bool keypad = key->modifiers().testFlag(Qt::KeypadModifier);
    const std::optional<quint32> virtualKey = KeyTable::virtualKeyForQtKey(key->key(), keypad);
    if (!virtualKey)
        return false;
    const Decision decision = decide(quint16(*virtualKey), key->modifiers().testFlag(Qt::ControlModifier),
                                     charactersIgnoringModifiers(*key), isForHostWindow, isEditingText);
    if (decision == Decision::passThrough)
        return false;
    perform(decision);
    return true;
}

void LibraryKeyHandler::perform(Decision decision) {
    const auto call = [](const std::function<void()>& action) {
        if (action)
            action();
    };
    switch (decision) {
    case Decision::passThrough:
        return;
    case Decision::quickLook:
        return call(actions_.quickLook);
    case Decision::open:
        return call(actions_.open);
    case Decision::remove:
        return call(actions_.remove);
    case Decision::selectAll:
        return call(actions_.selectAll);
    case Decision::copy:
        return call(actions_.copy);
    case Decision::annotate:
        return call(actions_.annotate);
    case Decision::pin:
        return call(actions_.pin);
    case Decision::reveal:
        return call(actions_.reveal);
    }
}
