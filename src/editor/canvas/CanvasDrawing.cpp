// The drawing pass of the canvas: background, checkerboard, the document through the
// renderer, then the crop dimming, hover outline, selection chrome, the border of an
// effect region being drawn, the marquee and the opacity read-out.
#include "editor/canvas/AnnotationCanvasView.h"

#include "annotation/render/AnnotationRenderer.h"
#include "editor/session/AnnotationEditorController.h"
#include "shared/ui/UiStyle.h"
#include "translation/TranslationDiagnostics.h"

#include "platform/PlatformServices.h"
#include "platform/Scheduler.h"

#include <QElapsedTimer>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {

// Two translucent grey squares on a transparent 22-pixel tile, made once.
const QBrush& checkerBrush() {
    static const QBrush brush = [] {
        const int side = int(AnnotationCanvasView::checkerTileSide);
        QImage tile(side, side, QImage::Format_ARGB32_Premultiplied);
        tile.fill(Qt::transparent);
        QPainter painter(&tile);
        const QColor grey = QColor::fromRgbF(0.5f, 0.5f, 0.5f, 0.12f);
        painter.fillRect(0, 0, side / 2, side / 2, grey);
        painter.fillRect(side / 2, side / 2, side / 2, side / 2, grey);
        painter.end();
        return QBrush(tile);
    }();
    return brush;
}

} // namespace

void AnnotationCanvasView::paintEvent(QPaintEvent* event) {
    QElapsedTimer timer;
    timer.start();
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Window));

        const CanvasMapping map = mapping();
        const QRectF content = map.contentRect();
        const double scale = map.imageScale();
        drawChecker(painter, content, QRectF(event->rect()));
        drawDocument(painter, content, scale, QRectF(event->rect()));

        painter.setRenderHint(QPainter::Antialiasing);
        if (!cropRegionMode_)
            drawCropAffordance(painter);
        drawHover(painter);
        drawSelection(painter);
        drawDraftEffectBorder(painter);
        drawMarquee(painter);
        drawOpacityReadout(painter);
    }
    reportTranslatedDrawIfSlow(timer.nsecsElapsed() / 1e9, controller_.document().elements);
}

void AnnotationCanvasView::drawChecker(QPainter& painter, const QRectF& content, const QRectF& dirty) const {
    const QRectF visible = content.intersected(dirty);
    if (visible.width() <= 0 || visible.height() <= 0)
        return;
    painter.save();
    // Anchored at the image's corner, the same size in points at every zoom.
    painter.setBrushOrigin(content.topLeft());
    painter.fillRect(visible, checkerBrush());
    painter.restore();
}

void AnnotationCanvasView::drawDocument(QPainter& painter, const QRectF& content, double scale,
                                        const QRectF& dirty) {
    std::optional<QUuid> hideContentFor;
    if (isEditingText()) {
        hideContentFor = controller_.textEditing().editingBadge();
        if (!hideContentFor)
            hideContentFor = controller_.textEditing().editingText();
    }
    const bool hideWatermarkTile = isEditingText() && inlineKind_ == InlineKind::watermark;
    painter.save();
    const bool partial = !dirty.contains(QRectF(rect()));
    if (partial) {
        // A drag step repaints a small region: elements that cannot reach it are left
        // out, and effects that blur into layers see the clip and keep their layers small.
        painter.setClipRect(dirty, Qt::IntersectClip);
    }
    painter.translate(content.topLeft());
    painter.scale(scale, scale);
    if (!partial) {
        AnnotationRenderer::draw(controller_.document(), painter, controller_.session().mosaic(),
                                 hideWatermarkTile, hideContentFor);
    } else {
        AnnotationDocument visible = controller_.document();
        visible.elements.clear();
        for (const auto& element : controller_.document().elements) {
            // The veil of spotlights and the watermark's tiles cover the whole image.
            const bool wholeImage = element.kind.is(AnnotationKind::Case::spotlight) ||
                                    element.kind.is(AnnotationKind::Case::watermark);
            if (wholeImage || paintExtent(element).intersects(dirty))
                visible.elements.append(element);
        }
        AnnotationRenderer::draw(visible, painter, controller_.session().mosaic(), hideWatermarkTile,
                                 hideContentFor);
    }
    painter.restore();
}

