#include "platform/KeyTable.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QStringList>

namespace {

using KeyTable::Entry;

constexpr quint32 ch(char c) {
    return static_cast<unsigned char>(c);
}

// Virtual key code, evdev code, keysym, shifted (or Num Lock off) keysym, Qt key, keypad.
constexpr Entry entries[] = {
    {0, 30, ch('a'), ch('A'), Qt::Key_A, false},
    {1, 31, ch('s'), ch('S'), Qt::Key_S, false},
    {2, 32, ch('d'), ch('D'), Qt::Key_D, false},
    {3, 33, ch('f'), ch('F'), Qt::Key_F, false},
    {4, 35, ch('h'), ch('H'), Qt::Key_H, false},
    {5, 34, ch('g'), ch('G'), Qt::Key_G, false},
    {6, 44, ch('z'), ch('Z'), Qt::Key_Z, false},
    {7, 45, ch('x'), ch('X'), Qt::Key_X, false},
    {8, 46, ch('c'), ch('C'), Qt::Key_C, false},
    {9, 47, ch('v'), ch('V'), Qt::Key_V, false},
    {11, 48, ch('b'), ch('B'), Qt::Key_B, false},
    {12, 16, ch('q'), ch('Q'), Qt::Key_Q, false},
    {13, 17, ch('w'), ch('W'), Qt::Key_W, false},
    {14, 18, ch('e'), ch('E'), Qt::Key_E, false},
    {15, 19, ch('r'), ch('R'), Qt::Key_R, false},
    {16, 21, ch('y'), ch('Y'), Qt::Key_Y, false},
    {17, 20, ch('t'), ch('T'), Qt::Key_T, false},
    {18, 2, ch('1'), ch('!'), Qt::Key_1, false},
    {19, 3, ch('2'), ch('@'), Qt::Key_2, false},
    {20, 4, ch('3'), ch('#'), Qt::Key_3, false},
    {21, 5, ch('4'), ch('$'), Qt::Key_4, false},
    {22, 7, ch('6'), ch('^'), Qt::Key_6, false},
    {23, 6, ch('5'), ch('%'), Qt::Key_5, false},
    {24, 13, ch('='), ch('+'), Qt::Key_Equal, false},
    {25, 10, ch('9'), ch('('), Qt::Key_9, false},
    {26, 8, ch('7'), ch('&'), Qt::Key_7, false},
    {27, 12, ch('-'), ch('_'), Qt::Key_Minus, false},
    {28, 9, ch('8'), ch('*'), Qt::Key_8, false},
    {29, 11, ch('0'), ch(')'), Qt::Key_0, false},
    {30, 27, ch(']'), ch('}'), Qt::Key_BracketRight, false},
    {31, 24, ch('o'), ch('O'), Qt::Key_O, false},
    {32, 22, ch('u'), ch('U'), Qt::Key_U, false},
    {33, 26, ch('['), ch('{'), Qt::Key_BracketLeft, false},
    {34, 23, ch('i'), ch('I'), Qt::Key_I, false},
    {35, 25, ch('p'), ch('P'), Qt::Key_P, false},
    {36, 28, 0xff0d, 0, Qt::Key_Return, false},
    {37, 38, ch('l'), ch('L'), Qt::Key_L, false},
    {38, 36, ch('j'), ch('J'), Qt::Key_J, false},
    {39, 40, ch('\''), ch('"'), Qt::Key_Apostrophe, false},
    {40, 37, ch('k'), ch('K'), Qt::Key_K, false},
    {41, 39, ch(';'), ch(':'), Qt::Key_Semicolon, false},
    {42, 43, ch('\\'), ch('|'), Qt::Key_Backslash, false},
    {43, 51, ch(','), ch('<'), Qt::Key_Comma, false},
    {44, 53, ch('/'), ch('?'), Qt::Key_Slash, false},
    {45, 49, ch('n'), ch('N'), Qt::Key_N, false},
    {46, 50, ch('m'), ch('M'), Qt::Key_M, false},
    {47, 52, ch('.'), ch('>'), Qt::Key_Period, false},
    {48, 15, 0xff09, 0xfe20, Qt::Key_Tab, false},
    {49, 57, ch(' '), 0, Qt::Key_Space, false},
    {50, 41, ch('`'), ch('~'), Qt::Key_QuoteLeft, false},
    {51, 14, 0xff08, 0, Qt::Key_Backspace, false},
    {53, 1, 0xff1b, 0, Qt::Key_Escape, false},
    {54, 97, 0xffe4, 0, Qt::Key_Control, false},
    {55, 29, 0xffe3, 0, Qt::Key_Control, false},
    {56, 42, 0xffe1, 0, Qt::Key_Shift, false},
    {57, 58, 0xffe5, 0, Qt::Key_CapsLock, false},
    {58, 56, 0xffe9, 0xffe7, Qt::Key_Alt, false},
    {59, 125, 0xffeb, 0, Qt::Key_Super_L, false},
    {60, 54, 0xffe2, 0, Qt::Key_Shift, false},
    {61, 100, 0xffea, 0xfe03, Qt::Key_AltGr, false},
    {62, 126, 0xffec, 0, Qt::Key_Super_R, false},
    {64, 187, 0xffce, 0, Qt::Key_F17, false},
    {65, 83, 0xffae, 0xff9f, Qt::Key_Period, true},
    {67, 55, 0xffaa, 0, Qt::Key_Asterisk, true},
    {69, 78, 0xffab, 0, Qt::Key_Plus, true},
    {72, 115, 0x1008ff13, 0, Qt::Key_VolumeUp, false},
    {73, 114, 0x1008ff11, 0, Qt::Key_VolumeDown, false},
    {74, 113, 0x1008ff12, 0, Qt::Key_VolumeMute, false},
    {75, 98, 0xffaf, 0, Qt::Key_Slash, true},
    {76, 96, 0xff8d, 0, Qt::Key_Enter, true},
    {78, 74, 0xffad, 0, Qt::Key_Minus, true},
    {79, 188, 0xffcf, 0, Qt::Key_F18, false},
    {80, 189, 0xffd0, 0, Qt::Key_F19, false},
    {81, 117, 0xffbd, 0, Qt::Key_Equal, true},
    {82, 82, 0xffb0, 0xff9e, Qt::Key_0, true},
    {83, 79, 0xffb1, 0xff9c, Qt::Key_1, true},
    {84, 80, 0xffb2, 0xff99, Qt::Key_2, true},
    {85, 81, 0xffb3, 0xff9b, Qt::Key_3, true},
    {86, 75, 0xffb4, 0xff96, Qt::Key_4, true},
    {87, 76, 0xffb5, 0xff9d, Qt::Key_5, true},
    {88, 77, 0xffb6, 0xff98, Qt::Key_6, true},
    {89, 71, 0xffb7, 0xff95, Qt::Key_7, true},
    {90, 190, 0xffd1, 0, Qt::Key_F20, false},
    {91, 72, 0xffb8, 0xff97, Qt::Key_8, true},
    {92, 73, 0xffb9, 0xff9a, Qt::Key_9, true},
    {96, 63, 0xffc2, 0, Qt::Key_F5, false},
    {97, 64, 0xffc3, 0, Qt::Key_F6, false},
    {98, 65, 0xffc4, 0, Qt::Key_F7, false},
    {99, 61, 0xffc0, 0, Qt::Key_F3, false},
    {100, 66, 0xffc5, 0, Qt::Key_F8, false},
    {101, 67, 0xffc6, 0, Qt::Key_F9, false},
    {103, 87, 0xffc8, 0, Qt::Key_F11, false},
    {105, 183, 0xffca, 0, Qt::Key_F13, false},
    {106, 186, 0xffcd, 0, Qt::Key_F16, false},
    {107, 184, 0xffcb, 0, Qt::Key_F14, false},
    {109, 68, 0xffc7, 0, Qt::Key_F10, false},
    {111, 88, 0xffc9, 0, Qt::Key_F12, false},
    {113, 185, 0xffcc, 0, Qt::Key_F15, false},
    {114, 110, 0xff63, 0, Qt::Key_Insert, false},
    {115, 102, 0xff50, 0, Qt::Key_Home, false},
    {116, 104, 0xff55, 0, Qt::Key_PageUp, false},
    {117, 111, 0xffff, 0, Qt::Key_Delete, false},
    {118, 62, 0xffc1, 0, Qt::Key_F4, false},
    {119, 107, 0xff57, 0, Qt::Key_End, false},
    {120, 60, 0xffbf, 0, Qt::Key_F2, false},
    {121, 109, 0xff56, 0, Qt::Key_PageDown, false},
    {122, 59, 0xffbe, 0, Qt::Key_F1, false},
    {123, 105, 0xff51, 0, Qt::Key_Left, false},
    {124, 106, 0xff53, 0, Qt::Key_Right, false},
    {125, 108, 0xff54, 0, Qt::Key_Down, false},
    {126, 103, 0xff52, 0, Qt::Key_Up, false},
};

constexpr quint32 x11KeycodeOffset = 8;

ModifierFlags modifierFlagForQtKey(int key) {
    switch (key) {
    case Qt::Key_Control:
        return ModifierFlags::command();
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        return ModifierFlags::control();
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
        return ModifierFlags::option();
    case Qt::Key_Shift:
        return ModifierFlags::shift();
    case Qt::Key_CapsLock:
        return ModifierFlags::capsLock();
    default:
        return {};
    }
}

std::optional<quint32> virtualKeyForModifierQtKey(int key) {
    switch (key) {
    case Qt::Key_Control:
        return 55;
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
        return 59;
    case Qt::Key_Super_R:
        return 62;
    case Qt::Key_Alt:
        return 58;
    case Qt::Key_AltGr:
        return 61;
    case Qt::Key_Shift:
        return 56;
    case Qt::Key_CapsLock:
        return 57;
    default:
        return std::nullopt;
    }
}

} // namespace

