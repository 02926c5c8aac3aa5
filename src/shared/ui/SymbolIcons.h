#pragma once
// The named symbols of the controls ("play.fill", "chevron.down", ...) and the icons
// that draw them: an icon of the installed freedesktop icon theme, or a drawing of our
// own where the theme has none that fits. Symbols are drawn as a single colour.
// Every feature adds the symbol names it uses to the table in SymbolIcons.cpp.
#include <QColor>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <optional>

class QPainter;
class QRectF;

namespace SymbolIcons {
// Whether the table knows the symbol.
bool isKnown(const QString& symbol);
// Every symbol of the table.
QStringList allSymbols();
// The theme icon that draws the symbol (its filled variant when asked and the theme has
// one); none for a symbol drawn by us or unknown.
std::optional<QString> themeIconName(const QString& symbol, bool filled = false);
// Whether the symbol is drawn by us.
bool isBundled(const QString& symbol);

// The symbol in the colour, fitted into a square of `side` points, for the device pixel ratio.
QPixmap pixmap(const QString& symbol, double side, const QColor& color, qreal devicePixelRatio = 1.0,
               bool filled = false);
// Draws the symbol centred in the rectangle, `side` points square, rotated about its centre.
void paint(QPainter& painter, const QRectF& rect, const QString& symbol, double side, const QColor& color,
           bool filled = false, double rotationDegrees = 0);
} // namespace SymbolIcons