void AnnotationCanvasView::drawCropAffordance(QPainter& painter) const {
    const auto& crop = controller_.document().cropRect;
    if (!crop)
        return;
    const QRectF c = viewRect(*crop);
    painter.save();
    QPainterPath dim;
    dim.setFillRule(Qt::OddEvenFill);
    dim.addRect(contentRect());
    dim.addRect(c);
    painter.fillPath(dim, QColor::fromRgbF(0, 0, 0, 0.5f));
    painter.setPen(QPen(accent(), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(c);
    painter.restore();
}

void AnnotationCanvasView::drawHover(QPainter& painter) const {
    if (!hoveredID_ || controller_.session().allSelectedIDs().contains(*hoveredID_))
        return;
    const auto element = documentElement(*hoveredID_);
    if (!element)
        return;
    const QColor color = accent(0.55);
    if (element->kind.is(AnnotationKind::Case::watermark))
        strokeWatermarkTile(painter, *element, color, false);
    else if (element->geometry.asSegment())
        drawElementHandles(painter, *element, 0.55);
    else
        strokeElementFrame(painter, *element, color, false);
}

void AnnotationCanvasView::drawDraftEffectBorder(QPainter& painter) const {
    const auto id = controller_.draftGesture().activeDraftID();
    if (!id)
        return;
    const auto element = documentElement(*id);
    if (!element || !element->kind.isRegionEffect())
        return;
    painter.save();
    painter.setPen(QPen(accent(0.35), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(viewRect(element->geometry.boundingBox()));
    painter.restore();
}

void AnnotationCanvasView::drawMarquee(QPainter& painter) const {
    const auto marquee = controller_.moves().marqueeRect();
    if (!marquee)
        return;
    const QRectF r = viewRect(*marquee);
    painter.save();
    painter.fillRect(r, accent(0.1));
    painter.setPen(QPen(accent(0.9), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
    painter.restore();
}

QFont AnnotationCanvasView::readoutFont() {
    // Read-outs change digit by digit under the pointer: their digits must be equally wide.
    static const QFont font = [] {
        QFont face = UiStyle::systemFont(11, QFont::DemiBold);
        const QFontMetricsF metrics(face);
        const double zero = metrics.horizontalAdvance(QLatin1Char('0'));
        for (char digit = '1'; digit <= '9'; ++digit) {
            if (std::abs(metrics.horizontalAdvance(QLatin1Char(digit)) - zero) > 0.01) {
                face = QFontDatabase::systemFont(QFontDatabase::FixedFont);
                face.setPointSizeF(11);
                face.setWeight(QFont::DemiBold);
                break;
            }
        }
        return face;
    }();
    return font;
}

void AnnotationCanvasView::drawOpacityReadout(QPainter& painter) const {
    if (!opacityReadout_)
        return;
    const QFont font = readoutFont();
    const QFontMetricsF metrics(font);
    const double textWidth = metrics.horizontalAdvance(opacityReadout_->text);
    const double textHeight = metrics.height();
    const double w = textWidth + 12, h = textHeight + 6;
    const QPointF p = opacityReadout_->at;
    // 2 points inside the left edge, then inside the right edge, which wins.
    double x = std::max(p.x() - w / 2, 2.0);
    x = std::min(x, width() - w - 2);
    // Below the pointer, or above it where there is no room below.
    double y = p.y() + 16;
    if (y + h > height() - 2)
        y = p.y() - 16 - h;
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.72f));
    painter.drawRoundedRect(QRectF(x, y, w, h), 4, 4);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(x + 6, y + 3, textWidth, textHeight), Qt::AlignLeft | Qt::AlignTop,
                     opacityReadout_->text);
    painter.restore();
}

void AnnotationCanvasView::showOpacityReadout(double value, const QPointF& at) {
    if (!std::isfinite(value))
        return;
    const long percent = std::lround(value * 100);
    opacityReadout_ = Readout{QString::number(percent) + QLatin1Char('%'), at};
    update();
    opacityReadoutClear_.cancel();
    QPointer<AnnotationCanvasView> canvas(this);
    opacityReadoutClear_ = platform_.scheduler().schedule(opacityReadoutSeconds, [canvas] {
        if (!canvas)
            return;
        canvas->opacityReadout_.reset();
        canvas->update();
    });
}

int AnnotationCanvasView::slowTranslatedDrawsLogged_ = 0;

bool AnnotationCanvasView::reportTranslatedDrawIfSlow(double elapsedSeconds,
                                                      const QList<AnnotationElement>& elements) {
    if (elapsedSeconds <= slowDrawSeconds || slowTranslatedDrawsLogged_ >= slowDrawReportLimit ||
        elements.isEmpty())
        return false;
    const auto translated = std::count_if(elements.begin(), elements.end(), [](const AnnotationElement& e) {
        return e.kind.is(AnnotationKind::Case::translatedText);
    });
    if (translated == 0)
        return false;
    ++slowTranslatedDrawsLogged_;
    TranslationDiagnostics::write(
        QStringLiteral("note  ") +
        QString::asprintf("SLOW canvas redraw: %.0fms with %d translated block(s) of %d "
                          "element(s)",
                          elapsedSeconds * 1000, int(translated), int(elements.size())));
    return true;
}
