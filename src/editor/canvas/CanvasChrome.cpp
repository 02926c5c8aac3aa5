// The selection chrome of the canvas: dashed frames round selected elements (turned with
// them), the watermark's centre tile, the frame of a text being typed, and the handles
// of a single selection with the magnifier's dial and pan grip and the watermark's dial.
#include "editor/canvas/AnnotationCanvasView.h"
#include "editor/canvas/InlineEditorField.h"
#include "editor/canvas/TextEditorInteraction.h"

#include "annotation/ElementBounds.h"
#include "annotation/ElementRotation.h"
#include "annotation/HandleLayout.h"
#include "annotation/LeaderSupport.h"
#include "annotation/LensDial.h"
#include "annotation/render/WatermarkLayout.h"
#include "editor/session/AnnotationEditorController.h"
#include "shared/ui/SymbolIcons.h"

#include <QFontMetricsF>
#include <QLineF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

constexpr double chromeLineWidth = 1.5;
constexpr double dashOn = 4;
constexpr double dashOff = 3;
const QString lensPanSymbol = QStringLiteral("hand.raised.fill");

// Dash lengths in points: Qt counts a pen's dash pattern in pen widths.
QPen chromePen(const QColor& color, bool dashed) {
    QPen pen(color, chromeLineWidth);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    if (dashed)
        pen.setDashPattern({dashOn / chromeLineWidth, dashOff / chromeLineWidth});
    return pen;
}

QColor whiteAt(double alpha) {
    return QColor::fromRgbF(1, 1, 1, static_cast<float>(alpha));
}

std::optional<QPointF> firstHandle(const QList<HandlePlacement>& handles, Handle::Case kind) {
    for (const auto& placement : handles) {
        if (placement.handle.is(kind))
            return placement.point;
    }
    return std::nullopt;
}

} // namespace

QRectF AnnotationCanvasView::frameBox(const AnnotationElement& element) {
    if (element.kind.is(AnnotationKind::Case::text))
        return HandleLayout::textFrameBox(LeaderSupport::bodyRect(element), element.style.fontSize);
    if (element.kind.is(AnnotationKind::Case::stepBadge))
        return LeaderSupport::bodyRect(element);
    return ElementBounds::visualBox(element);
}

QList<HandlePlacement> AnnotationCanvasView::worldHandles(const AnnotationElement& element) const {
    QList<HandlePlacement> handles = pathEditID_ == element.id && element.geometry.asPath()
                                         ? HandleLayout::pathPointHandles(element)
                                         : HandleLayout::handles(element);
    const double degrees = ElementRotation::degrees(element);
    if (degrees == 0)
        return handles;
    const QPointF center = ElementRotation::center(element);
    const bool pointGeometry = element.geometry.asPoint() != nullptr;
    for (auto& placement : handles) {
        const Handle& handle = placement.handle;
        // The lens grips stay level; a text or badge turns only its box and leader grip.
        if (handle.is(Handle::Case::lensPan) || handle.is(Handle::Case::lensZoom))
            continue;
        if (pointGeometry && !handle.is(Handle::Case::rect) && !handle.is(Handle::Case::leaderSpawn))
            continue;
        placement.point = ElementRotation::rotate(placement.point, center, degrees);
    }
    return handles;
}

void AnnotationCanvasView::drawSelection(QPainter& painter) const {
    const QList<QUuid> ids = controller_.session().allSelectedIDs();
    if (ids.isEmpty())
        return;
    painter.save();
    for (const QUuid& id : ids) {
        const auto element = documentElement(id);
        if (!element)
            continue;
        if (element->kind.is(AnnotationKind::Case::watermark)) {
            strokeWatermarkTile(painter, *element, accent(), true);
        } else if (element->geometry.asSegment()) {
            // A lone segment shows its handles below, at full strength.
            if (ids.size() > 1)
                drawElementHandles(painter, *element, 0.55);
        } else if (isEditingText() && inlineKind_ == InlineKind::text &&
                   controller_.textEditing().editingText() == id && textAnchor_) {
            drawLiveTextFrame(painter);
        } else {
            strokeElementFrame(painter, *element, accent(), true);
        }
    }
    if (ids.size() == 1 && !isEditingText()) {
        if (const auto element = documentElement(ids.first()))
            drawElementHandles(painter, *element, 1);
    }
    painter.restore();
}

