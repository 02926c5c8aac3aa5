#pragma once
#include "platform/RawEnum.h"

#include <array>

// The screen edge the presentation toolbar is docked to; a bar on a vertical edge lays its
// items out in a column.
enum class PresentationToolbarDock { top, bottom, left, right };
constexpr std::array<std::pair<PresentationToolbarDock, const char*>, 4>
rawValueTable(PresentationToolbarDock) {
    return {{{PresentationToolbarDock::top, "top"},
             {PresentationToolbarDock::bottom, "bottom"},
             {PresentationToolbarDock::left, "left"},
             {PresentationToolbarDock::right, "right"}}};
}

constexpr bool isVertical(PresentationToolbarDock edge) {
    return edge == PresentationToolbarDock::left || edge == PresentationToolbarDock::right;
}
