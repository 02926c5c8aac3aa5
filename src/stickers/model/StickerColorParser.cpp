#include "stickers/model/StickerColorParser.h"

#include <QStringList>
#include <QTextBoundaryFinder>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace {

bool isHorizontalSpace(QChar c) {
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QStringView trimmedHorizontally(QStringView text) {
    qsizetype start = 0, end = text.size();
    while (start < end && isHorizontalSpace(text[start]))
        ++start;
    while (end > start && isHorizontalSpace(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

bool isLineBreak(QChar c) {
    const char16_t u = c.unicode();
    return u == u'\n' || u == u'\v' || u == u'\f' || u == u'\r' || u == 0x85 || u == 0x2028 || u == 0x2029;
}

bool isValueSeparator(QChar c) {
    return c == u' ' || c == u'\t' || c == u',' || c == u';' || c == u'"' || c == u'\'';
}

bool isLabelTrim(QChar c) {
    return c == u' ' || c == u'\t' || c == u'"' || c == u'\'';
}

// ASCII hexadecimal digits, and the full-width ones that belong to the run but then fail it.
bool isHexDigitLike(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F') ||
           (u >= 0xFF10 && u <= 0xFF19) || (u >= 0xFF21 && u <= 0xFF26) || (u >= 0xFF41 && u <= 0xFF46);
}

qsizetype graphemeCount(QStringView text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.toString());
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

bool isLabelCharacter(QChar c) {
    return c.isLetter() || c.isNumber() || c == u'-' || c == u'_' || c == u' ' || c == u'.';
}

// A label ends up empty (no label), named, or fails the parse.
std::optional<std::optional<QString>> label(QStringView raw) {
    qsizetype start = 0, end = raw.size();
    while (start < end && isLabelTrim(raw[start]))
        ++start;
    while (end > start && isLabelTrim(raw[end - 1]))
        --end;
    const QStringView name = raw.mid(start, end - start);
    if (name.isEmpty() || graphemeCount(name) > 40)
        return std::nullopt;
    for (QChar c : name)
        if (!isLabelCharacter(c))
            return std::nullopt;
    // A CSS custom property.
    if (name.startsWith(u"--"))
        return std::optional<QString>(name.mid(2).toString());
    return std::optional<QString>(name.toString());
}

// Reads the whole token as the C library reads a number in the C locale, whatever the
// process's locale says the decimal point is.
std::optional<double> readDouble(QStringView token) {
    if (token.isEmpty())
        return std::nullopt;
    const QByteArray bytes = token.toUtf8();
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    char* end = nullptr;
    const double value = strtod_l(bytes.constData(), &end, cLocale);
    if (end == bytes.constData() || end != bytes.constData() + bytes.size())
        return std::nullopt;
    return value;
}

} // namespace

QList<StickerColor> StickerColorParser::parse(const QString& text) {
    QList<StickerColor> result;
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isLineBreak(text[i]))
            continue;
        const QStringView line = trimmedHorizontally(QStringView(text).mid(lineStart, i - lineStart));
        lineStart = i + 1;
        if (line.isEmpty())
            continue;
        std::optional<QString> name;
        QStringView value = line;
        if (const std::optional<qsizetype> separator = labelSeparator(line)) {
            const auto taken = label(line.left(*separator));
            if (!taken)
                return {};
            name = *taken;
            value = line.mid(*separator + 1);
        }
        const std::optional<QList<StickerColor>> colors = colorsInLine(value);
        if (!colors || colors->isEmpty())
            return {};
        // A label names the line's colour only when there is one.
        if (colors->size() == 1)
            result.append(colors->first().named(name));
        else
            result.append(*colors);
        if (result.size() > maxColors)
            return {};
    }
    return result;
}

std::optional<StickerColorPayload> StickerColorParser::payloadFrom(const QString& text) {
    QList<StickerColor> colors = parse(text);
    if (colors.isEmpty())
        return std::nullopt;
    return StickerColorPayload{std::move(colors)};
}

std::optional<qsizetype> StickerColorParser::labelSeparator(QStringView line) {
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        // A colour function or code is never a label.
        if (c == u'(' || c == u'#')
            return std::nullopt;
        if (c == u':' || c == u'=')
            return i;
    }
    return std::nullopt;
}

