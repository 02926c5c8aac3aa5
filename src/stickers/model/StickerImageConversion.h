#pragma once
// Pictures as a sticker shows them after quarter turns and mirrors.
#include <QImage>
#include <QRectF>
#include <optional>

namespace StickerImageConversion {
// Turned clockwise by the quarter turns (taken modulo 4, so -1 is 3), then mirrored in
// the turned frame. The image itself when nothing changes.
QImage transformed(const QImage& image, int quarterTurns, bool flipHorizontal, bool flipVertical);
// The part of a picture of that size shown for a viewport in unit coordinates from its
// bottom-left corner (y upwards), in the picture's pixels (y downwards); all of it without
// a viewport.
QRectF sourceRect(const QSizeF& imageSize, const std::optional<QRectF>& unitRect);
} // namespace StickerImageConversion
