#pragma once
#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <optional>

class QPainter;

// What the size badge looks like and how big it is. Painting works in the painter's
// own coordinates (y downwards); the badge is symmetric top to bottom except for the
// check mark, which is drawn upright.
namespace RegionInfoBadgePainter {
QFont sizeFont();
QFont labelFont();

// "w × h" of the rectangle in pixels, each truncated.
QString sizeText(const QRectF& rect, double scale);
QSizeF measure(const QString& sizeText, const std::optional<QString>& toggleLabel);
std::optional<QRectF> toggleRect(const QRectF& badge, const QString& sizeText,
                                 const std::optional<QString>& toggleLabel);
void paint(QPainter& painter, const QRectF& badge, const QString& sizeText,
           const std::optional<QString>& toggleLabel, std::optional<bool> shadowOn, bool toggleHovered);
} // namespace RegionInfoBadgePainter