const Entry* KeyTable::entryForVirtualKey(quint32 virtualKey) {
    for (const Entry& entry : entries)
        if (entry.virtualKey == virtualKey)
            return &entry;
    return nullptr;
}

std::optional<quint32> KeyTable::keysymForVirtualKey(quint32 virtualKey) {
    if (const Entry* entry = entryForVirtualKey(virtualKey))
        return entry->keysym;
    return std::nullopt;
}

std::optional<quint32> KeyTable::x11KeycodeForVirtualKey(quint32 virtualKey) {
    if (const Entry* entry = entryForVirtualKey(virtualKey))
        return entry->evdevCode + x11KeycodeOffset;
    return std::nullopt;
}

std::optional<quint32> KeyTable::virtualKeyForX11Keycode(quint32 keycode) {
    for (const Entry& entry : entries)
        if (entry.evdevCode + x11KeycodeOffset == keycode)
            return entry.virtualKey;
    return std::nullopt;
}

std::optional<quint32> KeyTable::virtualKeyForKeysym(quint32 keysym) {
    for (const Entry& entry : entries)
        if (entry.keysym == keysym || (entry.shiftedKeysym != 0 && entry.shiftedKeysym == keysym))
            return entry.virtualKey;
    return std::nullopt;
}

std::optional<quint32> KeyTable::virtualKeyForQtKey(int qtKey, bool keypad) {
    if (auto modifier = virtualKeyForModifierQtKey(qtKey))
        return modifier;
    // Qt reports the shifted symbol (Key_At for Shift-2) and Key_Backtab for Shift-Tab.
    if (qtKey == Qt::Key_Backtab)
        return 48;
    for (const Entry& entry : entries)
        if (entry.keypad == keypad && static_cast<int>(entry.qtKey) == qtKey)
            return entry.virtualKey;
    // A shifted main-block symbol before a keypad key of the same name: Shift-= is
    // Key_Plus, which the keypad has too.
    if (!keypad && qtKey > 0x20 && qtKey < 0x7f)
        for (const Entry& entry : entries)
            if (!entry.keypad && entry.shiftedKeysym == static_cast<quint32>(qtKey))
                return entry.virtualKey;
    for (const Entry& entry : entries)
        if (static_cast<int>(entry.qtKey) == qtKey)
            return entry.virtualKey;
    if (qtKey > 0x20 && qtKey < 0x7f)
        for (const Entry& entry : entries)
            if (!entry.keypad && entry.shiftedKeysym == static_cast<quint32>(qtKey))
                return entry.virtualKey;
    return std::nullopt;
}

