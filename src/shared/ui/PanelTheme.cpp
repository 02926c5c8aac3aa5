#include "shared/ui/PanelTheme.h"

#include <QWidget>

namespace {
constexpr const char* themeProperty = "panelTheme";

QColor withOpacity(QColor color, double opacity) {
    color.setAlphaF(static_cast<float>(opacity));
    return color;
}

QColor pick(bool dark, quint32 darkHex, quint32 lightHex) {
    return colorFromHex(dark ? darkHex : lightHex);
}

std::optional<quint32> parseHexDigits(QStringView digits) {
    if (digits.isEmpty())
        return std::nullopt;
    quint32 value = 0;
    for (QChar c : digits) {
        int digit = -1;
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digit = c.unicode() - '0';
        else if (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
            digit = c.unicode() - 'a' + 10;
        else if (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
            digit = c.unicode() - 'A' + 10;
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + static_cast<quint32>(digit);
    }
    return value;
}
} // namespace

QColor colorFromHex(quint32 hex) {
    return QColor((hex >> 16) & 0xFF, (hex >> 8) & 0xFF, hex & 0xFF);
}

std::optional<QColor> colorFromHexString(const QString& text) {
    const QString trimmed = text.trimmed();
    if (!trimmed.startsWith(QLatin1Char('#')))
        return std::nullopt;
    const QStringView digits = QStringView(trimmed).mid(1);
    if (digits.size() != 6)
        return std::nullopt;
    // The standard unsigned parser: a leading plus sign is allowed, a minus sign only
    // for a value of zero.
    std::optional<quint32> value;
    if (digits.front() == QLatin1Char('+')) {
        value = parseHexDigits(digits.mid(1));
    } else if (digits.front() == QLatin1Char('-')) {
        value = parseHexDigits(digits.mid(1));
        if (value && *value != 0)
            value.reset();
    } else {
        value = parseHexDigits(digits);
    }
    if (!value)
        return std::nullopt;
    return colorFromHex(*value);
}

QColor PanelTheme::background() const {
    return pick(isDark, 0x161A26, 0xFFFFFF);
}
QColor PanelTheme::backgroundSecondary() const {
    return pick(isDark, 0x2B2F3B, 0xF3F5F6);
}
QColor PanelTheme::card() const {
    return pick(isDark, 0x2B2F3B, 0xFFFFFF);
}
QColor PanelTheme::fgPrimary() const {
    return pick(isDark, 0xFFFFFF, 0x0A0E19);
}
QColor PanelTheme::fgSecondary() const {
    return pick(isDark, 0x9D9FA3, 0x6C6E75);
}
QColor PanelTheme::fgTertiary() const {
    return pick(isDark, 0x60626A, 0xA9ABAE);
}
QColor PanelTheme::stroke() const {
    return pick(isDark, 0x363B45, 0xE6E7E8);
}
QColor PanelTheme::line() const {
    return pick(isDark, 0x464A55, 0xDDDDDF);
}
QColor PanelTheme::tooltipBackground() const {
    return pick(isDark, 0x3C404B, 0xFFFFFF);
}
QColor PanelTheme::searchHighlightBackground() const {
    return pick(isDark, 0xFFD45C, 0xFFE08A);
}
QColor PanelTheme::searchHighlightForeground() const {
    return pick(isDark, 0x1D1600, 0x241A00);
}

QColor PanelTheme::toastBackground() const {
    return isDark ? withOpacity(colorFromHex(0x363A47), 0.9) : withOpacity(colorFromHex(0x232630), 0.7);
}

QColor PanelTheme::iconHover() const {
    return isDark ? withOpacity(Qt::white, 0.08) : PanelTheme{false, accentColor}.backgroundSecondary();
}
QColor PanelTheme::searchBackground() const {
    return isDark ? withOpacity(Qt::white, 0.06) : PanelTheme{false, accentColor}.backgroundSecondary();
}
QColor PanelTheme::rowHover() const {
    return isDark ? withOpacity(Qt::white, 0.05) : PanelTheme{false, accentColor}.backgroundSecondary();
}

QColor PanelTheme::accent() const {
    return colorFromHex(hex(accentColor));
}
QColor PanelTheme::vividAccent() const {
    return accentColor == AccentColor::graphite ? colorFromHex(0x1E6DFF) : accent();
}
QColor PanelTheme::accentInk() const {
    return colorFromHex(inkHex(accentColor));
}
QColor PanelTheme::accentSoft() const {
    return withOpacity(accent(), softOpacity(accentColor));
}
QColor PanelTheme::accentLine() const {
    return withOpacity(accent(), 0.55);
}

QLinearGradient PanelTheme::tileGradient(ClipKind kind) {
    quint32 first = 0x5B8DEF;
    quint32 second = 0x3A63D6;
    switch (kind) {
    case ClipKind::image:
        first = 0xFF7EB3, second = 0xC1497F;
        break;
    case ClipKind::fileURL:
        first = 0x43C6AC, second = 0x2A9D8F;
        break;
    case ClipKind::color:
        first = 0xFFB84C, second = 0xFF7A45;
        break;
    case ClipKind::other:
        first = 0x7C8190, second = 0x60626A;
        break;
    case ClipKind::text:
    case ClipKind::richText:
    case ClipKind::html:
    case ClipKind::link:
        break;
    }
    QLinearGradient gradient(0, 0, 1, 1);
    gradient.setCoordinateMode(QGradient::ObjectMode);
    gradient.setColorAt(0, colorFromHex(first));
    gradient.setColorAt(1, colorFromHex(second));
    return gradient;
}

PanelTheme PanelTheme::of(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant value = w->property(themeProperty);
        if (value.canConvert<PanelTheme>() && value.isValid())
            return value.value<PanelTheme>();
    }
    return {};
}

void PanelTheme::write(QWidget* widget, const PanelTheme& theme) {
    if (!widget)
        return;
    widget->setProperty(themeProperty, QVariant::fromValue(theme));
    widget->update();
    for (QWidget* child : widget->findChildren<QWidget*>())
        child->update();
}
