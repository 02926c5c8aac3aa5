#include "platform/CursorTheme.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>

namespace {

constexpr double drawnSize = 24;

// Black shapes with a white rim, like the classic X pointers, so they show on any
// background.
void outlined(QPainter& painter, const QPainterPath& path, double rim = 1.5) {
    painter.setPen(QPen(Qt::white, 2 * rim, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPath(path);
}

// Thin strokes: white under, black over.
void twoToneLines(QPainter& painter, const QPainterPath& path) {
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawPath(path);
    painter.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawPath(path);
}

QPainterPath arrowPath() {
    QPainterPath path;
    path.addPolygon(
        QPolygonF({{4, 3}, {4, 19.5}, {8.2, 15.6}, {11.2, 22.2}, {14, 21}, {11.1, 14.6}, {16.8, 14.6}}));
    path.closeSubpath();
    return path;
}

QPainterPath resizeLeftRightPath() {
    QPainterPath path;
    path.addPolygon(QPolygonF({{3, 12},
                               {8, 7},
                               {8, 10.5},
                               {16, 10.5},
                               {16, 7},
                               {21, 12},
                               {16, 17},
                               {16, 13.5},
                               {8, 13.5},
                               {8, 17}}));
    path.closeSubpath();
    return path;
}

void drawOpenHand(QPainter& painter) {
    QPainterPath hand;
    hand.setFillRule(Qt::WindingFill);
    // Four fingers, the middle ones longest, over a rounded palm and a thumb.
    const double tops[] = {6, 3.5, 4, 6.5};
    for (int i = 0; i < 4; ++i)
        hand.addRoundedRect(QRectF(6.5 + i * 3, tops[i], 3, 13 - tops[i]), 1.5, 1.5);
    hand.addRoundedRect(QRectF(6.5, 9.5, 12, 11.5), 4, 4);
    QPainterPath thumb;
    thumb.addRoundedRect(QRectF(-1.5, -5, 3, 8), 1.5, 1.5);
    hand.addPath(QTransform().translate(5.5, 14).rotate(-40).map(thumb));
    const QPainterPath simplified = hand.simplified();
    painter.setPen(QPen(Qt::black, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::white);
    painter.drawPath(simplified);
}

} // namespace

CursorThemeImage CursorTheme::drawn(CursorRole role, qreal devicePixelRatio) {
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1;
    const int side = int(std::ceil(drawnSize * ratio));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPointF hotSpot(12, 12);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        switch (role) {
        case CursorRole::arrow:
            outlined(painter, arrowPath(), 1);
            hotSpot = QPointF(4, 3);
            break;
        case CursorRole::crosshair: {
            QPainterPath lines;
            lines.moveTo(12.5, 3.5);
            lines.lineTo(12.5, 21.5);
            lines.moveTo(3.5, 12.5);
            lines.lineTo(21.5, 12.5);
            twoToneLines(painter, lines);
            break;
        }
        case CursorRole::iBeam: {
            QPainterPath beam;
            beam.moveTo(12.5, 5.5);
            beam.lineTo(12.5, 19.5);
            beam.moveTo(9.5, 4.5);
            beam.lineTo(15.5, 4.5);
            beam.moveTo(9.5, 20.5);
            beam.lineTo(15.5, 20.5);
            twoToneLines(painter, beam);
            break;
        }
        case CursorRole::openHand:
            drawOpenHand(painter);
            break;
        case CursorRole::resizeLeftRight:
            outlined(painter, resizeLeftRightPath(), 1);
            break;
        }
    }
    return {image, hotSpot};
}
