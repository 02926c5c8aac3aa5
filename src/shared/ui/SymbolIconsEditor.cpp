#include "shared/ui/SymbolIconsEditor.h"

#include <QPainterPath>
#include <cmath>

namespace SymbolIconsEditor {
namespace {

constexpr double stroke = 1.5;

// Runs the drawing in a 16-unit square with a round black pen and no brush.
Drawing units(std::function<void(QPainter&)> draw) {
    return [draw = std::move(draw)](QPainter& painter, double side) {
        painter.save();
        painter.scale(side / 16.0, side / 16.0);
        painter.setPen(QPen(Qt::black, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        draw(painter);
        painter.restore();
    };
}

void filled(QPainter& painter) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
}

void letter(QPainter& painter, const QRectF& box, const QString& text, double points, bool bold = true) {
    QFont font(QStringLiteral("Helvetica"));
    font.setPointSizeF(points);
    font.setBold(bold);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(box, Qt::AlignCenter, text);
}

QPainterPath drop() {
    QPainterPath path;
    path.moveTo(8, 1.5);
    path.quadTo(13, 7.5, 13, 10.3);
    path.cubicTo(13, 13.2, 10.8, 15, 8, 15);
    path.cubicTo(5.2, 15, 3, 13.2, 3, 10.3);
    path.quadTo(3, 7.5, 8, 1.5);
    return path;
}

QPainterPath grid(double cell, double gap) {
    QPainterPath path;
    const double start = (16 - 3 * cell - 2 * gap) / 2;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            path.addRect(start + column * (cell + gap), start + row * (cell + gap), cell, cell);
    return path;
}

QPainterPath arrowHead(QPointF tip, double degrees, double length = 4.5) {
    const double radians = degrees * M_PI / 180.0;
    QPainterPath path;
    for (double side : {-1.0, 1.0}) {
        const double angle = radians + M_PI + side * M_PI / 4;
        path.moveTo(tip + QPointF(std::cos(angle), std::sin(angle)) * length);
        path.lineTo(tip);
    }
    return path;
}

} // namespace

void addSymbols(const AddThemed& themed, const AddDrawn& drawn) {
    themed("arrow.clockwise", "view-refresh-symbolic");

    // Tools
    drawn("rectangle", units([](QPainter& p) { p.drawRoundedRect(QRectF(2, 4, 12, 8), 1.5, 1.5); }));
    drawn("circle", units([](QPainter& p) { p.drawEllipse(QRectF(2.5, 2.5, 11, 11)); }));
    drawn("scribble", units([](QPainter& p) {
              QPainterPath path;
              path.moveTo(2, 12);
              path.cubicTo(3.5, 3, 7, 2.5, 7, 8);
              path.cubicTo(7, 13.5, 11, 13.5, 14, 4);
              p.drawPath(path);
          }));
    drawn("arrow.up.right", units([](QPainter& p) {
              p.drawLine(QPointF(3, 13), QPointF(12.5, 3.5));
              p.drawPath(arrowHead(QPointF(12.5, 3.5), -45, 6));
          }));
    drawn("line.diagonal", units([](QPainter& p) { p.drawLine(QPointF(3, 13), QPointF(13, 3)); }));
    // The live tools and the live context menu's scope row
    drawn("highlighter", units([](QPainter& p) {
              // A chisel-tipped marker leaning right, over the stroke it leaves.
              QPainterPath body;
              body.moveTo(6.5, 9.5);
              body.lineTo(12.5, 1.5);
              body.lineTo(15, 3.5);
              body.lineTo(9, 11.5);
              body.closeSubpath();
              p.drawPath(body);
              p.drawPolyline(QPolygonF({QPointF(6.5, 9.5), QPointF(5.5, 12.5), QPointF(9, 11.5)}));
              p.drawLine(QPointF(1.5, 14.5), QPointF(10, 14.5));
          }));
    drawn("character.cursor.ibeam", units([](QPainter& p) {
              p.drawLine(QPointF(8, 2.5), QPointF(8, 13.5));
              p.drawLine(QPointF(5, 2), QPointF(11, 2));
              p.drawLine(QPointF(5, 14), QPointF(11, 14));
          }));
    drawn("number.circle", units([](QPainter& p) {
              p.drawEllipse(QRectF(1.75, 1.75, 12.5, 12.5));
              p.setPen(QPen(Qt::black, 1.1, Qt::SolidLine, Qt::RoundCap));
              p.drawLine(QPointF(6.8, 4.8), QPointF(6, 11.2));
              p.drawLine(QPointF(10, 4.8), QPointF(9.2, 11.2));
              p.drawLine(QPointF(4.8, 6.8), QPointF(11.4, 6.8));
              p.drawLine(QPointF(4.6, 9.2), QPointF(11.2, 9.2));
          }));
    drawn("cursorarrow.rays", units([](QPainter& p) {
              // A pointer arrow with rays round its tip.
              QPainterPath arrow;
              arrow.moveTo(7, 6);
              arrow.lineTo(7, 15);
              arrow.lineTo(9.2, 12.8);
              arrow.lineTo(10.8, 15.8);
              arrow.lineTo(12.2, 15.1);
              arrow.lineTo(10.6, 12.2);
              arrow.lineTo(13.6, 11.9);
              arrow.closeSubpath();
              p.fillPath(arrow, Qt::black);
              p.setPen(QPen(Qt::black, 1.3, Qt::SolidLine, Qt::RoundCap));
              p.drawLine(QPointF(7, 0.8), QPointF(7, 3));
              p.drawLine(QPointF(1, 6), QPointF(3.5, 6));
              p.drawLine(QPointF(2.6, 1.8), QPointF(4.3, 3.5));
              p.drawLine(QPointF(11.4, 1.8), QPointF(9.7, 3.5));
              p.drawLine(QPointF(1.8, 10.4), QPointF(3.6, 8.8));
          }));
    drawn("eraser", units([](QPainter& p) {
              // A block leaning right, its rubber end at the lower left, over a base line.
              QPainterPath body;
              body.moveTo(2.5, 10);
              body.lineTo(9, 3.5);
              body.lineTo(14, 8.5);
              body.lineTo(8.5, 14);
              body.lineTo(6.5, 14);
              body.closeSubpath();
              p.drawPath(body);
              p.drawLine(QPointF(5.5, 7), QPointF(11, 12.5));
              p.drawLine(QPointF(8.5, 14.5), QPointF(15, 14.5));
          }));
    drawn("rectangle.on.rectangle", units([](QPainter& p) {
              p.drawRoundedRect(QRectF(5, 2.5, 9.5, 7.5), 1.2, 1.2);
              p.drawPolyline(QPolygonF(
                  {QPointF(5, 6), QPointF(1.5, 6), QPointF(1.5, 13.5), QPointF(11, 13.5), QPointF(11, 10)}));
          }));
    drawn("t.square", units([](QPainter& p) {
              p.drawRoundedRect(QRectF(1.75, 1.75, 12.5, 12.5), 2.5, 2.5);
              letter(p, QRectF(0, 0, 16, 16), QStringLiteral("T"), 8);
          }));
    drawn("1.circle", units([](QPainter& p) {
              p.drawEllipse(QRectF(1.75, 1.75, 12.5, 12.5));
              letter(p, QRectF(0, 0, 16, 16), QStringLiteral("1"), 7.5);
          }));
    drawn("square.grid.3x3.fill", units([](QPainter& p) {
              filled(p);
              p.drawPath(grid(3.8, 1.2));
          }));
    drawn("square.grid.3x3", units([](QPainter& p) {
              p.setPen(QPen(Qt::black, 1));
              p.drawPath(grid(3.4, 1.4));
          }));
    drawn("flashlight.on.fill", units([](QPainter& p) {
              filled(p);
              QPainterPath body;
              body.moveTo(4, 6);
              body.lineTo(12, 6);
              body.lineTo(10, 9.5);
              body.lineTo(10, 15);
              body.lineTo(6, 15);
              body.lineTo(6, 9.5);
              body.closeSubpath();
              p.drawPath(body);
              p.setPen(QPen(Qt::black, 1.2, Qt::SolidLine, Qt::RoundCap));
              p.drawLine(QPointF(8, 1), QPointF(8, 3.5));
              p.drawLine(QPointF(3.5, 2.2), QPointF(4.8, 4.2));
              p.drawLine(QPointF(12.5, 2.2), QPointF(11.2, 4.2));
          }));
    drawn("seal", units([](QPainter& p) {
              QPainterPath star;
              const int points = 12;
              for (int i = 0; i <= 2 * points; ++i) {
                  const double angle = i * M_PI / points - M_PI / 2;
                  const double radius = i % 2 == 0 ? 7 : 5.8;
                  const QPointF point(8 + radius * std::cos(angle), 8 + radius * std::sin(angle));
                  if (i == 0)
                      star.moveTo(point);
                  else
                      star.lineTo(point);
              }
              p.setPen(QPen(Qt::black, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
              p.drawPath(star);
              p.drawEllipse(QRectF(5, 5, 6, 6));
          }));
    drawn("crop", units([](QPainter& p) {
              QPainterPath path;
              path.moveTo(4.5, 1);
              path.lineTo(4.5, 11.5);
              path.lineTo(15, 11.5);
              path.moveTo(1, 4.5);
              path.lineTo(11.5, 4.5);
              path.lineTo(11.5, 15);
              p.drawPath(path);
          }));

    // Modes and finishing
    drawn("text.viewfinder", units([](QPainter& p) {
              QPainterPath corners;
              for (QPointF corner :
                   {QPointF(1.5, 1.5), QPointF(14.5, 1.5), QPointF(14.5, 14.5), QPointF(1.5, 14.5)}) {
                  const double dx = corner.x() < 8 ? 3.5 : -3.5;
                  const double dy = corner.y() < 8 ? 3.5 : -3.5;
                  corners.moveTo(corner + QPointF(0, dy));
                  corners.lineTo(corner);
                  corners.lineTo(corner + QPointF(dx, 0));
              }
              p.drawPath(corners);
              letter(p, QRectF(0, 0, 16, 16), QStringLiteral("T"), 7);
          }));
    drawn("camera.viewfinder", units([](QPainter& p) {
              QPainterPath corners;
              for (QPointF corner :
                   {QPointF(1.5, 1.5), QPointF(14.5, 1.5), QPointF(14.5, 14.5), QPointF(1.5, 14.5)}) {
                  const double dx = corner.x() < 8 ? 3.5 : -3.5;
                  const double dy = corner.y() < 8 ? 3.5 : -3.5;
                  corners.moveTo(corner + QPointF(0, dy));
                  corners.lineTo(corner);
                  corners.lineTo(corner + QPointF(dx, 0));
              }
              p.drawPath(corners);
              p.drawRoundedRect(QRectF(4.5, 6, 7, 5), 1, 1);
              p.drawLine(QPointF(6.5, 5), QPointF(9.5, 5));
              p.drawEllipse(QPointF(8, 8.5), 1.3, 1.3);
          }));
    drawn("person.and.background.dotted", units([](QPainter& p) {
              p.setPen(QPen(Qt::black, 1.2, Qt::DotLine, Qt::RoundCap, Qt::RoundJoin));
              p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 2, 2);
              filled(p);
              p.drawEllipse(QPointF(8, 6.3), 2.3, 2.3);
              QPainterPath shoulders;
              shoulders.moveTo(3.5, 14.5);
              shoulders.cubicTo(3.8, 10.2, 12.2, 10.2, 12.5, 14.5);
              shoulders.closeSubpath();
              p.drawPath(shoulders);
          }));
    drawn("translate", units([](QPainter& p) {
              p.drawRoundedRect(QRectF(1.5, 1.5, 8, 8), 1.5, 1.5);
              letter(p, QRectF(1.5, 1.5, 8, 8), QStringLiteral("A"), 5.5);
              p.setPen(QPen(Qt::black, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
              p.drawRoundedRect(QRectF(6.5, 6.5, 8, 8), 1.5, 1.5);
              letter(p, QRectF(6.5, 6.5, 8, 8), QStringLiteral("a"), 5.5);
          }));
    // The card's layout switch: two panes side by side, or one above the other.
    drawn("rectangle.split.2x1", units([](QPainter& p) {
              p.drawRoundedRect(QRectF(1.5, 3, 13, 10), 1.5, 1.5);
              p.drawLine(QPointF(8, 3), QPointF(8, 13));
          }));
    drawn("rectangle.split.1x2", units([](QPainter& p) {
              p.drawRoundedRect(QRectF(3, 1.5, 10, 13), 1.5, 1.5);
              p.drawLine(QPointF(3, 8), QPointF(13, 8));
          }));
    drawn("scroll", units([](QPainter& p) {
              p.drawRoundedRect(QRectF(3, 1.5, 10, 9), 1.5, 1.5);
              p.drawLine(QPointF(8, 8), QPointF(8, 14.5));
              p.drawPath(arrowHead(QPointF(8, 14.5), 90, 3));
          }));

    // Style controls
    drawn("paintpalette", units([](QPainter& p) {
              QPainterPath palette;
              palette.setFillRule(Qt::OddEvenFill);
              palette.moveTo(8, 1.5);
              palette.cubicTo(12.5, 1.5, 15, 4.5, 15, 7.5);
              palette.cubicTo(15, 10, 12.5, 10, 11.5, 10);
              palette.cubicTo(10, 10, 9.5, 11.5, 10.2, 12.5);
              palette.cubicTo(11, 13.8, 10, 14.5, 8, 14.5);
              palette.cubicTo(4, 14.5, 1, 11.5, 1, 8);
              palette.cubicTo(1, 4.5, 4, 1.5, 8, 1.5);
              palette.closeSubpath();
              for (QPointF hole : {QPointF(4.5, 8.5), QPointF(5.5, 5), QPointF(9, 4), QPointF(12, 6)})
                  palette.addEllipse(hole, 1.1, 1.1);
              filled(p);
              p.drawPath(palette);
          }));
    drawn("drop", units([](QPainter& p) { p.drawPath(drop()); }));
    drawn("drop.fill", units([](QPainter& p) {
              filled(p);
              p.drawPath(drop());
          }));
    drawn("circle.lefthalf.filled", units([](QPainter& p) {
              p.drawEllipse(QRectF(2, 2, 12, 12));
              filled(p);
              p.drawPie(QRectF(2, 2, 12, 12), 90 * 16, 180 * 16);
          }));
    drawn("square.dashed", units([](QPainter& p) {
              QPen pen(Qt::black, stroke, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
              pen.setDashPattern({2, 1.4});
              p.setPen(pen);
              p.drawRect(QRectF(2, 2, 12, 12));
          }));
    drawn("shadow", units([](QPainter& p) {
              p.save();
              filled(p);
              QPainterPath shade;
              shade.addRoundedRect(QRectF(5, 5, 9.5, 9.5), 1.5, 1.5);
              QPainterPath front;
              front.addRoundedRect(QRectF(1.5, 1.5, 9.5, 9.5), 1.5, 1.5);
              p.drawPath(shade.subtracted(front));
              p.restore();
              p.drawPath(front);
          }));
    drawn("circle.inset.filled", units([](QPainter& p) {
              p.drawEllipse(QRectF(1.75, 1.75, 12.5, 12.5));
              filled(p);
              p.drawEllipse(QRectF(4.5, 4.5, 7, 7));
          }));
    drawn("circle.fill", units([](QPainter& p) {
              filled(p);
              p.drawEllipse(QRectF(2, 2, 12, 12));
          }));
    drawn("square.fill", units([](QPainter& p) {
              filled(p);
              p.drawRoundedRect(QRectF(2, 2, 12, 12), 2, 2);
          }));
    // Live boards: clear, dim, white and black.
    drawn("square", units([](QPainter& p) { p.drawRoundedRect(QRectF(2, 2, 12, 12), 2, 2); }));
    drawn("square.fill.on.square.fill", units([](QPainter& p) {
              filled(p);
              QPainterPath back;
              back.addRoundedRect(QRectF(5, 1.5, 9.5, 9.5), 1.5, 1.5);
              QPainterPath front;
              front.addRoundedRect(QRectF(1.5, 5, 9.5, 9.5), 1.5, 1.5);
              QPainterPath gap;
              gap.addRoundedRect(QRectF(0.25, 3.75, 12, 12), 2.2, 2.2);
              p.drawPath(back.subtracted(gap));
              p.drawPath(front);
          }));
    drawn("a.circle", units([](QPainter& p) {
              p.drawEllipse(QRectF(1.75, 1.75, 12.5, 12.5));
              letter(p, QRectF(0, -0.5, 16, 16), QStringLiteral("a"), 8);
          }));

    // Translate row
    drawn("cpu", units([](QPainter& p) {
              p.drawRoundedRect(QRectF(4, 4, 8, 8), 1.2, 1.2);
              p.setPen(QPen(Qt::black, 1.1, Qt::SolidLine, Qt::RoundCap));
              for (double at : {6.0, 8.0, 10.0}) {
                  p.drawLine(QPointF(at, 1.5), QPointF(at, 3.5));
                  p.drawLine(QPointF(at, 12.5), QPointF(at, 14.5));
                  p.drawLine(QPointF(1.5, at), QPointF(3.5, at));
                  p.drawLine(QPointF(12.5, at), QPointF(14.5, at));
              }
          }));
    drawn("globe", units([](QPainter& p) {
              p.setPen(QPen(Qt::black, 1.2));
              p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
              p.drawEllipse(QRectF(5, 1.5, 6, 13));
              p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
              p.drawLine(QPointF(2.8, 4.8), QPointF(13.2, 4.8));
              p.drawLine(QPointF(2.8, 11.2), QPointF(13.2, 11.2));
          }));
    drawn("arrow.down.circle", units([](QPainter& p) {
              p.drawEllipse(QRectF(1.75, 1.75, 12.5, 12.5));
              p.drawLine(QPointF(8, 4.5), QPointF(8, 11));
              p.drawPath(arrowHead(QPointF(8, 11), 90, 3.2));
          }));
}

} // namespace SymbolIconsEditor
