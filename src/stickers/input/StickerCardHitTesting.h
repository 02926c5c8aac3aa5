#pragma once
// Where a card sticker's pointer layer is grabbed: which edge or corner a point is on, and
// which points it leaves to the controls below it. Layer coordinates, y upwards (0 at the
// card's bottom edge); a rectangle holds its minimum edges, not its maximum ones.
#include "stickers/session/StickerResizeEdge.h"

#include <QPointF>
#include <QRectF>
#include <optional>

namespace StickerCardEdgeHitTester {
inline constexpr double threshold = 8;
inline constexpr double cornerSize = 14;

// Corner squares first (top before bottom, left before right), then the side bands in
// the order left, right, top, bottom; none outside the bounds.
std::optional<StickerResizeEdge> edge(const QRectF& bounds, const QPointF& point, double threshold,
                                      double corner);
} // namespace StickerCardEdgeHitTester

namespace StickerCardHitPolicy {
// Whether the point belongs to the content below: inside, within the reserved band at the
// bottom, and on no edge or corner.
bool yieldsToContent(const QPointF& point, const QRectF& bounds, double reservedBottom);
} // namespace StickerCardHitPolicy
