#pragma once
#include "platform/RawEnum.h"

#include <array>

// The screens presentation mode covers.
enum class PresentationScope { currentScreen, allScreens };
constexpr std::array<std::pair<PresentationScope, const char*>, 2> rawValueTable(PresentationScope) {
    return {
        {{PresentationScope::currentScreen, "currentScreen"}, {PresentationScope::allScreens, "allScreens"}}};
}
