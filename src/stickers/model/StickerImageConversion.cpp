#include "stickers/model/StickerImageConversion.h"

#include <QTransform>

QImage StickerImageConversion::transformed(const QImage& image, int quarterTurns, bool flipHorizontal,
                                           bool flipVertical) {
    const int turns = quarterTurns & 3;
    if ((turns == 0 && !flipHorizontal && !flipVertical) || image.width() < 1 || image.height() < 1)
        return image;
    // Qt's y runs downwards, so a positive angle turns clockwise on screen.
    QImage turned = turns == 0 ? image : image.transformed(QTransform().rotate(90.0 * turns));
    if (flipHorizontal || flipVertical)
        turned = turned.mirrored(flipHorizontal, flipVertical);
    return turned;
}

QRectF StickerImageConversion::sourceRect(const QSizeF& imageSize, const std::optional<QRectF>& unitRect) {
    if (!unitRect)
        return QRectF(QPointF(), imageSize);
    const double w = imageSize.width();
    const double h = imageSize.height();
    return QRectF(w * unitRect->x(), h * (1 - unitRect->y() - unitRect->height()), w * unitRect->width(),
                  h * unitRect->height());
}
