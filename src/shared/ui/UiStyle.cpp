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
