#pragma once
#include "platform/RawEnum.h"
#include <array>

// The eight grips of a box, clockwise from the top left; the top side has the
// smaller y. The region selection of the screenshot overlay uses the same type.
enum class RectHandle { topLeft, top, topRight, right, bottomRight, bottom, bottomLeft, left };

inline constexpr std::array<std::pair<RectHandle, const char*>, 8> rawValueTable(RectHandle) {
    return {{{RectHandle::topLeft, "topLeft"},
             {RectHandle::top, "top"},
             {RectHandle::topRight, "topRight"},
             {RectHandle::right, "right"},
             {RectHandle::bottomRight, "bottomRight"},
             {RectHandle::bottom, "bottom"},
             {RectHandle::bottomLeft, "bottomLeft"},
             {RectHandle::left, "left"}}};
}
