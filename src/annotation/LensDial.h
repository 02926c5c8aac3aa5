#pragma once
#include <QPointF>
#include <QRectF>

// The magnifier's zoom dial: a ring near the lens's bottom with a dot on its right.
namespace LensDial {

struct ZoomRange {
    double lowerBound;
    double upperBound;
};
inline constexpr ZoomRange zoomRange{1, 8};
inline constexpr double pointsPerZoomUnit = 36;

QPointF center(const QRectF& lens);
double ringRadius(const QRectF& lens);
QPointF dotPosition(const QRectF& lens);
// The zoom after a drag, in steps of 0.1 within 1...8.
double zoom(double startZoom, double draggedBy);
// How much the ring grows (or shrinks) while a zoom drag is under way.
double ringSwell(double startZoom, double currentZoom);

} // namespace LensDial
