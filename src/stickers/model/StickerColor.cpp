#include "stickers/model/StickerColor.h"

#include <QColor>
#include <QHashFunctions>
#include <QStringList>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

double normalized(double component) {
    if (!std::isfinite(component) || component <= 0)
        return 0;
    return component > 1 ? 1 : component;
}

bool isHorizontalSpace(QChar c) {
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

std::optional<QString> normalizedName(const std::optional<QString>& name) {
    if (!name)
        return std::nullopt;
    qsizetype start = 0, end = name->size();
    while (start < end && isHorizontalSpace(name->at(start)))
        ++start;
    while (end > start && isHorizontalSpace(name->at(end - 1)))
        --end;
    if (start == end)
        return std::nullopt;
    return name->mid(start, end - start);
}

// Components are clipped on the way in, so this never sees a value outside 0...1.
int byte(double component) {
    return int(std::round(component * 255));
}

double linear(double c) {
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double relativeLuminance(double r, double g, double b) {
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

} // namespace

QString StickerColor::toRawValue(Format format) {
    switch (format) {
    case Format::hex:
        return QStringLiteral("hex");
    case Format::rgb:
        return QStringLiteral("rgb");
    case Format::hsl:
        return QStringLiteral("hsl");
    }
    return {};
}

std::optional<StickerColor::Format> StickerColor::fromRawValue(const QString& raw) {
    for (Format format : allFormats)
        if (toRawValue(format) == raw)
            return format;
    return std::nullopt;
}

StickerColor::StickerColor(double red, double green, double blue, double alpha,
                           const std::optional<QString>& name)
    : red(normalized(red)), green(normalized(green)), blue(normalized(blue)), alpha(normalized(alpha)),
      name(normalizedName(name)) {}

std::optional<StickerColor> StickerColor::fromQColor(const QColor& color,
                                                     const std::optional<QString>& name) {
    if (!color.isValid())
        return std::nullopt;
    const QColor srgb = color.toRgb();
    return StickerColor(srgb.redF(), srgb.greenF(), srgb.blueF(), srgb.alphaF(), name);
}

StickerColor StickerColor::named(const std::optional<QString>& newName) const {
    return StickerColor(red, green, blue, alpha, newName);
}

QColor StickerColor::toQColor() const {
    return QColor::fromRgbF(float(red), float(green), float(blue), float(alpha));
}

QString StickerColor::hex() const {
    QString text = QString::asprintf("#%02X%02X%02X", byte(red), byte(green), byte(blue));
    if (const int a = byte(alpha); a != 255)
        text += QString::asprintf("%02X", a);
    return text;
}

QString StickerColor::rgb() const {
    const QString body = QStringLiteral("%1, %2, %3").arg(byte(red)).arg(byte(green)).arg(byte(blue));
    if (byte(alpha) == 255)
        return QStringLiteral("rgb(%1)").arg(body);
    return QStringLiteral("rgba(%1, %2)").arg(body, decimal(alpha));
}

QString StickerColor::hsl() const {
    const HSL components = hslComponents();
    const QString body = QStringLiteral("%1, %2%, %3%")
                             .arg(std::lround(components.hue))
                             .arg(std::lround(components.saturation * 100))
                             .arg(std::lround(components.lightness * 100));
    if (byte(alpha) == 255)
        return QStringLiteral("hsl(%1)").arg(body);
    return QStringLiteral("hsla(%1, %2)").arg(body, decimal(alpha));
}

QString StickerColor::string(Format format) const {
    switch (format) {
    case Format::hex:
        return hex();
    case Format::rgb:
        return rgb();
    case Format::hsl:
        return hsl();
    }
    return hex();
}

StickerColor::HSL StickerColor::hslComponents() const {
    const double max = std::max({red, green, blue});
    const double min = std::min({red, green, blue});
    const double l = (max + min) / 2;
    const double d = max - min;
    if (d == 0)
        return {0, 0, l};
    double h;
    // Red wins ties, then green.
    if (red == max)
        h = std::fmod((green - blue) / d, 6);
    else if (green == max)
        h = (blue - red) / d + 2;
    else
        h = (red - green) / d + 4;
    h *= 60;
    if (h < 0)
        h += 360;
    return {h, d / (1 - std::abs(2 * l - 1)), l};
}

double StickerColor::luminance() const {
    return relativeLuminance(red, green, blue);
}

bool StickerColor::prefersDarkLabel() const {
    // As the swatch shows over its white checkerboard.
    const auto over = [this](double c) { return normalized(c * alpha + (1 - alpha)); };
    return relativeLuminance(over(red), over(green), over(blue)) > 0.4;
}

QString StickerColor::decimal(double value) {
    // Rounded as the C library's "%.2f" rounds the exact binary value (0.125 gives 0.12;
    // Qt's own formatter gives 0.13), with a point whatever the locale. Room for the
    // largest double written out in full.
    char digits[330];
    const auto written = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 2);
    QString text = QString::fromLatin1(digits, written.ptr - digits);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

size_t qHash(const StickerColor& color, size_t seed) noexcept {
    QtPrivate::QHashCombine combine;
    // 0 and -0 hash alike.
    seed = combine(seed, color.red + 0.0);
    seed = combine(seed, color.green + 0.0);
    seed = combine(seed, color.blue + 0.0);
    seed = combine(seed, color.alpha + 0.0);
    seed = combine(seed, color.name.has_value());
    return combine(seed, color.name.value_or(QString()));
}

QString StickerColorPayload::title() const {
    QStringList parts;
    for (qsizetype i = 0; i < std::min<qsizetype>(colors.size(), 4); ++i)
        parts.append(colors.at(i).hex());
    QString title = parts.join(u' ');
    if (colors.size() > 4)
        title += QStringLiteral(" \u2026");
    return title;
}

QString StickerColorPayload::text(StickerColor::Format format) const {
    QStringList lines;
    for (const StickerColor& color : colors)
        lines.append(color.name ? *color.name + QStringLiteral(": ") + color.string(format)
                                : color.string(format));
    return lines.join(u'\n');
}
