#pragma once
// The settings window's metrics (points are logical pixels), text styles and colours,
// taken from the widget's palette so that light, dark and forced palettes all apply.
#include <QColor>
#include <QFont>
#include <QPalette>

class QPainter;
class QRectF;
class QWidget;

namespace SettingsStyle {
// Insets of every row and the leading inset of the divider.
inline constexpr double rowHorizontalPadding = 14;
inline constexpr double rowVerticalPadding = 12;
inline constexpr double indentedRowLeading = 32;
inline constexpr double cardCornerRadius = 10;
inline constexpr double groupSpacing = 22;
inline constexpr double pageInset = 20;

QFont body();
QFont headline();
QFont caption();
QFont caption2();
QFont system(double points, QFont::Weight weight = QFont::Normal);
QFont monospaced(double points, QFont::Weight weight = QFont::Medium);

QColor primary(const QWidget* widget);
QColor secondary(const QWidget* widget);
QColor tertiary(const QWidget* widget);
QColor accent(const QWidget* widget);
QColor windowBackground(const QWidget* widget);
QColor controlBackground(const QWidget* widget);
QColor textBackground(const QWidget* widget);
// Amber ink for warnings, readable on both appearances.
QColor warning(const QWidget* widget);
bool isDark(const QWidget* widget);
// The palette of a window drawn in these styles, light or dark, over `base`.
QPalette palette(bool dark, const QPalette& base = QPalette());

// Loads the font faces and the icon theme the settings window draws with, so that its
// first opening does not wait for them. Main thread.
void warmUp();

// A filled capsule with a 1 pt outline, as the key caps and badges draw.
void paintCapsule(QPainter& painter, const QRectF& rect, const QColor& fill, const QColor& stroke);
} // namespace SettingsStyle
