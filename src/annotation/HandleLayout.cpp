#include "annotation/HandleLayout.h"
#include "annotation/AnnotationMath.h"
#include "annotation/ElementBounds.h"
#include "annotation/LeaderSupport.h"
#include "annotation/LensDial.h"
#include "annotation/SegmentCurve.h"
#include <cmath>

using namespace AnnotationMath;
using Case = AnnotationKind::Case;

namespace HandleLayout {
namespace {

QList<HandlePlacement> boxHandles(const QRectF& rect) {
    const QRectF r = standardized(rect);
    const double x0 = minX(r), x1 = maxX(r), y0 = minY(r), y1 = maxY(r), mx = midX(r), my = midY(r);
    return {{Handle::rect(RectHandle::topLeft), {x0, y0}},     {Handle::rect(RectHandle::top), {mx, y0}},
            {Handle::rect(RectHandle::topRight), {x1, y0}},    {Handle::rect(RectHandle::right), {x1, my}},
            {Handle::rect(RectHandle::bottomRight), {x1, y1}}, {Handle::rect(RectHandle::bottom), {mx, y1}},
            {Handle::rect(RectHandle::bottomLeft), {x0, y1}},  {Handle::rect(RectHandle::left), {x0, my}}};
}

bool hasCornerRadiusGrip(const AnnotationKind& kind) {
    switch (kind.kind()) {
    case Case::rectangle:
    case Case::mosaic:
    case Case::blur:
    case Case::magnifier:
    case Case::spotlight:
        return true;
    default:
        return false;
    }
}

void appendSegmentHandles(QList<HandlePlacement>& list, const QPointF& a, const QPointF& b,
                          const AnnotationStyle& style) {
    list.append({Handle::segmentStart(), a});
    list.append({Handle::segmentEnd(), b});
    if (style.midPoints && !style.midPoints->isEmpty()) {
        for (int i = 0; i < style.midPoints->size(); ++i)
            list.append({Handle::midPoint(i), style.midPoints->at(i)});
    } else {
        list.append({Handle::curveMid(), SegmentCurve::apex(a, b, style.curvature)});
    }
}

void appendPointHandles(QList<HandlePlacement>& list, const AnnotationElement& element) {
    const AnnotationStyle& style = element.style;
    const QRectF body = LeaderSupport::bodyRect(element);
    const bool isText = element.kind.is(Case::text);
    const QRectF frame = textFrameBox(body, style.fontSize);
    if (isText) {
        list.append({Handle::rect(RectHandle::topLeft), {minX(frame), minY(frame)}});
        list.append({Handle::rect(RectHandle::topRight), {maxX(frame), minY(frame)}});
        list.append({Handle::rect(RectHandle::bottomRight), {maxX(frame), maxY(frame)}});
        list.append({Handle::rect(RectHandle::bottomLeft), {minX(frame), maxY(frame)}});
    } else {
        list.append({Handle::rect(RectHandle::bottomRight), {maxX(body), maxY(body)}});
    }
    if (!LeaderSupport::supportsLeader(element.kind))
        return;
    if (style.leaderTip) {
        list.append({Handle::segmentEnd(), *style.leaderTip});
        if (style.midPoints && !style.midPoints->isEmpty()) {
            for (int i = 0; i < style.midPoints->size(); ++i)
                list.append({Handle::midPoint(i), style.midPoints->at(i)});
        } else {
            const QPointF start = LeaderSupport::leaderStart(element).value_or(mid(body));
            list.append({Handle::curveMid(), SegmentCurve::apex(start, *style.leaderTip, style.curvature)});
        }
    } else {
        list.append({Handle::leaderSpawn(), {midX(body), isText ? minY(frame) : minY(body)}});
    }
}

} // namespace

QRectF textFrameBox(const QRectF& body, double fontSize) {
    const QRectF b = standardized(body);
    const double lift = rounded(textFrameLiftRatio * fontSize);
    return QRectF(b.x() - textFramePadding, b.y() - textFramePadding - lift, b.width() + 2 * textFramePadding,
                  b.height() + 2 * textFramePadding);
}

QPointF watermarkDialPosition(const AnnotationElement& element, const QRectF& rect) {
    const AnnotationStyle& style = element.style;
    const double w = rect.width(), h = rect.height();
    const double radius = std::max(style.watermarkSpacing, 0.3) * std::max(0.12 * std::min(w, h), 1.0);
    const double a = degreesToRadians(style.watermarkAngle);
    return QPointF(midX(rect) + style.watermarkOffset.width() - radius * std::sin(a),
                   midY(rect) + style.watermarkOffset.height() + radius * std::cos(a));
}

QPointF watermarkSizeGrip(const AnnotationElement& element, const QRectF& rect) {
    const AnnotationStyle& style = element.style;
    QString text;
    if (element.kind.is(Case::watermark))
        text = *element.kind.textPayload();
    if (text.isEmpty())
        text = QStringLiteral(" ");
    const QSizeF tile = ElementBounds::textSize(text, style.fontSize);
    const double a = degreesToRadians(style.watermarkAngle);
    const QPointF c(rect.width() / 2 + style.watermarkOffset.width(),
                    rect.height() / 2 + style.watermarkOffset.height());
    const double tw = tile.width() / 2, th = tile.height() / 2;
    return c + QPointF(std::cos(a) * tw - std::sin(a) * th, std::sin(a) * tw + std::cos(a) * th);
}

QList<HandlePlacement> handles(const AnnotationElement& element) {
    QList<HandlePlacement> list;
    const AnnotationStyle& style = element.style;
    switch (element.geometry.kind()) {
    case Geometry::Case::segment: {
        const Geometry::Segment& s = *element.geometry.asSegment();
        appendSegmentHandles(list, s.from, s.to, style);
        break;
    }
    case Geometry::Case::rect: {
        const QRectF r = standardized(*element.geometry.asRect());
        if (element.kind.is(Case::watermark)) {
            list.append({Handle::watermarkDial(), watermarkDialPosition(element, r)});
            list.append({Handle::rect(RectHandle::bottomRight), watermarkSizeGrip(element, r)});
            break;
        }
        list = boxHandles(r);
        if (hasCornerRadiusGrip(element.kind)) {
            const double g =
                std::min(std::max(style.cornerRadius, 18.0), std::min(r.width(), r.height()) / 2);
            list.append({Handle::cornerRadius(), {minX(r) + g, minY(r) + g}});
        }
        if (element.kind.is(Case::magnifier)) {
            list.append({Handle::lensPan(), LensDial::center(r)});
            list.append({Handle::lensZoom(), LensDial::dotPosition(r)});
        }
        break;
    }
    case Geometry::Case::path: {
        const QRectF box = element.geometry.boundingBox();
        if (box.width() > 0 && box.height() > 0)
            list = boxHandles(box);
        break;
    }
    case Geometry::Case::point:
        appendPointHandles(list, element);
        break;
    }
    return list;
}

QList<HandlePlacement> pathPointHandles(const AnnotationElement& element) {
    QList<HandlePlacement> list;
    if (const QList<QPointF>* points = element.geometry.asPath())
        for (int i = 0; i < points->size(); ++i)
            list.append({Handle::midPoint(i), points->at(i)});
    return list;
}

bool effectiveConstraint(const AnnotationKind& kind, bool requested) {
    return requested != kind.is(Case::image);
}

} // namespace HandleLayout
