#include "core/clips/ClipColor.h"

#include "core/clips/ClipClassification.h"
#include "core/clips/TextShaping.h"
#include "core/text/Graphemes.h"

#include <cmath>
#include <limits>

namespace {

// Half away from zero; none for values that are not finite or do not fit 64 bits, which
// colour text such as "nan" or "1e400%" would otherwise turn into undefined conversions.
std::optional<qint64> roundedChannel(double value) {
    if (!std::isfinite(value))
        return std::nullopt;
    const double rounded = std::round(value);
    if (rounded < -9.2e18 || rounded > 9.2e18)
        return std::nullopt;
    return static_cast<qint64>(rounded);
}

std::optional<double> doubleComponent(const QString& text) {
    const QString value = Graphemes::trimmingBlanks(text);
    if (value.isEmpty())
        return std::nullopt;
    // The toolkit's conversion takes what strtod takes, also "nan" and "inf", and the
    // callers reject what is not finite.
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok) {
        const QString lower = value.toLower();
        if (lower == QLatin1String("nan") || lower == QLatin1String("+nan") || lower == QLatin1String("-nan"))
            return std::numeric_limits<double>::quiet_NaN();
        return std::nullopt;
    }
    return number;
}

std::optional<qint64> intComponent(const QString& piece) {
    if (piece.endsWith(u'%')) {
        if (const auto number = doubleComponent(piece.chopped(1)))
            return roundedChannel(*number / 100.0 * 255.0);
    }
    const QString value = Graphemes::trimmingBlanks(piece);
    qsizetype start = (value.startsWith(u'+') || value.startsWith(u'-')) ? 1 : 0;
    if (start >= value.size())
        return std::nullopt;
    for (qsizetype i = start; i < value.size(); ++i)
        if (value.at(i) < u'0' || value.at(i) > u'9')
            return std::nullopt;
    bool ok = false;
    const qint64 number = value.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return number;
}

std::optional<double> percentComponent(const QString& piece) {
    QString value = Graphemes::trimmingBlanks(piece);
    if (value.endsWith(u'%'))
        value.chop(1);
    return doubleComponent(value);
}

std::optional<QStringList> components(const QString& text) {
    const qsizetype open = text.indexOf(u'(');
    const qsizetype close = text.lastIndexOf(u')');
    if (open < 0 || close < 0 || close < open)
        return std::nullopt;
    const QString inner = text.mid(open + 1, close - open - 1);
    if (inner.size() < 3)
        return std::nullopt;
    QStringList pieces;
    for (const QString& piece : inner.split(u',', Qt::SkipEmptyParts))
        pieces.append(trimmedClipText(piece));
    return pieces;
}

std::optional<ClipColor> parseHex(const QString& text) {
    const QString digits = text.mid(1);
    for (const QChar c : digits)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
            return std::nullopt;
    bool ok = false;
    const quint64 value = digits.toULongLong(&ok, 16);
    if (!ok)
        return std::nullopt;
    switch (digits.size()) {
    case 3:
        return ClipColor(((value >> 8) & 0xF) * 17, ((value >> 4) & 0xF) * 17, (value & 0xF) * 17, 1.0);
    case 6:
        return ClipColor((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF, 1.0);
    case 8:
        return ClipColor((value >> 24) & 0xFF, (value >> 16) & 0xFF, (value >> 8) & 0xFF,
                         double(value & 0xFF) / 255.0);
    default:
        return std::nullopt;
    }
}

std::optional<ClipColor> parseRGB(const QString& text) {
    const auto parts = components(text);
    if (!parts || (parts->size() != 3 && parts->size() != 4))
        return std::nullopt;
    const auto red = intComponent(parts->at(0));
    const auto green = intComponent(parts->at(1));
    const auto blue = intComponent(parts->at(2));
    if (!red || !green || !blue)
        return std::nullopt;
    double alpha = 1.0;
    if (parts->size() == 4) {
        const auto fourth = doubleComponent(parts->at(3));
        if (fourth && !std::isfinite(*fourth))
            return std::nullopt;
        alpha = fourth.value_or(1.0);
    }
    return ClipColor(*red, *green, *blue, alpha);
}

double hueChannel(double p, double q, double t) {
    if (t < 0)
        t += 1;
    if (t > 1)
        t -= 1;
    if (t < 1.0 / 6.0)
        return p + (q - p) * 6 * t;
    if (t < 0.5)
        return q;
    if (t < 2.0 / 3.0)
        return p + (q - p) * (2.0 / 3.0 - t) * 6;
    return p;
}

std::optional<ClipColor> parseHSL(const QString& text) {
    const auto parts = components(text);
    if (!parts || parts->size() != 3)
        return std::nullopt;
    const auto h = doubleComponent(parts->at(0));
    const auto s = percentComponent(parts->at(1));
    const auto l = percentComponent(parts->at(2));
    if (!h || !s || !l || !std::isfinite(*h) || !std::isfinite(*s) || !std::isfinite(*l))
        return std::nullopt;
    const double sat = *s / 100.0;
    const double light = *l / 100.0;
    std::optional<qint64> red, green, blue;
    if (sat == 0) {
        red = green = blue = roundedChannel(light * 255.0);
    } else {
        const double q = light < 0.5 ? light * (1 + sat) : light + sat - light * sat;
        const double p = 2 * light - q;
        const double k = *h / 360.0;
        red = roundedChannel(hueChannel(p, q, k + 1.0 / 3.0) * 255.0);
        green = roundedChannel(hueChannel(p, q, k) * 255.0);
        blue = roundedChannel(hueChannel(p, q, k - 1.0 / 3.0) * 255.0);
    }
    if (!red || !green || !blue)
        return std::nullopt;
    return ClipColor(*red, *green, *blue, 1.0);
}

int rounded(double value) {
    return static_cast<int>(std::round(value));
}

} // namespace

