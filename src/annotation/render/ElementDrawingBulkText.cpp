#include "annotation/AnnotationMath.h"
#include "annotation/TextMeasuring.h"
#include "annotation/render/ElementDrawingParts.h"
#include "annotation/render/TextGlyphs.h"
#include "annotation/render/TranslatedTextLayout.h"
#include "annotation/render/WatermarkLayout.h"
#include <cmath>

using namespace AnnotationMath;

namespace ElementDrawing::Parts {

void drawWatermark(QPainter& p, const QString& text, const AnnotationElement& element, const QSizeF& canvas,
                   bool hideCenterTile) {
    const AnnotationStyle& style = element.style;
    if (text.isEmpty() || !std::isfinite(style.fontSize) || style.fontSize <= 0)
        return;
    const QList<QPointF> centers = WatermarkLayout::tileCenters(
        text, style.fontSize, style.watermarkAngle, style.watermarkSpacing, style.watermarkOffset, canvas);
    if (centers.isEmpty())
        return;
    const QPointF anchor = WatermarkLayout::anchor(canvas, style.watermarkOffset);

    // One tile's glyphs, centred on the origin, built once and moved to every centre.
    const std::shared_ptr<const TextMeasuring> measuring = TextMeasuring::current();
    const double ascent = measuring->ascent(style.fontSize);
    const double lh = measuring->lineHeight(style.fontSize);
    const QStringList lines = text.split(u'\n');
    const double blockHeight = lh * std::max<qsizetype>(lines.size(), 1);
    QPainterPath tile;
    double widest = 0;
    for (qsizetype j = 0; j < lines.size(); ++j) {
        const QString line = lines[j].isEmpty() ? QStringLiteral(" ") : lines[j];
        const double w = measuring->lineWidth(line, style.fontSize);
        widest = std::max(widest, w);
        tile.addPath(TextGlyphs::linePath(line, style.fontSize, false,
                                          QPointF(-w / 2, ascent - blockHeight / 2 + j * lh)));
    }
    const double outlineWidth = style.outlineWidth.value_or(std::max(style.fontSize / 12, 1.5));
    // A tile reaches at most this far from its centre, whatever the angle.
    const double reach = std::hypot(widest, blockHeight) / 2 + (style.textOutline ? outlineWidth : 0) + 2;
    const QRectF visible =
        p.transform().inverted().mapRect(QRectF(0, 0, p.device()->width(), p.device()->height()));
    const QRectF canvasRect = QRectF(QPointF(0, 0), canvas).intersected(visible);

    const QPen outlinePen = pen(outlineColor(style.strokeColor), outlineWidth, Qt::FlatCap, Qt::RoundJoin);
    const QColor fill = style.strokeColor.toQColor();
    for (const QPointF& c : centers) {
        if (hideCenterTile && distance(c, anchor) < 0.5)
            continue;
        // Tiles that cannot touch the canvas are skipped.
        if (c.x() + reach < canvasRect.left() || c.x() - reach > canvasRect.right() ||
            c.y() + reach < canvasRect.top() || c.y() - reach > canvasRect.bottom())
            continue;
        p.save();
        p.translate(c);
        p.rotate(style.watermarkAngle);
        if (style.textOutline)
            p.strokePath(tile, outlinePen);
        p.fillPath(tile, fill);
        p.restore();
    }
}

void drawTranslatedBlock(QPainter& p, const TranslatedBlock& block, const AnnotationElement& element,
                         bool hideGlyphs) {
    const AnnotationStyle& style = element.style;
    const QRectF r = standardized(regionRect(element));
    if (!(r.width() > 0) || !(r.height() > 0))
        return;
    const double fs = std::isfinite(style.fontSize) ? std::max(style.fontSize, 1.0) : 1.0;
    p.save();
    p.setTransform(bodyRotation(element), true);
    if (style.fillColor) {
        const QRectF background = grownBy(r, std::max(0.08 * fs, 1.0));
        const double radius = std::min(std::min(background.width(), background.height()) / 2, 0.15 * fs);
        QPainterPath path;
        path.addRoundedRect(background, radius, radius);
        p.fillPath(path, style.fillColor->toQColor());
    }
    const QString text =
        block.showsSource ? block.source : (block.target.isEmpty() ? block.source : block.target);
    // The fit measured the box with a quarter-em of padding at the sides but only the vertical
    // padding ratio above and below; insetting by a quarter-em vertically too would push the last
    // line's descenders past the clip.
    const double padX = TranslatedTextLayout::paddingRatio * fs;
    const double padY = TranslatedTextLayout::verticalPaddingRatio * fs;
    const QRectF inner = r.adjusted(padX, padY, -padX, -padY);
    if (hideGlyphs || text.isEmpty() || !(inner.width() > 0) || !(inner.height() > 0)) {
        p.restore();
        return;
    }
    QPainterPath clip;
    clip.addRect(r);
    p.setClipPath(clip, Qt::IntersectClip);

    const double required = TranslatedTextLayout::requiredHeight(text, r.width(), fs);
    double extra = 0;
    const QStringList plain =
        TranslatedTextLayout::wrappedLines(text, std::max(r.width() - 0.5 * fs, 1.0), fs);
    if (required + 1 < r.height() && plain.size() >= 2)
        extra = std::min(0.8 * fs, (r.height() - required) / double(plain.size() - 1));

    const QStringList lines = TranslatedTextLayout::wrappedLines(text, inner.width(), fs);
    const double ascent = TextMeasuring::current()->ascent(fs);
    const double advance = TranslatedTextLayout::lineAdvance(fs, extra);
    QPainterPath glyphs;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const double baseline = inner.top() + ascent + i * advance;
        if (baseline - ascent > r.bottom())
            break;
        glyphs.addPath(TextGlyphs::linePath(lines[i], fs, false, QPointF(inner.left(), baseline)));
    }
    p.fillPath(glyphs, style.strokeColor.toQColor());
    p.restore();
}

} // namespace ElementDrawing::Parts
