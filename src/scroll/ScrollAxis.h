#pragma once
#include "platform/RawEnum.h"

#include <array>
#include <utility>

// The direction a capture scrolls in; stored by its raw value.
enum class ScrollAxis { vertical, horizontal };

inline constexpr std::array<std::pair<ScrollAxis, const char*>, 2> rawValueTable(ScrollAxis) {
    return {{{ScrollAxis::vertical, "vertical"}, {ScrollAxis::horizontal, "horizontal"}}};
}