std::optional<Qt::Key> KeyTable::qtKeyForVirtualKey(quint32 virtualKey) {
    if (const Entry* entry = entryForVirtualKey(virtualKey))
        return entry->qtKey;
    return std::nullopt;
}

QString KeyTable::keyLabel(quint32 virtualKey) {
    const Entry* entry = entryForVirtualKey(virtualKey);
    if (!entry)
        return QStringLiteral("Key") + QString::number(virtualKey);
    QString name;
    // Qt's portable names are the X11 desktops' names, short of these few.
    switch (entry->qtKey) {
    case Qt::Key_Delete:
        name = QStringLiteral("Delete");
        break;
    case Qt::Key_Insert:
        name = QStringLiteral("Insert");
        break;
    case Qt::Key_PageUp:
        name = QStringLiteral("Page Up");
        break;
    case Qt::Key_PageDown:
        name = QStringLiteral("Page Down");
        break;
    case Qt::Key_AltGr:
        name = QStringLiteral("AltGr");
        break;
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        name = QStringLiteral("Super");
        break;
    default:
        name = QKeySequence(QKeyCombination(entry->qtKey)).toString(QKeySequence::PortableText);
        break;
    }
    // Keypad Enter has a name of its own; the other keypad keys share the main keys' names.
    if (entry->keypad && entry->qtKey != Qt::Key_Enter)
        return QStringLiteral("Num ") + name;
    return name;
}

