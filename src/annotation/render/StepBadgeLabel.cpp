#include "annotation/render/StepBadgeLabel.h"
#include "annotation/TextMeasuring.h"
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace StepBadgeLabel {
namespace {

bool allOf(const QString& label, bool (*test)(char16_t)) {
    return std::all_of(label.cbegin(), label.cend(), [test](QChar c) { return test(c.unicode()); });
}

bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

bool isLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// A signed decimal with an optional sign and at least one digit, within 64 bits.
std::optional<qint64> parsedLabel(const QString& label) {
    qsizetype i = 0;
    if (i < label.size() && (label[i] == u'+' || label[i] == u'-'))
        ++i;
    if (i == label.size() || !allOf(label.mid(i), isDigit))
        return std::nullopt;
    bool ok = false;
    const qint64 value = label.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

} // namespace

QString nextInSequence(const QStringList& labels) {
    if (labels.isEmpty())
        return QStringLiteral("1");
    if (!allOf(labels.last(), isDigit))
        return next(labels.last());
    std::optional<qint64> largest;
    for (const auto& label : labels) {
        if (const auto value = parsedLabel(label))
            largest = largest ? std::max(*largest, *value) : *value;
    }
    if (!largest)
        return QStringLiteral("1");
    // The largest number has no successor; it is repeated rather than wrapped.
    if (*largest == std::numeric_limits<qint64>::max())
        return QString::number(*largest);
    return QString::number(*largest + 1);
}

QString next(const QString& label) {
    if (label.isEmpty())
        return QStringLiteral("1");
    if (allOf(label, isDigit)) {
        bool ok = false;
        const qint64 n = label.toLongLong(&ok);
        if (ok) {
            // The successor of the largest value cannot be written: the label stays.
            if (n == std::numeric_limits<qint64>::max())
                return label;
            return QString::number(n + 1);
        }
        return label;
    }
    if (!allOf(label, isLetter))
        return label;
    QString result = label;
    for (qsizetype i = result.size() - 1; i >= 0; --i) {
        const char16_t c = result.at(i).unicode();
        if (c == u'z' || c == u'Z') {
            result[i] = QChar(c == u'z' ? u'a' : u'A');
            continue;
        }
        result[i] = QChar(char16_t(c + 1));
        return result;
    }
    result.prepend(result.at(0).isUpper() ? QChar(u'A') : QChar(u'a'));
    return result;
}

double fittedFontSize(const QString& label, double radius) {
    if (label.isEmpty() || !(radius > 0))
        return std::isfinite(radius) ? std::max(radius, smallestFontSize) : smallestFontSize;
    const std::shared_ptr<const TextMeasuring> measuring = TextMeasuring::current();
    const QStringList lines = label.split(u'\n');
    double width = 0;
    for (const QString& line : lines)
        width = std::max(width, measuring->boldLineWidth(line, radius));
    const double height = measuring->lineHeight(radius) * double(lines.size());
    const double usable = 1.5 * radius;
    double scale = 1;
    if (width > 0)
        scale = std::min(scale, usable / width);
    if (height >= 1)
        scale = std::min(scale, usable / height);
    return std::max(radius * scale, smallestFontSize);
}

} // namespace StepBadgeLabel