std::optional<QList<StickerColor>> StickerColorParser::colorsInLine(QStringView value) {
    QList<StickerColor> colors;
    qsizetype at = 0;
    while (true) {
        while (at < value.size() && isValueSeparator(value[at]))
            ++at;
        if (at == value.size())
            return colors;
        // Indices stay in the value itself: lower-casing may change the length of the text.
        const QStringView rest = value.mid(at);
        if (rest.startsWith(u'#')) {
            qsizetype end = 1;
            while (end < rest.size() && isHexDigitLike(rest[end]))
                ++end;
            const std::optional<StickerColor> color = hexColor(rest.mid(1, end - 1));
            if (!color)
                return std::nullopt;
            if (end < rest.size() && !isValueSeparator(rest[end]))
                return std::nullopt;
            colors.append(*color);
            at += end;
            continue;
        }
        const std::optional<QString> prefix = functionPrefix(rest.left(5).toString().toLower());
        if (!prefix)
            return std::nullopt;
        const qsizetype close = rest.indexOf(u')');
        if (close < 0)
            return std::nullopt;
        const std::optional<StickerColor> color =
            functionColor(*prefix, rest.mid(prefix->size(), close - prefix->size()));
        if (!color)
            return std::nullopt;
        colors.append(*color);
        at += close + 1;
    }
}

std::optional<StickerColor> StickerColorParser::hexColor(QStringView digits) {
    const qsizetype length = digits.size();
    if (length != 3 && length != 4 && length != 6 && length != 8)
        return std::nullopt;
    QString run;
    for (QChar c : digits) {
        // Full-width digits end here.
        if (c.unicode() > 0x7F || !isHexDigitLike(c))
            return std::nullopt;
        run.append(c);
    }
    if (length <= 4) {
        // A short run of plain digits reads as a number, not a colour.
        if (std::all_of(run.begin(), run.end(), [](QChar c) { return c.isDigit(); }))
            return std::nullopt;
        QString doubled;
        for (QChar c : run)
            doubled.append(c).append(c);
        run = doubled;
    }
    bool ok = false;
    const quint32 value = run.toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    const auto at = [value](int shift) { return double((value >> shift) & 0xFF) / 255; };
    if (run.size() == 6)
        return StickerColor(at(16), at(8), at(0), 1);
    return StickerColor(at(24), at(16), at(8), at(0));
}

std::optional<QString> StickerColorParser::functionPrefix(QStringView lowered) {
    for (const char16_t* prefix : {u"rgba(", u"rgb(", u"hsla(", u"hsl("})
        if (lowered.startsWith(QStringView(prefix)))
            return QString::fromUtf16(prefix);
    return std::nullopt;
}

std::optional<StickerColor> StickerColorParser::functionColor(const QString& name, QStringView arguments) {
    QString spaced = arguments.toString();
    spaced.replace(u'/', u' ').replace(u',', u' ');
    const QStringList parts = spaced.simplified().split(u' ', Qt::SkipEmptyParts);
    if (parts.size() != 3 && parts.size() != 4)
        return std::nullopt;
    double alpha = 1;
    if (parts.size() == 4) {
        const std::optional<double> read = number(parts[3], 1, 1);
        if (!read)
            return std::nullopt;
        alpha = *read;
    }
    if (name.startsWith(u"rgb")) {
        std::optional<double> rgb[3];
        for (int i = 0; i < 3; ++i)
            if (!(rgb[i] = number(parts[i], 1, 255)))
                return std::nullopt;
        return StickerColor(*rgb[0], *rgb[1], *rgb[2], alpha);
    }
    const std::optional<double> hue = readDouble(parts[0].toLower().remove(QStringLiteral("deg")));
    if (!hue || !parts[1].endsWith(u'%') || !parts[2].endsWith(u'%'))
        return std::nullopt;
    const std::optional<double> saturation = number(parts[1], 1, 1);
    const std::optional<double> lightness = number(parts[2], 1, 1);
    if (!saturation || !lightness)
        return std::nullopt;
    // A hue that is not finite gives NaN here, and NaN components clip to 0 below.
    const double h = std::fmod(std::fmod(*hue, 360) + 360, 360) / 60;
    const double c = (1 - std::abs(2 * *lightness - 1)) * *saturation;
    const double x = c * (1 - std::abs(std::fmod(h, 2) - 1));
    const double m = *lightness - c / 2;
    double r, g, b;
    if (h < 1)
        r = c, g = x, b = 0;
    else if (h < 2)
        r = x, g = c, b = 0;
    else if (h < 3)
        r = 0, g = c, b = x;
    else if (h < 4)
        r = 0, g = x, b = c;
    else if (h < 5)
        r = x, g = 0, b = c;
    else
        r = c, g = 0, b = x;
    return StickerColor(r + m, g + m, b + m, alpha);
}

std::optional<double> StickerColorParser::number(QStringView token, double percentScale, double plainScale) {
    if (token.endsWith(u'%')) {
        const std::optional<double> value = readDouble(token.chopped(1));
        if (!value)
            return std::nullopt;
        return percentScale * *value / 100;
    }
    const std::optional<double> value = readDouble(token);
    if (!value)
        return std::nullopt;
    return *value / plainScale;
}
