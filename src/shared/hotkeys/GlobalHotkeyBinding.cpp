#include "shared/hotkeys/GlobalHotkeyBinding.h"

#include "platform/KeyTable.h"
#include "shared/hotkeys/GlobalHotKey.h"
#include "shared/localization/Localization.h"

quint32 GlobalHotkeyBinding::carbonModifiersFrom(ModifierFlags flags) {
    return KeyTable::carbonMask(flags);
}

std::optional<GlobalHotkeyBinding> GlobalHotkeyBinding::fromEvent(const KeyboardEvent& event) {
    if (event.type != KeyboardEvent::Type::keyDown)
        return std::nullopt;
    const quint32 mask = carbonModifiersFrom(event.modifierFlags);
    if ((mask & requiredModifiersMask) == 0)
        return std::nullopt;
    if (KeyTable::isModifierKey(event.keyCode))
        return std::nullopt;
    return GlobalHotkeyBinding{event.keyCode, mask};
}

QString GlobalHotkeyBinding::displayName() const {
    return GlobalHotKey::displayName(keyCode, carbonModifiers);
}

QString GlobalHotkeyBinding::notSetLabel() {
    return L(QStringLiteral("hotkey.notSet"));
}

QString GlobalHotkeyBinding::settingsDisplayName(const std::optional<GlobalHotkeyBinding>& binding) {
    return binding ? binding->displayName() : notSetLabel();
}

QString GlobalHotkeyBinding::menuKeyEquivalent() const {
    static const char* const letters = "asdfhgzxcv";
    if (keyCode <= 9)
        return QString(QChar(letters[keyCode]));
    switch (keyCode) {
    case 11:
        return QStringLiteral("b");
    case 12:
        return QStringLiteral("q");
    case 13:
        return QStringLiteral("w");
    case 14:
        return QStringLiteral("e");
    case 15:
        return QStringLiteral("r");
    case 16:
        return QStringLiteral("y");
    case 17:
        return QStringLiteral("t");
    case 18:
        return QStringLiteral("1");
    case 19:
        return QStringLiteral("2");
    case 20:
        return QStringLiteral("3");
    case 21:
        return QStringLiteral("4");
    case 22:
        return QStringLiteral("6");
    case 23:
        return QStringLiteral("5");
    case 25:
        return QStringLiteral("9");
    case 26:
        return QStringLiteral("7");
    case 28:
        return QStringLiteral("8");
    case 29:
        return QStringLiteral("0");
    case 31:
        return QStringLiteral("o");
    case 32:
        return QStringLiteral("u");
    case 34:
        return QStringLiteral("i");
    case 35:
        return QStringLiteral("p");
    case 36:
    case 76:
        return QStringLiteral("\r");
    case 37:
        return QStringLiteral("l");
    case 38:
        return QStringLiteral("j");
    case 40:
        return QStringLiteral("k");
    case 45:
        return QStringLiteral("n");
    case 46:
        return QStringLiteral("m");
    case 48:
        return QStringLiteral("\t");
    case 49:
        return QStringLiteral(" ");
    case 53:
        return QString(QChar(0x1b));
    default:
        return {};
    }
}

ModifierFlags GlobalHotkeyBinding::menuKeyEquivalentModifierMask() const {
    return KeyTable::modifierFlagsFromCarbonMask(carbonModifiers);
}
