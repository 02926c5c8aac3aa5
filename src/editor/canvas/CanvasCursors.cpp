#include "editor/canvas/CanvasCursors.h"

#include "annotation/TextMeasuring.h"
#include "annotation/render/ElementDrawing.h"
#include "annotation/render/StepBadgeLabel.h"
#include "annotation/render/TextGlyphs.h"
#include "platform/CursorTheme.h"

#include <QHash>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <utility>

namespace CanvasCursors {
namespace {

const QColor rimBlack = QColor::fromRgbF(0, 0, 0, 0.85f);

// The remainder of a whole number of steps in 0...m − 1; huge or broken angles count as 0.
int wrapSteps(double steps, int m) {
    if (!std::isfinite(steps))
        return 0;
    double r = std::fmod(steps, double(m));
    if (r < 0)
        r += m;
    return int(r) % m;
}

// 15 × rounded(degrees / 15) mod (15 × steps), rounding halves away from zero.
int quantised(double degrees, int steps) {
    return 15 * wrapSteps(std::round(degrees / 15.0), steps);
}

int clampedRound(double value, int low, int high) {
    if (std::isnan(value))
        return low;
    return int(std::clamp(std::round(value), double(low), double(high)));
}

double baseAxisDegrees(RectHandle handle) {
    switch (handle) {
    case RectHandle::topLeft:
    case RectHandle::bottomRight:
        return 45;
    case RectHandle::top:
    case RectHandle::bottom:
        return 90;
    case RectHandle::topRight:
    case RectHandle::bottomLeft:
        return -45;
    case RectHandle::right:
    case RectHandle::left:
        return 0;
    }
    return 0;
}

// The glyphs are designed with y upward from the image's bottom-left corner; `draw`
// gets a painter already turned that way. Images and text are placed by the makers
// themselves in Qt's own orientation.
QImage blankImage(const QSizeF& logicalSize, qreal ratio) {
    QImage image(std::max(1, int(std::ceil(logicalSize.width() * ratio))),
                 std::max(1, int(std::ceil(logicalSize.height() * ratio))),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    return image;
}

void paintYUp(QImage& image, double logicalHeight, const std::function<void(QPainter&)>& draw) {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(0, logicalHeight);
    painter.scale(1, -1);
    draw(painter);
}

QCursor cursorFrom(const QImage& image, const QPointF& hotSpot) {
    // A half-pixel hot spot (the centre of an odd-sized image) names the middle pixel.
    return QCursor(QPixmap::fromImage(image), int(std::floor(hotSpot.x())), int(std::floor(hotSpot.y())));
}

QCursor drawnCursor(const QSizeF& size, const QPointF& hotSpot, qreal ratio,
                    const std::function<void(QPainter&)>& draw) {
    QImage image = blankImage(size, ratio);
    paintYUp(image, size.height(), draw);
    return cursorFrom(image, hotSpot);
}

// Black at 0.85 with the wider width, then opaque white with the narrower one.
void twoToneStroke(QPainter& painter, const QPainterPath& path, double outer, double inner) {
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(rimBlack, outer, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
    painter.setPen(QPen(Qt::white, inner, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
}

// An arc about the origin in the glyph's y-up frame, from one angle to another
// (degrees, counter-clockwise), as a fine polyline.
void addArc(QPainterPath& path, double radius, double fromDegrees, double toDegrees) {
    const int segments = std::max(8, int(std::ceil(std::abs(toDegrees - fromDegrees) / 2.5)));
    for (int i = 0; i <= segments; ++i) {
        const double a = (fromDegrees + (toDegrees - fromDegrees) * i / segments) * std::numbers::pi / 180.0;
        const QPointF p(radius * std::cos(a), radius * std::sin(a));
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
}

QCursor makeResizeCursor(int degrees, qreal ratio) {
    return drawnCursor(QSizeF(26, 26), QPointF(13, 13), ratio, [degrees](QPainter& painter) {
        painter.translate(13, 13);
        painter.rotate(degrees);
        QPainterPath path;
        path.moveTo(-9, 0);
        path.lineTo(9, 0);
        path.moveTo(-9, 0);
        path.lineTo(-4, 3.5);
        path.moveTo(-9, 0);
        path.lineTo(-4, -3.5);
        path.moveTo(9, 0);
        path.lineTo(4, 3.5);
        path.moveTo(9, 0);
        path.lineTo(4, -3.5);
        twoToneStroke(painter, path, 4, 2);
    });
}

QCursor makeCornerRadiusCursor(double extraDegrees, qreal ratio) {
    return drawnCursor(QSizeF(26, 26), QPointF(13, 13), ratio, [extraDegrees](QPainter& painter) {
        painter.translate(13, 13);
        painter.rotate(extraDegrees - 90);
        painter.translate(-13, -13);
        // A rounded corner at the lower left: down the left edge, a quarter circle of
        // radius 6 about (14, 14), along the bottom edge.
        constexpr double k = 0.5522847498 * 6;
        QPainterPath path;
        path.moveTo(8, 19);
        path.lineTo(8, 14);
        path.cubicTo(8, 14 - k, 14 - k, 8, 14, 8);
        path.lineTo(19, 8);
        twoToneStroke(painter, path, 4, 2);
    });
}

QCursor makeLeaderSpawnCursor(qreal ratio) {
    return drawnCursor(QSizeF(26, 26), QPointF(13, 13), ratio, [](QPainter& painter) {
        QPainterPath path;
        path.moveTo(7, 7);
        path.lineTo(19, 19);
        path.moveTo(19, 19);
        path.lineTo(19, 12);
        path.moveTo(19, 19);
        path.lineTo(12, 19);
        twoToneStroke(painter, path, 4, 2);
    });
}

QCursor makeMarqueeCursor(qreal ratio) {
    const CursorThemeImage cross = Platform::cursorTheme().image(CursorRole::crosshair, ratio);
    const QSizeF crossSize = cross.logicalSize();
    const QSizeF size(crossSize.width() + 14, crossSize.height() + 12);
    QImage image = blankImage(size, ratio);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(QPointF(0, 0), crossSize), cross.image);
    }
    paintYUp(image, size.height(), [&crossSize](QPainter& painter) {
        // Marching ants: black and white dashes of 3 alternating round a small frame.
        QPainterPath frame;
        frame.addRect(QRectF(crossSize.width() + 1.5, 2.5, 11, 16));
        painter.setBrush(Qt::NoBrush);
        QPen pen(Qt::black, 1, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
        pen.setDashPattern({3, 3});
        painter.setPen(pen);
        painter.drawPath(frame);
        pen.setColor(Qt::white);
        pen.setDashOffset(3);
        painter.setPen(pen);
        painter.drawPath(frame);
    });
    return cursorFrom(image, cross.hotSpot);
}

QCursor makePointBadgeCursor(bool plus, qreal ratio) {
    const CursorThemeImage arrow = Platform::cursorTheme().image(CursorRole::arrow, ratio);
    const QSizeF arrowSize = arrow.logicalSize();
    const double bx = arrow.hotSpot.x() + 8;
    const double by = arrow.hotSpot.y() + 11;
    const QSizeF size(std::max(arrowSize.width(), bx + 13), std::max(arrowSize.height(), by + 13));
    QImage image = blankImage(size, ratio);
    {
        // The badge is symmetric, so it is placed in Qt's orientation directly: its
        // square's top-left corner is (bx, by).
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(QPointF(0, 0), arrowSize), arrow.image);
        const QRectF badge(bx, by, 12, 12);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawEllipse(badge);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.9f), 1));
        painter.drawEllipse(badge.adjusted(0.5, 0.5, -0.5, -0.5));
        const QPointF m = badge.center();
        painter.setPen(QPen(Qt::black, 1.5, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(m.x() - 3, m.y()), QPointF(m.x() + 3, m.y()));
        if (plus)
            painter.drawLine(QPointF(m.x(), m.y() - 3), QPointF(m.x(), m.y() + 3));
    }
    return cursorFrom(image, arrow.hotSpot);
}

QCursor makeBrushCursor(int d, const RGBAColor& color, qreal ratio) {
    const double side = d + 6;
    return drawnCursor(QSizeF(side, side), QPointF(side / 2, side / 2), ratio, [d, color](QPainter& painter) {
        const QRectF ring(3, 3, d, d);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(ElementDrawing::outlineColor(color), 3));
        painter.drawEllipse(ring);
        painter.setPen(QPen(color.withAlpha(1).toQColor(), 1.6));
        painter.drawEllipse(ring);
    });
}

QCursor makeBadgeCursor(const QString& label, const RGBAColor& color, int d, qreal ratio) {
    const QSizeF size(d, d);
    QImage image = blankImage(size, ratio);
    {
        // Circle and text are symmetric about the centre, so Qt's orientation serves.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF disc = QRectF(QPointF(0, 0), size).adjusted(1.5, 1.5, -1.5, -1.5);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color.withAlpha(1).toQColor());
        painter.drawEllipse(disc);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Qt::white, 1.5));
        painter.drawEllipse(disc);

