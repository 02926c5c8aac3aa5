#include "shared/hotkeys/DoubleTapModifier.h"

#include "shared/localization/Localization.h"

QString label(DoubleTapModifier modifier) {
    return L(QStringLiteral("doubletap.") + toRawValue(modifier));
}

std::optional<ModifierFlags> eventFlag(DoubleTapModifier modifier) {
    switch (modifier) {
    case DoubleTapModifier::off:
        return std::nullopt;
    case DoubleTapModifier::command:
        return ModifierFlags::command();
    case DoubleTapModifier::option:
        return ModifierFlags::option();
    case DoubleTapModifier::control:
        return ModifierFlags::control();
    }
    return std::nullopt;
}
