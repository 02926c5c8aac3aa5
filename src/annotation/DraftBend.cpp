#include "annotation/DraftBend.h"

namespace DraftBend {

Decision decide(std::optional<double> offset, std::optional<double> committedSide) {
    if (!offset)
        return {};
    const double side = *offset < 0 ? -1.0 : 1.0;
    if (committedSide && *committedSide != side)
        return {};
    return {side, offset};
}

} // namespace DraftBend
