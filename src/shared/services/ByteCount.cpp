#include "shared/services/ByteCount.h"

#include <QLocale>
#include <array>
#include <cmath>

namespace {

struct Unit {
    const char* name;
    int fractionDigits;
};

constexpr std::array<Unit, 7> units{
    {{"bytes", 0}, {"KB", 0}, {"MB", 1}, {"GB", 2}, {"TB", 2}, {"PB", 2}, {"EB", 2}}};

// The number in the user's locale, without trailing zeros of the fraction.
QString number(double value, int fractionDigits) {
    const QLocale locale = QLocale::system();
    QString text = locale.toString(value, 'f', fractionDigits);
    if (fractionDigits > 0) {
        const QString point = locale.decimalPoint();
        while (text.endsWith(locale.zeroDigit()))
            text.chop(locale.zeroDigit().size());
        if (text.endsWith(point))
            text.chop(point.size());
    }
    return text;
}

} // namespace

QString ByteCount::format(qint64 byteCount) {
    const bool negative = byteCount < 0;
    // The magnitude as a double: exact for every file size, and no overflow at the minimum.
    const double magnitude = std::fabs(static_cast<double>(byteCount));
    if (magnitude < 1000) {
        const QString count = QLocale::system().toString(byteCount);
        return count + (magnitude == 1 ? QStringLiteral(" byte") : QStringLiteral(" bytes"));
    }
    std::size_t unit = 1;
    double value = magnitude / 1000;
    while (unit + 1 < units.size()) {
        const double scale = std::pow(10.0, units[unit].fractionDigits);
        // A value that rounds up to 1000 is written in the next unit.
        if (std::round(value * scale) / scale < 1000)
            break;
        value /= 1000;
        ++unit;
    }
    return (negative ? QStringLiteral("-") : QString()) + number(value, units[unit].fractionDigits) + u' ' +
           QLatin1String(units[unit].name);
}
