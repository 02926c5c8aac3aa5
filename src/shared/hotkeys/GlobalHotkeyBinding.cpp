#include "shared/hotkeys/GlobalHotkeyBinding.h"

#include "platform/KeyTable.h"
#include "shared/hotkeys/GlobalHotKey.h"
#include "shared/localization/Localization.h"

quint32 GlobalHotkeyBinding::modifierMaskFrom(ModifierFlags flags) {
    return KeyTable::storedModifierMask(flags);
}

std::optional<GlobalHotkeyBinding> GlobalHotkeyBinding::fromEvent(const KeyboardEvent& event) {
    if (event.type != KeyboardEvent::Type::keyDown)
        return std::nullopt;
    const quint32 mask = modifierMaskFrom(event.modifierFlags);
    if ((mask & requiredModifiersMask) == 0)
        return std::nullopt;
    if (KeyTable::isModifierKey(event.keyCode))
        return std::nullopt;
    return GlobalHotkeyBinding{event.keyCode, mask};
}

QString GlobalHotkeyBinding::displayName() const {
    return GlobalHotKey::displayName(keyCode, modifierMask);
}

QString GlobalHotkeyBinding::notSetLabel() {
    return L(QStringLiteral("hotkey.notSet"));
}

QString GlobalHotkeyBinding::settingsDisplayName(const std::optional<GlobalHotkeyBinding>& binding) {
    return binding ? binding->displayName() : notSetLabel();
}

QString GlobalHotkeyBinding::menuKeyEquivalent() const {
    switch (keyCode) {
    case 36:
    case 76:
        return QStringLiteral("\r");
    case 48:
        return QStringLiteral("\t");
    case 49:
        return QStringLiteral(" ");
    case 53:
        return QString(QChar(0x1b));
    default:
        break;
    }
    // Letter and digit keys: the hot key's own label in lower case; other keys have none.
    const QString label = KeyTable::keyLabel(keyCode);
    if (label.size() == 1 && label.front().isLetterOrNumber())
        return label.toLower();
    return {};
}

ModifierFlags GlobalHotkeyBinding::menuKeyEquivalentModifierMask() const {
    return KeyTable::modifierFlagsFromStoredMask(modifierMask);
}
