#include "stickers/PinnedStickerRanges.h"

#include <QPainter>
#include <QPainterPath>

void PinnedImageAppearance::clipToRoundedPicture(QPainter& painter, const QRectF& bounds) {
    QPainterPath clip;
    clip.addRoundedRect(bounds, cornerRadius, cornerRadius);
    painter.setClipPath(clip);
}
