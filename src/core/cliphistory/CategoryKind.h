#pragma once
// Whether a filter category's members are chosen by its rule or filed by hand.
#include "platform/RawEnum.h"

#include <array>
#include <utility>

enum class CategoryKind { smart, manual };

inline constexpr std::array<std::pair<CategoryKind, const char*>, 2> rawValueTable(CategoryKind) {
    return {{{CategoryKind::smart, "smart"}, {CategoryKind::manual, "manual"}}};
}
