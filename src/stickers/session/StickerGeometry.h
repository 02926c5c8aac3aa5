#pragma once
// How a rescaled or zoomed sticker keeps the point under the pointer in place, how it is
// moved onto a screen, and the edge hit tests of text stickers. Rectangles are in global
// screen points, y growing upwards, unless stated; positions round to whole points,
// halves away from zero.
#include "stickers/session/StickerResizeEdge.h"

#include <QPointF>
#include <QRectF>
#include <optional>

namespace StickerScaleGeometry {
// The new size placed so that the anchor keeps its relative place in the frame; centred on
// the old frame when the anchor lies outside it or the frame is empty.
QRectF frameKeepingAnchor(const QPointF& anchorScreen, const QRectF& oldFrame, const QSizeF& newSize);
// The frame moved the least so that it lies in the container; a frame larger than the
// container on an axis ends covering it. Not rounded.
QRectF frameShifted(const QRectF& container, const QRectF& frame);
} // namespace StickerScaleGeometry

namespace StickerViewportGeometry {
// Whether the window shows only part of the full-scale (virtual) content.
bool isCropped(const QSizeF& virtualSize, const QSizeF& windowSize);
// The virtual frame scaled by the ratio about the anchor (the old window's centre when the
// anchor lies outside it), with the new size.
QRectF virtualFrameKeepingAnchor(const QPointF& anchorScreen, const QRectF& oldWindowFrame,
                                 const QPointF& oldVirtualOrigin, double scaleRatio,
                                 const QSizeF& newVirtualSize);
// The virtual frame itself, unless a screen is known and a side exceeds maxLength: then
// the part of it on the screen, each side at least 1.
QRectF windowFrame(const QRectF& virtualFrame, const std::optional<QRectF>& screen, double maxLength);
} // namespace StickerViewportGeometry

// Text sticker window edges: sides only, never corners.
namespace StickerTextResizeEdgeHitTester {
std::optional<StickerResizeEdge> edge(const QRectF& windowFrame, const QPointF& screenPoint,
                                      double threshold);
} // namespace StickerTextResizeEdgeHitTester

// Edges of a text sticker's scrolling view, in view coordinates: the lower right corner
// and the four sides, with a narrow band on the right beside the scroll bar.
namespace StickerTextScrollResizeHitTester {
std::optional<StickerResizeEdge> edge(const QRectF& bounds, const QPointF& point, bool isFlipped,
                                      double standardThreshold, double trailingThreshold,
                                      double cornerThreshold);
} // namespace StickerTextScrollResizeHitTester
