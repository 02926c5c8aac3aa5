#include "stickers/content/StickerImageCropView.h"

#include "stickers/model/StickerRanges.h"

#include <QPainter>

namespace {

// The viewport in the picture's own y-down terms.
QRectF downwardUnitRect(const QRectF& unitRect) {
    return QRectF(unitRect.x(), 1 - unitRect.y() - unitRect.height(), unitRect.width(), unitRect.height());
}

bool isPlain(int quarterTurns, bool flipHorizontal, bool flipVertical) {
    return (quarterTurns & 3) == 0 && !flipHorizontal && !flipVertical;
}

} // namespace

StickerImageCropView::StickerImageCropView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pinnedImageCrop"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void StickerImageCropView::setImage(const QImage& image) {
    if (image.cacheKey() == image_.cacheKey() && image.isNull() == image_.isNull())
        return;
    image_ = image;
    update();
}

void StickerImageCropView::setLayerTransform(const QTransform& transform) {
    if (transform == layerTransform_)
        return;
    layerTransform_ = transform;
    update();
}

std::optional<StickerImageCropView::Geometry>
StickerImageCropView::geometry(const QSizeF& pictureSize, const QRectF& bounds, const QRectF& unitRect,
                               int quarterTurns, bool flipHorizontal, bool flipVertical) {
    const double w = pictureSize.width();
    const double h = pictureSize.height();
    if (w <= 0 || h <= 0 || unitRect.width() <= 0 || unitRect.height() <= 0 || bounds.isEmpty())
        return std::nullopt;
    const int turns = quarterTurns & 3;
    const bool odd = turns % 2 == 1;
    const double ow = odd ? h : w;
    const double oh = odd ? w : h;
    const QRectF unit = downwardUnitRect(unitRect);
    const QRectF crop(ow * unit.x(), oh * unit.y(), ow * unit.width(), oh * unit.height());
    if (crop.width() <= 0 || crop.height() <= 0)
        return std::nullopt;
    // O: picture to displayed picture. Qt's y runs downwards, so a positive angle turns
    // clockwise on the screen; the mirrors act on the turned picture.
    QTransform orientation;
    orientation.translate(ow / 2, oh / 2);
    orientation.scale(flipHorizontal ? -1 : 1, flipVertical ? -1 : 1);
    orientation.rotate(90.0 * turns);
    orientation.translate(-w / 2, -h / 2);
    // V: displayed picture to view, the crop stretched over the bounds.
    QTransform view;
    view.translate(bounds.x(), bounds.y());
    view.scale(bounds.width() / crop.width(), bounds.height() / crop.height());
    view.translate(-crop.x(), -crop.y());
    const QTransform m = orientation * view;
    bool invertible = false;
    const QTransform inverse = m.inverted(&invertible);
    if (!invertible)
        return std::nullopt;
    const QRectF reach = inverse.mapRect(bounds).intersected(QRectF(0, 0, w, h));
    if (reach.width() <= 0 || reach.height() <= 0)
        return std::nullopt;
    return Geometry{m, reach};
}

void StickerImageCropView::draw(QPainter& painter, const QImage& image, const QRectF& bounds,
                                const QRectF& unitRect, int quarterTurns, bool flipHorizontal,
                                bool flipVertical) {
    if (image.isNull() || unitRect.width() <= 0 || unitRect.height() <= 0)
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSizeF size(image.size());
    if (isPlain(quarterTurns, flipHorizontal, flipVertical)) {
        const QRectF unit = downwardUnitRect(unitRect);
        const QRectF source(size.width() * unit.x(), size.height() * unit.y(), size.width() * unit.width(),
                            size.height() * unit.height());
        painter.drawImage(bounds, image, source);
        return;
    }
    const std::optional<Geometry> placed =
        geometry(size, bounds, unitRect, quarterTurns, flipHorizontal, flipVertical);
    if (!placed)
        return;
    painter.save();
    painter.setTransform(placed->pictureToView, true);
    painter.drawImage(placed->pictureRect, image, placed->pictureRect);
    painter.restore();
}

void StickerImageCropView::paintEvent(QPaintEvent*) {
    if (image_.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    if (!layerTransform_.isIdentity()) {
        painter.translate(bounds.center());
        painter.setTransform(layerTransform_, true);
        painter.translate(-bounds.center());
    }
    StickerAppearance::clipToRoundedPicture(painter, bounds);
    draw(painter, image_, bounds, unitRect_, quarterTurns_, flipHorizontal_, flipVertical_);
}
