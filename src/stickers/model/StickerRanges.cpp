#include "stickers/model/StickerRanges.h"

#include <QPainter>
#include <QPainterPath>

void StickerAppearance::clipToRoundedPicture(QPainter& painter, const QRectF& bounds) {
    QPainterPath clip;
    clip.addRoundedRect(bounds, cornerRadius, cornerRadius);
    painter.setClipPath(clip);
}