void AnnotationCanvasView::drawLiveTextFrame(QPainter& painter) const {
    // The frame follows every keystroke before the text reaches the document.
    const QString text = inlineFieldText(QString());
    const auto style = liveInlineStyle();
    double fontSize = 0;
    if (style) {
        fontSize = style->fontSize;
    } else {
        const double points = textField_ ? textField_->editor()->fontSize() : 24;
        fontSize = points / imageScale();
    }
    const QPointF anchor = *textAnchor_;
    const QRectF box =
        HandleLayout::textFrameBox(QRectF(anchor, ElementBounds::textSize(text, fontSize)), fontSize);
    QList<QPointF> corners{box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft()};
    const double degrees = style && style->rotation ? *style->rotation : 0;
    // A rotated text turns about its top-left corner, together with the field.
    if (degrees != 0) {
        for (auto& corner : corners)
            corner = ElementRotation::rotate(corner, anchor, degrees);
    }
    strokePolygon(painter, corners, accent(), true);
}

void AnnotationCanvasView::strokePolygon(QPainter& painter, const QList<QPointF>& imageCorners,
                                         const QColor& color, bool dashed) const {
    QPolygonF polygon;
    for (const auto& corner : imageCorners)
        polygon << viewPoint(corner);
    painter.save();
    painter.setPen(chromePen(color, dashed));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolygon(polygon);
    painter.restore();
}

void AnnotationCanvasView::strokeElementFrame(QPainter& painter, const AnnotationElement& element,
                                              const QColor& color, bool dashed) const {
    const QList<QPointF> corners = ElementRotation::worldCorners(frameBox(element), element);
    if (corners.size() == 4)
        strokePolygon(painter, corners, color, dashed);
}

void AnnotationCanvasView::strokeWatermarkTile(QPainter& painter, const AnnotationElement& element,
                                               const QColor& color, bool dashed) const {
    if (!element.kind.is(AnnotationKind::Case::watermark))
        return;
    const QString* own = element.kind.textPayload();
    QString text = own ? *own : QString();
    if (isEditingText() && inlineKind_ == InlineKind::watermark && controller_.isEditingWatermark())
        text = inlineFieldText(text);
    const auto& style = element.style;
    const QList<QPointF> corners =
        WatermarkLayout::centerTileCorners(text, style.fontSize, style.watermarkAngle, style.watermarkOffset,
                                           controller_.document().pixelSize());
    if (corners.size() == 4)
        strokePolygon(painter, corners, color, dashed);
}

void AnnotationCanvasView::drawElementHandles(QPainter& painter, const AnnotationElement& element,
                                              double alpha) const {
    const QList<HandlePlacement> handles = worldHandles(element);

    if (element.kind.is(AnnotationKind::Case::watermark)) {
        if (const auto dial = firstHandle(handles, Handle::Case::watermarkDial)) {
            const QSizeF size = controller_.document().pixelSize();
            const QPointF center(size.width() * 0.5 + element.style.watermarkOffset.width(),
                                 size.height() * 0.5 + element.style.watermarkOffset.height());
            painter.save();
            painter.setPen(chromePen(accent(alpha), true));
            painter.drawLine(QLineF(viewPoint(center), viewPoint(*dial)));
            painter.restore();
        }
    }

    if (element.kind.is(AnnotationKind::Case::magnifier) && element.geometry.asRect() &&
        (selectedRectHovered_ || draggingLensPan_ || draggingLensDial_))
        drawLensDial(painter, element, handles, alpha);

    for (const auto& placement : handles) {
        const Handle& handle = placement.handle;
        if (handle.is(Handle::Case::lensZoom))
            continue;
        if (handle.is(Handle::Case::lensPan) && (!element.kind.is(AnnotationKind::Case::magnifier) ||
                                                 !(selectedRectHovered_ || draggingLensPan_)))
            continue;
        if (draggingLensDial_)
            continue;
        if (draggingLensPan_ && !handle.is(Handle::Case::lensPan))
            continue;
        if (handle.is(Handle::Case::cornerRadius) && !selectedRectHovered_ && hoveredHandle_ != handle)
            continue;
        drawHandleDot(painter, handle, viewPoint(placement.point), alpha);
    }
}

