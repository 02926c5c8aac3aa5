#include "shared/settingsui/SettingsStyle.h"

#include "shared/ui/SymbolIcons.h"
#include "shared/ui/UiStyle.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

QFont SettingsStyle::system(double points, QFont::Weight weight) {
    return UiStyle::systemFont(points, weight);
}
QFont SettingsStyle::body() {
    return system(13);
}
QFont SettingsStyle::headline() {
    return system(13, QFont::Bold);
}
QFont SettingsStyle::caption() {
    return system(10);
}
QFont SettingsStyle::caption2() {
    return system(10);
}

QFont SettingsStyle::monospaced(double points, QFont::Weight weight) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    const QFont sized = UiStyle::systemFont(points, weight);
    font.setPointSizeF(sized.pointSizeF());
    font.setWeight(weight);
    return font;
}

QColor SettingsStyle::primary(const QWidget* widget) {
    return UiStyle::labelColor(widget);
}
QColor SettingsStyle::secondary(const QWidget* widget) {
    return UiStyle::secondaryLabelColor(widget);
}
QColor SettingsStyle::tertiary(const QWidget* widget) {
    return UiStyle::withOpacity(primary(widget), 0.3);
}
QColor SettingsStyle::accent(const QWidget* widget) {
    return UiStyle::accentColor(widget);
}

QColor SettingsStyle::windowBackground(const QWidget* widget) {
    return widget ? widget->palette().color(QPalette::Window) : QColor(0xec, 0xec, 0xec);
}

QColor SettingsStyle::controlBackground(const QWidget* widget) {
    // The card lifts from the window: lighter in light mode, one step up in dark mode.
    const QColor window = windowBackground(widget);
    return isDark(widget) ? window.lighter(125) : widget->palette().color(QPalette::Base);
}

QColor SettingsStyle::textBackground(const QWidget* widget) {
    return widget ? widget->palette().color(QPalette::Base) : QColor(Qt::white);
}

QColor SettingsStyle::warning(const QWidget* widget) {
    return isDark(widget) ? QColor(0xff, 0xc1, 0x4d) : QColor(0xa8, 0x5d, 0x00);
}

QPalette SettingsStyle::palette(bool dark, const QPalette& base) {
    QPalette palette = base;
    const QColor window = dark ? QColor(22, 26, 38) : QColor(Qt::white);
    const QColor text = dark ? QColor(0xf2, 0xf3, 0xf5) : QColor(0x1d, 0x1d, 0x1f);
    const QColor field = dark ? QColor(0x24, 0x29, 0x38) : QColor(0xf5, 0xf5, 0xf7);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, field);
    palette.setColor(QPalette::AlternateBase, field.lighter(105));
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, dark ? QColor(0x2c, 0x32, 0x44) : QColor(0xf0, 0xf0, 0xf2));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::PlaceholderText, UiStyle::withOpacity(text, 0.45));
    palette.setColor(QPalette::ToolTipBase, field);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, UiStyle::withOpacity(text, 0.35));
    palette.setColor(QPalette::Disabled, QPalette::Text, UiStyle::withOpacity(text, 0.35));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, UiStyle::withOpacity(text, 0.35));
    return palette;
}

bool SettingsStyle::isDark(const QWidget* widget) {
    return widget && windowBackground(widget).lightnessF() < 0.5;
}

void SettingsStyle::paintCapsule(QPainter& painter, const QRectF& rect, const QColor& fill,
                                 const QColor& stroke) {
    const QRectF r = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = r.height() / 2;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(stroke, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(r, radius, radius);
    painter.restore();
}

void SettingsStyle::warmUp() {
    const QString sample = QStringLiteral("Settings 0123456789");
    for (const QFont& font :
         {body(), headline(), caption(), caption2(), system(13, QFont::Bold), monospaced(12)})
        QFontMetricsF(font).horizontalAdvance(sample);
    // The first themed symbol parses the icon theme's index.
    SymbolIcons::pixmap(QStringLiteral("gearshape"), 14, Qt::black);
}
