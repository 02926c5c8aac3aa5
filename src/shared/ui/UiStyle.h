#pragma once
// Fonts and system colours of the controls. Sizes are given in points as the controls'
// metrics state them; one point is one device-independent pixel.
#include <QColor>
#include <QFont>
#include <QPalette>

class QWidget;

namespace UiStyle {
// The system face at the size (in points) and weight.
QFont systemFont(double points, QFont::Weight weight = QFont::Normal);
// A serif face, for text glyphs.
QFont serifFont(double points, QFont::Weight weight = QFont::Normal);

// The primary label colour of the widget's appearance.
QColor labelColor(const QWidget* widget);
// The secondary label colour.
QColor secondaryLabelColor(const QWidget* widget);
// The desktop's accent colour.
QColor accentColor(const QWidget* widget);
// The colour at another opacity.
QColor withOpacity(QColor color, double opacity);
// Light text and controls on a dark floating panel (the annotation toolbar's), whatever the
// desktop's theme; `window` is the panel's fill.
QPalette darkPanelPalette(QPalette palette, const QColor& window);
} // namespace UiStyle
