#pragma once
#include <optional>

// The side rule of the bend-while-drawing gesture.
namespace DraftBend {

struct Decision {
    std::optional<double> side; // +1 or -1
    std::optional<double> offset;
};

// An offset of 0 counts as side +1; an offset on the other side of a committed
// bend gives no bend at all.
Decision decide(std::optional<double> offset, std::optional<double> committedSide);

} // namespace DraftBend
