#include "shared/ui/UiStyle.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {
double logicalDpi() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        if (QScreen* screen = QGuiApplication::primaryScreen())
            return screen->logicalDotsPerInchY();
    return 96.0;
}

QFont sized(QFont font, double points, QFont::Weight weight) {
    // QFont's points are typographic; the controls' points are pixels.
    font.setPointSizeF(points * 72.0 / logicalDpi());
    font.setWeight(weight);
    return font;
}
} // namespace

QFont UiStyle::systemFont(double points, QFont::Weight weight) {
    return sized(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::font()
                                                                              : QFont(),
                 points, weight);
}

QFont UiStyle::serifFont(double points, QFont::Weight weight) {
    QFont font(QStringLiteral("serif"));
    font.setStyleHint(QFont::Serif);
    return sized(font, points, weight);
}

QColor UiStyle::labelColor(const QWidget* widget) {
    return widget ? widget->palette().color(QPalette::WindowText) : QColor(Qt::black);
}

QColor UiStyle::secondaryLabelColor(const QWidget* widget) {
    return withOpacity(labelColor(widget), 0.55);
}

QColor UiStyle::accentColor(const QWidget* widget) {
    return widget ? widget->palette().color(QPalette::Highlight) : QColor(0x30, 0x8c, 0xc6);
}

QColor UiStyle::withOpacity(QColor color, double opacity) {
    color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return color;
}

QPalette UiStyle::darkPanelPalette(QPalette palette, const QColor& window) {
    const QColor text(0xF2, 0xF2, 0xF4);
    const QColor disabled(0x70, 0x72, 0x7A);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::white);
    palette.setColor(QPalette::Base, QColor(0x1B, 0x1C, 0x22));
    palette.setColor(QPalette::Button, QColor(0x3A, 0x3C, 0x45));
    palette.setColor(QPalette::Highlight, QColor(0x3B, 0x8E, 0xF0));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::PlaceholderText, QColor(0x9A, 0x9C, 0xA4));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, disabled);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, disabled);
    palette.setColor(QPalette::Disabled, QPalette::Text, disabled);
    return palette;
}
