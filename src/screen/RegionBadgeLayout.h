#pragma once
#include "platform/RawEnum.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <array>
#include <utility>

// Where the size badge of a selection goes. Coordinates are those of the overlay with
// y upwards: "top" is the larger y.
namespace RegionBadgeLayout {
inline constexpr double gap = 4;
inline constexpr double margin = 4;

enum class Slot { above, below, inside };
enum class Corner { topLeft, topRight, bottomLeft, bottomRight };

inline constexpr std::array<Corner, 4> allCorners = {Corner::topLeft, Corner::topRight, Corner::bottomLeft,
                                                     Corner::bottomRight};

QRectF frame(const QSizeF& badgeSize, const QRectF& region, const QRectF& bounds, Corner corner,
             const QList<QRectF>& avoiding = {});
std::pair<Slot, QRectF> placement(const QSizeF& badgeSize, const QRectF& region, const QRectF& bounds,
                                  Corner corner, const QList<QRectF>& avoiding = {});
// The corner of the rectangle nearest to the point; ties go to the earlier corner.
Corner nearestCorner(const QPointF& point, const QRectF& rect);
} // namespace RegionBadgeLayout

inline constexpr std::array<std::pair<RegionBadgeLayout::Slot, const char*>, 3>
rawValueTable(RegionBadgeLayout::Slot) {
    return {{{RegionBadgeLayout::Slot::above, "above"},
             {RegionBadgeLayout::Slot::below, "below"},
             {RegionBadgeLayout::Slot::inside, "inside"}}};
}
inline constexpr std::array<std::pair<RegionBadgeLayout::Corner, const char*>, 4>
rawValueTable(RegionBadgeLayout::Corner) {
    return {{{RegionBadgeLayout::Corner::topLeft, "topLeft"},
             {RegionBadgeLayout::Corner::topRight, "topRight"},
             {RegionBadgeLayout::Corner::bottomLeft, "bottomLeft"},
             {RegionBadgeLayout::Corner::bottomRight, "bottomRight"}}};
}
