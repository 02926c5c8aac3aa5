#include "capture/stickers/content/PinnedColor.h"

#include <QStringList>
#include <algorithm>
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

int byte(double component) {
    return int(std::round(component * 255));
}

} // namespace

PinnedColor::PinnedColor(double red, double green, double blue, double alpha,
                         const std::optional<QString>& name)
    : red(normalized(red)), green(normalized(green)), blue(normalized(blue)), alpha(normalized(alpha)),
      name(normalizedName(name)) {}

QString PinnedColor::hex() const {
    QString text = QStringLiteral("#%1%2%3")
                       .arg(byte(red), 2, 16, QLatin1Char('0'))
                       .arg(byte(green), 2, 16, QLatin1Char('0'))
                       .arg(byte(blue), 2, 16, QLatin1Char('0'));
    if (const int a = byte(alpha); a != 255)
        text += QStringLiteral("%1").arg(a, 2, 16, QLatin1Char('0'));
    return text.toUpper();
}

QString PinnedColorPayload::title() const {
    QStringList parts;
    for (qsizetype i = 0; i < std::min<qsizetype>(colors.size(), 4); ++i)
        parts.append(colors.at(i).hex());
    QString title = parts.join(u' ');
    if (colors.size() > 4)
        title += QStringLiteral(" \u2026");
    return title;
}

QString PinnedColorPayload::hexText() const {
    QStringList lines;
    for (const PinnedColor& color : colors)
        lines.append(color.name ? *color.name + QStringLiteral(": ") + color.hex() : color.hex());
    return lines.join(u'\n');
}