QString KeyTable::shortcutLabel(ModifierFlags flags, std::optional<quint32> virtualKey) {
    QStringList parts;
    if (flags.contains(ModifierFlags::command()))
        parts << QStringLiteral("Ctrl");
    if (flags.contains(ModifierFlags::option()))
        parts << QStringLiteral("Alt");
    if (flags.contains(ModifierFlags::shift()))
        parts << QStringLiteral("Shift");
    if (flags.contains(ModifierFlags::control()))
        parts << QStringLiteral("Super");
    if (virtualKey)
        parts << keyLabel(*virtualKey);
    return parts.join(u'+');
}

QString KeyTable::shortcutLabel(quint32 virtualKey, quint32 storedMask) {
    return shortcutLabel(modifierFlagsFromStoredMask(storedMask), virtualKey);
}

QString KeyTable::charactersIgnoringModifiers(quint32 virtualKey) {
    const Entry* entry = entryForVirtualKey(virtualKey);
    if (!entry)
        return {};
    if (entry->keysym >= 0x20 && entry->keysym < 0x7f)
        return QString(QChar(entry->keysym)).toLower();
    if (entry->keysym >= 0xffb0 && entry->keysym <= 0xffb9)
        return QString(QChar('0' + (entry->keysym - 0xffb0)));
    switch (entry->keysym) {
    case 0xff0d:
    case 0xff8d:
        return QStringLiteral("\r");
    case 0xff09:
        return QStringLiteral("\t");
    case 0xff1b:
        return QString(QChar(0x1b));
    case 0xff08:
        return QString(QChar(0x7f));
    case 0xffaa:
        return QStringLiteral("*");
    case 0xffab:
        return QStringLiteral("+");
    case 0xffad:
        return QStringLiteral("-");
    case 0xffae:
        return QStringLiteral(".");
    case 0xffaf:
        return QStringLiteral("/");
    case 0xffbd:
        return QStringLiteral("=");
    default:
        return {};
    }
}

bool KeyTable::isModifierKey(quint32 virtualKey) {
    return virtualKey >= 54 && virtualKey <= 63;
}

ModifierFlags KeyTable::modifierFlagForVirtualKey(quint32 virtualKey) {
    switch (virtualKey) {
    case 54:
    case 55:
        return ModifierFlags::command();
    case 56:
    case 60:
        return ModifierFlags::shift();
    case 57:
        return ModifierFlags::capsLock();
    case 58:
    case 61:
        return ModifierFlags::option();
    case 59:
    case 62:
        return ModifierFlags::control();
    case 63:
        return ModifierFlags::function();
    default:
        return {};
    }
}

ModifierFlags KeyTable::modifierFlagsFromStoredMask(quint32 mask) {
    ModifierFlags flags;
    if (mask & commandMask)
        flags |= ModifierFlags::command();
    if (mask & shiftMask)
        flags |= ModifierFlags::shift();
    if (mask & optionMask)
        flags |= ModifierFlags::option();
    if (mask & controlMask)
        flags |= ModifierFlags::control();
    return flags;
}

quint32 KeyTable::storedModifierMask(ModifierFlags flags) {
    quint32 mask = 0;
    if (flags.contains(ModifierFlags::command()))
        mask |= commandMask;
    if (flags.contains(ModifierFlags::shift()))
        mask |= shiftMask;
    if (flags.contains(ModifierFlags::option()))
        mask |= optionMask;
    if (flags.contains(ModifierFlags::control()))
        mask |= controlMask;
    return mask;
}

