#include "shared/localization/TextFormatter.h"

#include <cmath>

namespace {

QString integerText(const FormatArgument& argument) {
    if (const auto* n = std::get_if<qint64>(&argument))
        return QString::number(*n);
    if (const auto* d = std::get_if<double>(&argument)) {
        if (!std::isfinite(*d))
            return QString::number(*d);
        return QString::number(std::trunc(*d), 'f', 0);
    }
    return std::get<QString>(argument);
}

QString decimalText(const FormatArgument& argument, int precision) {
    if (const auto* d = std::get_if<double>(&argument)) {
        if (std::isnan(*d))
            return QStringLiteral("nan");
        if (std::isinf(*d))
            return *d > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
        return QString::number(*d, 'f', precision);
    }
    if (const auto* n = std::get_if<qint64>(&argument))
        return QString::number(static_cast<double>(*n), 'f', precision);
    return std::get<QString>(argument);
}

QString plainText(const FormatArgument& argument) {
    if (const auto* n = std::get_if<qint64>(&argument))
        return QString::number(*n);
    if (const auto* d = std::get_if<double>(&argument))
        return QString::number(*d);
    return std::get<QString>(argument);
}

} // namespace

QString TextFormatter::format(const QString& text, const QList<FormatArgument>& arguments) {
    QString out;
    out.reserve(text.size() + 16);
    qsizetype nextArgument = 0;
    const qsizetype length = text.size();
    qsizetype i = 0;
    while (i < length) {
        const QChar c = text.at(i);
        if (c != '%') {
            out.append(c);
            ++i;
            continue;
        }
        const qsizetype start = i;
        ++i;
        if (i < length && text.at(i) == '%') {
            out.append('%');
            ++i;
            continue;
        }
        // Optional position "N$".
        std::optional<qsizetype> position;
        qsizetype j = i;
        qint64 number = 0;
        while (j < length && text.at(j).isDigit()) {
            number = qMin<qint64>(number * 10 + text.at(j).digitValue(), 1000000);
            ++j;
        }
        if (j > i && j < length && text.at(j) == '$') {
            position = number - 1;
            i = j + 1;
        }
        // Optional precision ".N".
        int precision = 6;
        if (i < length && text.at(i) == '.') {
            qsizetype k = i + 1;
            int p = 0;
            while (k < length && text.at(k).isDigit()) {
                p = qMin(p * 10 + text.at(k).digitValue(), 1000);
                ++k;
            }
            precision = qMin(p, 30);
            i = k;
        }
        // Length modifiers carry no meaning here: every integer is 64-bit.
        while (i < length &&
               (text.at(i) == 'l' || text.at(i) == 'h' || text.at(i) == 'q' || text.at(i) == 'z'))
            ++i;
        if (i >= length) {
            out.append(text.mid(start));
            break;
        }
        const QChar conversion = text.at(i);
        enum class Kind { text, integer, decimal, unknown } kind = Kind::unknown;
        if (conversion == '@' || conversion == 's')
            kind = Kind::text;
        else if (conversion == 'd' || conversion == 'i' || conversion == 'u')
            kind = Kind::integer;
        else if (conversion == 'f')
            kind = Kind::decimal;
        if (kind == Kind::unknown) {
            out.append(text.mid(start, i - start + 1));
            ++i;
            continue;
        }
        ++i;
        const qsizetype index = position.value_or(nextArgument);
        if (!position)
            ++nextArgument;
        if (index < 0 || index >= arguments.size())
            continue;
        const FormatArgument& argument = arguments.at(index);
        switch (kind) {
        case Kind::text:
            out.append(plainText(argument));
            break;
        case Kind::integer:
            out.append(integerText(argument));
            break;
        case Kind::decimal:
            out.append(decimalText(argument, precision));
            break;
        case Kind::unknown:
            break;
        }
    }
    return out;
}
