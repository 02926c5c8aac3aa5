#include "annotation/render/AnnotationRenderer.h"
#include "annotation/AnnotationMath.h"
#include "annotation/render/ElementDrawing.h"
#include "annotation/render/ImageFilters.h"
#include "annotation/render/MosaicEngine.h"
#include "platform/PngWriter.h"
#include <QPainterPath>
#include <cmath>

using Case = AnnotationKind::Case;

namespace AnnotationRenderer {

std::optional<QRect> cropPixels(const std::optional<QRectF>& crop, const QSize& imageSize) {
    if (!crop)
        return std::nullopt;
    const QRectF r = AnnotationMath::standardized(*crop);
    const double left = std::floor(r.left()), top = std::floor(r.top());
    const double right = std::ceil(r.right()), bottom = std::ceil(r.bottom());
    if (!std::isfinite(left) || !std::isfinite(top) || !std::isfinite(right) || !std::isfinite(bottom))
        return std::nullopt;
    const double x0 = std::max(left, 0.0), y0 = std::max(top, 0.0);
    const double x1 = std::min(right, double(imageSize.width())),
                 y1 = std::min(bottom, double(imageSize.height()));
    if (!(x1 > x0) || !(y1 > y0))
        return std::nullopt;
    return QRect(int(x0), int(y0), int(x1 - x0), int(y1 - y0));
}

QImage render(const AnnotationDocument& document) {
    const QImage& base = document.base;
    if (base.width() < 1 || base.height() < 1)
        return {};
    // The base's pixels as they are: a copy on all cores in place of clearing and drawing.
    const bool sameFormat = base.format() == QImage::Format_ARGB32_Premultiplied;
    QImage bitmap =
        sameFormat ? ImageFilters::copied(base) : QImage(base.size(), QImage::Format_ARGB32_Premultiplied);
    if (bitmap.isNull())
        return {};
    if (!sameFormat)
        bitmap.fill(Qt::transparent);
    MosaicEngine mosaic(base, MosaicEngine::Use::singleRender);
    {
        QPainter painter(&bitmap);
        if (!sameFormat) {
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(QPointF(0, 0), base);
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        }
        drawElements(document, painter, mosaic, false, std::nullopt);
    }
    if (const std::optional<QRect> crop = cropPixels(document.cropRect, bitmap.size()))
        return bitmap.copy(*crop);
    return bitmap;
}

QByteArray encodePNG(const QImage& image) {
    return PngWriter::encode(image);
}

QByteArray renderPNG(const AnnotationDocument& document) {
    const QImage image = render(document);
    return image.isNull() ? QByteArray() : encodePNG(image);
}

QImage rounded(QImage image, double cornerRadius) {
    if (!(cornerRadius > 0.5) || image.isNull())
        return image;
    // A picture handed over whole is cut in place, without a copy.
    QImage out = image.format() == QImage::Format_ARGB32_Premultiplied
                     ? std::move(image)
                     : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (out.isNull())
        return {};
    const double r = std::min(cornerRadius, std::min(out.width(), out.height()) / 2.0);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(out.rect()), r, r);
    const int side = static_cast<int>(std::ceil(r)) + 1;
    if (out.width() < 2 * side || out.height() < 2 * side) {
        // Corners that meet: the whole picture through the clip.
        QImage whole(out.size(), QImage::Format_ARGB32_Premultiplied);
        if (whole.isNull())
            return {};
        whole.fill(Qt::transparent);
        QPainter painter(&whole);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setClipPath(clip);
        painter.drawImage(QPointF(0, 0), out);
        return whole;
    }
    // Only the corner squares differ from the picture: each is drawn through the clip on
    // its own, so that a full-size picture is neither cleared nor clipped pixel by pixel.
    const QList<QPoint> corners{
        {0, 0}, {out.width() - side, 0}, {0, out.height() - side}, {out.width() - side, out.height() - side}};
    QList<QImage> cut;
    for (const QPoint& at : corners) {
        const QImage source = out.copy(QRect(at, QSize(side, side)));
        QImage corner(side, side, QImage::Format_ARGB32_Premultiplied);
        if (source.isNull() || corner.isNull())
            return {};
        corner.fill(Qt::transparent);
        QPainter painter(&corner);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(-at);
        painter.setClipPath(clip);
        painter.drawImage(QPointF(at), source);
        painter.end();
        cut.append(corner);
    }
    QPainter painter(&out);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (qsizetype i = 0; i < corners.size(); ++i)
        painter.drawImage(corners[i], cut[i]);
    return out;
}

QByteArray roundedPNG(const QImage& image, double cornerRadius) {
    const QImage cut = rounded(image, cornerRadius);
    return cut.isNull() ? QByteArray() : encodePNG(cut);
}

void draw(const AnnotationDocument& document, QPainter& painter, MosaicEngine& mosaic,
          bool hideWatermarkCenterTile, const std::optional<QUuid>& hideContentFor) {
    painter.drawImage(QRectF(QPointF(0, 0), document.pixelSize()), document.base);
    drawElements(document, painter, mosaic, hideWatermarkCenterTile, hideContentFor);
}

void drawElements(const AnnotationDocument& document, QPainter& painter, MosaicEngine& mosaic,
                  bool hideWatermarkCenterTile, const std::optional<QUuid>& hideContentFor) {
    const QSizeF canvas = document.pixelSize();
    bool spotlightsDrawn = false;
    for (const AnnotationElement& element : document.elements) {
        if (element.kind.is(Case::spotlight)) {
            // One veil for all spotlights, at the place of the first.
            if (spotlightsDrawn)
                continue;
            spotlightsDrawn = true;
            QList<AnnotationElement> spotlights;
            for (const AnnotationElement& candidate : document.elements)
                if (candidate.kind.is(Case::spotlight))
                    spotlights.append(candidate);
            ElementDrawing::drawSpotlights(painter, spotlights, canvas);
            continue;
        }
        const bool hidden = hideContentFor && *hideContentFor == element.id;
        ElementDrawing::draw(painter, element, canvas, mosaic, hideWatermarkCenterTile, hidden, hidden);
    }
}

} // namespace AnnotationRenderer