ModifierFlags KeyTable::modifierFlagsFromQt(Qt::KeyboardModifiers modifiers) {
    ModifierFlags flags;
    if (modifiers & Qt::ControlModifier)
        flags |= ModifierFlags::command();
    if (modifiers & Qt::MetaModifier)
        flags |= ModifierFlags::control();
    if (modifiers & Qt::AltModifier)
        flags |= ModifierFlags::option();
    if (modifiers & Qt::ShiftModifier)
        flags |= ModifierFlags::shift();
    if (modifiers & Qt::KeypadModifier)
        flags |= ModifierFlags::numericPad();
    return flags;
}

Qt::KeyboardModifiers KeyTable::qtModifiers(ModifierFlags flags) {
    Qt::KeyboardModifiers modifiers;
    if (flags.contains(ModifierFlags::command()))
        modifiers |= Qt::ControlModifier;
    if (flags.contains(ModifierFlags::control()))
        modifiers |= Qt::MetaModifier;
    if (flags.contains(ModifierFlags::option()))
        modifiers |= Qt::AltModifier;
    if (flags.contains(ModifierFlags::shift()))
        modifiers |= Qt::ShiftModifier;
    if (flags.contains(ModifierFlags::numericPad()))
        modifiers |= Qt::KeypadModifier;
    return modifiers;
}

ModifierFlags KeyTable::modifierFlagsFromX11State(quint16 state) {
    ModifierFlags flags;
    if (state & X11::controlMask)
        flags |= ModifierFlags::command();
    if (state & X11::mod4Mask)
        flags |= ModifierFlags::control();
    if (state & X11::mod1Mask)
        flags |= ModifierFlags::option();
    if (state & X11::shiftMask)
        flags |= ModifierFlags::shift();
    if (state & X11::lockMask)
        flags |= ModifierFlags::capsLock();
    return flags;
}

quint16 KeyTable::x11ModifierMask(ModifierFlags flags) {
    quint16 mask = 0;
    if (flags.contains(ModifierFlags::command()))
        mask |= X11::controlMask;
    if (flags.contains(ModifierFlags::control()))
        mask |= X11::mod4Mask;
    if (flags.contains(ModifierFlags::option()))
        mask |= X11::mod1Mask;
    if (flags.contains(ModifierFlags::shift()))
        mask |= X11::shiftMask;
    return mask;
}

std::optional<KeyboardEvent> KeyTable::keyboardEvent(const QKeyEvent& event) {
    if (event.type() != QEvent::KeyPress && event.type() != QEvent::KeyRelease)
        return std::nullopt;
    const bool press = event.type() == QEvent::KeyPress;
    const bool keypad = event.modifiers().testFlag(Qt::KeypadModifier);

    // The X keycode names the physical key whatever the layout; Qt's key is the
    // fallback where no keycode is known (other platforms, synthetic events).
    std::optional<quint32> virtualKey;
    if (event.nativeScanCode() != 0 && QGuiApplication::platformName() == QLatin1String("xcb"))
        virtualKey = virtualKeyForX11Keycode(event.nativeScanCode());
    if (!virtualKey)
        virtualKey = virtualKeyForQtKey(event.key(), keypad);
    if (!virtualKey)
        return std::nullopt;

    KeyboardEvent result;
    result.keyCode = *virtualKey;
    result.timestamp = static_cast<double>(event.timestamp()) / 1000.0;
    result.isRepeat = event.isAutoRepeat();
    ModifierFlags flags = modifierFlagsFromQt(event.modifiers());
    const ModifierFlags keyFlag = isModifierKey(*virtualKey) ? modifierFlagForVirtualKey(*virtualKey)
                                                             : modifierFlagForQtKey(event.key());
    if (!keyFlag.isEmpty()) {
        // Qt reports the state before or after the change depending on the platform;
        // the key itself says which way it went.
        flags = press ? (flags | keyFlag) : ModifierFlags{flags.rawValue & ~keyFlag.rawValue};
        result.type = KeyboardEvent::Type::flagsChanged;
    } else {
        result.type = press ? KeyboardEvent::Type::keyDown : KeyboardEvent::Type::keyUp;
        result.charactersIgnoringModifiers = charactersIgnoringModifiers(*virtualKey);
        if (event.type() == QEvent::KeyPress && !event.text().isEmpty() &&
            !event.text().front().isNonCharacter() && event.text().front().category() != QChar::Other_Control)
            result.characters = event.text();
    }
    result.modifierFlags = flags;
    return result;
}