ClipColor::ClipColor(qint64 red, qint64 green, qint64 blue, double alpha)
    : red_(int(std::clamp<qint64>(red, 0, 255))), green_(int(std::clamp<qint64>(green, 0, 255))),
      blue_(int(std::clamp<qint64>(blue, 0, 255))),
      alpha_(std::isnan(alpha) ? 0.0 : std::clamp(alpha, 0.0, 1.0)) {}

QString ClipColor::hex() const {
    return QStringLiteral("#%1%2%3")
        .arg(red_, 2, 16, QChar(u'0'))
        .arg(green_, 2, 16, QChar(u'0'))
        .arg(blue_, 2, 16, QChar(u'0'))
        .toUpper();
}

QList<ClipColor::Format> ClipColor::formats() const {
    const double r = red_ / 255.0, g = green_ / 255.0, b = blue_ / 255.0;
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    const double l = (max + min) / 2;
    double h = 0, s = 0;
    if (max != min) {
        const double d = max - min;
        s = l > 0.5 ? d / (2 - max - min) : d / (max + min);
        if (max == r)
            h = (g - b) / d + (g < b ? 6 : 0);
        else if (max == g)
            h = (b - r) / d + 2;
        else
            h = (r - g) / d + 4;
        h = h / 6 * 360;
    }
    return {
        {QStringLiteral("HEX"), hex()},
        {QStringLiteral("RGB"), QStringLiteral("rgb(%1, %2, %3)").arg(red_).arg(green_).arg(blue_)},
        {QStringLiteral("HSL"),
         QStringLiteral("hsl(%1, %2%, %3%)").arg(rounded(h)).arg(rounded(s * 100)).arg(rounded(l * 100))},
        {QStringLiteral("CSS VAR"), QStringLiteral("--accent: %1;").arg(hex())},
    };
}

std::optional<ClipColor> ClipColor::parse(const QString& text) {
    const QString trimmed = trimmedClipText(text);
    if (trimmed.isEmpty())
        return std::nullopt;
    const QString lower = trimmed.toLower();
    if (lower.startsWith(u'#'))
        return parseHex(trimmed);
    if (lower.startsWith(QLatin1String("rgb")))
        return parseRGB(trimmed);
    if (lower.startsWith(QLatin1String("hsl")))
        return parseHSL(trimmed);
    return std::nullopt;
}

std::optional<QString> ClipColor::preferredDisplayText(const QStringList& candidates) {
    std::optional<QString> best;
    int bestScore = -1;
    for (const QString& candidate : candidates) {
        const QString title = trimmedClipText(TitleHeuristic::title(candidate));
        if (title.isEmpty() || !parse(title))
            continue;
        const QString lower = title.toLower();
        int score = 0;
        if (lower.startsWith(QLatin1String("hsl(")))
            score = 30;
        else if (lower.startsWith(QLatin1String("rgb(")) || lower.startsWith(QLatin1String("rgba(")))
            score = 20;
        else if (lower.startsWith(u'#'))
            score = 10;
        if (score > bestScore) {
            bestScore = score;
            best = title;
        }
    }
    return best;
}
