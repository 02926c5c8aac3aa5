#pragma once
// Window set-up shared by the kit's floating panels: frameless, above other windows,
// never focused, never hit by the pointer, kept out of screen captures unless the user
// lets them in. Translucency and shadows need a compositing manager; without one the
// panels draw opaque and shaped.
#include <QWidget>

class QPainter;

namespace FloatingPanel {
// Makes the widget such a panel. `popUp` panels stand above pop-up menus (tooltips).
void configure(QWidget* panel, bool popUp);
// Whether translucent drawing shows (a compositing manager runs).
bool translucencyAvailable();
// Margin kept around a panel's content for its shadow, when shadows show.
double shadowMargin();
// Places the panel so that its content occupies the rectangle (global screen coordinates).
void placeContent(QWidget* panel, const QRectF& contentRect, double margin);
// Without translucency: shapes the window to its rounded content.
void shapeOpaque(QWidget* panel, double radius);
// Draws a soft shadow of a rounded rectangle.
void paintShadow(QPainter& painter, const QRectF& rect, double radius, double blur, const QPointF& offset,
                 double opacity);
// The dark glass plate of the heads-up panels, inside the panel's shadow margin: translucent
// over a soft shadow when `translucent`, else opaque.
void paintGlassPlate(QPainter& painter, const QRectF& plate, double radius, bool translucent);
// Cuts the panel to its rounded plate (for panels drawn opaque, without a compositing manager).
void shapeToPlate(QWidget* panel, const QRectF& plate, double radius);
} // namespace FloatingPanel