void AnnotationCanvasView::drawLensDial(QPainter& painter, const AnnotationElement& element,
                                        const QList<HandlePlacement>& handles, double alpha) const {
    const auto pan = firstHandle(handles, Handle::Case::lensPan);
    const auto zoomHandle = firstHandle(handles, Handle::Case::lensZoom);
    if (!pan || !zoomHandle)
        return;
    const QPointF p = viewPoint(*pan);
    const double zoom = element.style.magnifierZoom.value_or(4);
    double radius = LensDial::ringRadius(element.geometry.asRect()->normalized()) * imageScale();
    // The ring swells or shrinks a little with the zoom being dragged.
    if (draggingLensDial_)
        radius += std::clamp(4 * (zoom - dialStartZoom_), -12.0, 16.0);

    if (!draggingLensPan_) {
        painter.save();
        painter.setPen(QPen(whiteAt(0.9 * alpha), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(p, radius, radius);
        const QPointF z = viewPoint(*zoomHandle);
        const QPointF delta = z - p;
        const double length = std::max(std::hypot(delta.x(), delta.y()), 1.0);
        const QPointF knob = p + delta / length * radius;
        const bool large = alpha == 1 && (hoveredHandle_ == Handle::lensZoom() || draggingLensDial_);
        const double knobRadius = large ? 7 : 5.5;
        painter.setPen(QPen(whiteAt(alpha), large ? 1.5 : 1));
        painter.setBrush(accent(alpha));
        painter.drawEllipse(knob, knobRadius, knobRadius);
        painter.restore();
    }

    if (draggingLensDial_) {
        const QString text = QString::number(std::lround(zoom * 100)) + QLatin1Char('%');
        const QFont font = readoutFont();
        const QFontMetricsF metrics(font);
        const double w = metrics.horizontalAdvance(text), h = metrics.height();
        // Centred over the ring, 8 points beyond its top.
        const QRectF pill(p.x() - w / 2 - 6, p.y() - radius - 8 - (h + 6), w + 12, h + 6);
        painter.save();
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.6f));
        painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QRectF(pill.x() + 6, pill.y() + 3, w, h), Qt::AlignLeft | Qt::AlignTop, text);
        painter.restore();
    }
}

void AnnotationCanvasView::drawHandleDot(QPainter& painter, const Handle& handle, const QPointF& at,
                                         double alpha) const {
    const bool hovered = alpha == 1 && hoveredHandle_ == handle;
    const bool pan = handle.is(Handle::Case::lensPan);
    double diameter = hovered ? 11 : 8;
    QColor fill = hovered ? accent() : whiteAt(alpha);
    if (pan) {
        diameter = hovered ? 22 : 19;
        fill = hovered ? accent() : whiteAt(0.95 * alpha);
    }
    painter.save();
    painter.setPen(QPen(hovered ? whiteAt(1) : accent(alpha), hovered ? 1.5 : 1));
    painter.setBrush(fill);
    painter.drawEllipse(at, diameter / 2, diameter / 2);
    if (pan && SymbolIcons::isKnown(lensPanSymbol)) {
        const double side = hovered ? 11 : 10;
        painter.setOpacity(alpha);
        SymbolIcons::paint(painter, QRectF(at.x() - side / 2, at.y() - side / 2, side, side), lensPanSymbol,
                           side, hovered ? whiteAt(1) : accent(), true);
    }
    painter.restore();
}