        const QString line = label.section(u'\n', 0, 0);
        const double fontSize = StepBadgeLabel::fittedFontSize(line, d / 2.0 - 1.5);
        const auto measuring = TextMeasuring::current();
        const double width = measuring->boldLineWidth(line, fontSize);
        const double height = measuring->lineHeight(fontSize);
        const double top = d / 2.0 - height / 2;
        const QPainterPath glyphs = TextGlyphs::linePath(
            line, fontSize, true, QPointF(d / 2.0 - width / 2, top + measuring->ascent(fontSize)));
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawPath(glyphs);
    }
    return cursorFrom(image, QPointF(d / 2.0, d / 2.0));
}

QCursor makeRotationCursor(int degrees, qreal ratio) {
    return drawnCursor(QSizeF(28, 28), QPointF(14, 14), ratio, [degrees](QPainter& painter) {
        painter.translate(14, 14);
        painter.rotate(degrees);
        painter.scale(0.8, 0.8);
        QPainterPath arc;
        addArc(arc, 8, -60, 60);
        QPainterPath heads;
        heads.setFillRule(Qt::WindingFill);
        heads.addPolygon(QPolygonF({{-1.19615, -9.92820}, {6.61603, -9.45929}, {3.11603, -3.39711}}));
        heads.closeSubpath();
        heads.addPolygon(QPolygonF({{-1.19615, 9.92820}, {3.11603, 3.39711}, {6.61603, 9.45929}}));
        heads.closeSubpath();

        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(rimBlack, 4.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(arc);
        painter.setPen(QPen(rimBlack, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(heads);
        painter.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(arc);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawPath(heads);
    });
}

// Process-wide caches, never emptied. Qt keeps pixmaps per device pixel ratio, so the
// ratio is part of every key. The maps are reached through pointers that are never
// freed, so no static destructor frees pixmaps after the application object has gone.
template <typename Key> using Cache = std::map<std::pair<Key, qreal>, QCursor>;

// One cache per kind of cursor, told apart by a tag type.
template <typename Tag, typename Key> Cache<Key>& store() {
    static auto* entries = new Cache<Key>();
    return *entries;
}

template <typename Tag, typename Key, typename Make>
QCursor cached(const Key& key, qreal ratio, Make&& make) {
    Cache<Key>& entries = store<Tag, Key>();
    const auto found = entries.find({key, ratio});
    if (found != entries.end())
        return found->second;
    return entries.emplace(std::make_pair(key, ratio), make()).first->second;
}

struct ResizeTag {};
struct CornerRadiusTag {};
struct RotationTag {};
struct BrushTag {};
struct BadgeTag {};
struct FixedTag {};

enum class Fixed { cornerRadius, leaderSpawn, marquee, pointDelete, pointAdd };

qreal validRatio(qreal ratio) {
    return std::isfinite(ratio) && ratio > 0 ? ratio : 1;
}

} // namespace

int resizeKey(RectHandle handle, double rotationDegrees) {
    // Minus: the element's angle turns clockwise on screen, the arrow's counter-clockwise.
    return quantised(-(rotationDegrees + baseAxisDegrees(handle)), 12);
}

int cornerRadiusKey(double rotationDegrees) {
    return quantised(rotationDegrees, 24);
}

int rotationKey(double outwardViewDegrees) {
    return quantised(outwardViewDegrees, 24);
}

int brushDiameter(double diameter) {
    return clampedRound(diameter, 4, 96);
}

int badgeDiameter(double diameter) {
    return clampedRound(diameter, 16, 128);
}

QString shortestDecimal(double value) {
    if (value == 0)
        value = 0; // no "-0"
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString brushKey(double diameter, const RGBAColor& color) {
    return QStringList{QString::number(brushDiameter(diameter)), shortestDecimal(color.red),
                       shortestDecimal(color.green), shortestDecimal(color.blue)}
        .join(u'-');
}

QString badgeKey(const QString& label, const RGBAColor& color, double diameter) {
    return QStringList{label, shortestDecimal(color.red), shortestDecimal(color.green),
                       shortestDecimal(color.blue), QString::number(badgeDiameter(diameter))}
        .join(u'-');
}

std::optional<QCursor> resizeCursor(const Handle& handle, double rotationDegrees, qreal devicePixelRatio) {
    if (!handle.is(Handle::Case::rect))
        return std::nullopt;
    const int key = resizeKey(handle.rectHandle(), rotationDegrees);
    const qreal ratio = validRatio(devicePixelRatio);
    return cached<ResizeTag>(key, ratio, [&] { return makeResizeCursor(key, ratio); });
}

QCursor cornerRadiusCursor(qreal devicePixelRatio) {
    const qreal ratio = validRatio(devicePixelRatio);
    return cached<FixedTag>(Fixed::cornerRadius, ratio, [&] { return makeCornerRadiusCursor(0, ratio); });
}

QCursor cornerRadiusCursor(double rotationDegrees, qreal devicePixelRatio) {
    const int key = cornerRadiusKey(rotationDegrees);
    if (key == 0)
        return cornerRadiusCursor(devicePixelRatio);
    const qreal ratio = validRatio(devicePixelRatio);
    // Turned against the key: the element's positive angle is clockwise on screen.
    return cached<CornerRadiusTag>(key, ratio, [&] { return makeCornerRadiusCursor(-key, ratio); });
}

QCursor leaderSpawnCursor(qreal devicePixelRatio) {
    const qreal ratio = validRatio(devicePixelRatio);
    return cached<FixedTag>(Fixed::leaderSpawn, ratio, [&] { return makeLeaderSpawnCursor(ratio); });
}

QCursor marqueeCursor(qreal devicePixelRatio) {
    const qreal ratio = validRatio(devicePixelRatio);
    return cached<FixedTag>(Fixed::marquee, ratio, [&] { return makeMarqueeCursor(ratio); });
}

QCursor pointDeleteCursor(qreal devicePixelRatio) {
    const qreal ratio = validRatio(devicePixelRatio);
    return cached<FixedTag>(Fixed::pointDelete, ratio, [&] { return makePointBadgeCursor(false, ratio); });
}

QCursor pointAddCursor(qreal devicePixelRatio) {
    const qreal ratio = validRatio(devicePixelRatio);
    return cached<FixedTag>(Fixed::pointAdd, ratio, [&] { return makePointBadgeCursor(true, ratio); });
}

QCursor brushCursor(double diameter, const RGBAColor& color, qreal devicePixelRatio) {
    const qreal ratio = validRatio(devicePixelRatio);
    return cached<BrushTag>(brushKey(diameter, color), ratio,
                            [&] { return makeBrushCursor(brushDiameter(diameter), color, ratio); });
}

QCursor badgeCursor(const QString& label, const RGBAColor& color, double diameter, qreal devicePixelRatio) {
    const qreal ratio = validRatio(devicePixelRatio);
    return cached<BadgeTag>(badgeKey(label, color, diameter), ratio,
                            [&] { return makeBadgeCursor(label, color, badgeDiameter(diameter), ratio); });
}

QCursor rotationCursor(double outwardViewDegrees, qreal devicePixelRatio) {
    const int key = rotationKey(outwardViewDegrees);
    const qreal ratio = validRatio(devicePixelRatio);
    return cached<RotationTag>(key, ratio, [&] { return makeRotationCursor(key, ratio); });
}

} // namespace CanvasCursors
