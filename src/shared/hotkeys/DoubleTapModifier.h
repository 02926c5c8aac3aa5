#pragma once
#include "platform/RawEnum.h"

#include <array>

// The modifier key whose double tap triggers an action.
enum class DoubleTapModifier { off, command, option, control };
constexpr std::array<std::pair<DoubleTapModifier, const char*>, 4> rawValueTable(DoubleTapModifier) {
    return {{{DoubleTapModifier::off, "off"},
             {DoubleTapModifier::command, "command"},
             {DoubleTapModifier::option, "option"},
             {DoubleTapModifier::control, "control"}}};
}
