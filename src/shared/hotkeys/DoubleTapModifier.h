#pragma once
#include "platform/ModifierFlags.h"
#include "platform/RawEnum.h"

#include <QString>
#include <array>
#include <optional>

// The modifier key whose double tap triggers an action.
enum class DoubleTapModifier { off, command, option, control };
constexpr std::array<std::pair<DoubleTapModifier, const char*>, 4> rawValueTable(DoubleTapModifier) {
    return {{{DoubleTapModifier::off, "off"},
             {DoubleTapModifier::command, "command"},
             {DoubleTapModifier::option, "option"},
             {DoubleTapModifier::control, "control"}}};
}

// The localized name shown in settings pickers, read afresh each time.
QString label(DoubleTapModifier modifier);
// The modifier flag the choice stands for; none for off.
std::optional<ModifierFlags> eventFlag(DoubleTapModifier modifier);
