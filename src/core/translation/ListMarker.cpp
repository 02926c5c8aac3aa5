#include "core/translation/ListMarker.h"

#include "core/text/Graphemes.h"

#include <QStringList>

namespace {

bool isBlank(const QString& character) {
    return character == QStringLiteral(" ") || character == QStringLiteral("\u00A0") ||
           character == QStringLiteral("\t");
}

bool isBullet(const QString& c) {
    static const QStringList bullets = {"•", "‣", "◦", "·", "▪", "▫", "▸", "▹",
                                        "●", "○", "–", "—", "-", "*", "+"};
    return bullets.contains(c);
}

bool isStandalone(const QString& c) {
    if (c.size() != 1)
        return false;
    const char16_t u = c.at(0).unicode();
    return (u >= 0x2460 && u <= 0x2473) || (u >= 0x3220 && u <= 0x3229);
}

bool isMarkerCharacter(const QString& c) {
    static const QString chineseNumerals = QStringLiteral("一二三四五六七八九十");
    if (c.size() == 1 && chineseNumerals.contains(c.at(0)))
        return true;
    const char32_t scalar = Graphemes::firstScalar(c);
    return QChar::isLetter(scalar) || QChar::isNumber(scalar);
}

bool isAllLetters(const QStringList& characters) {
    for (const QString& c : characters)
        if (!QChar::isLetter(Graphemes::firstScalar(c)))
            return false;
    return true;
}

QStringList droppingLeading(const QStringList& characters, bool (*predicate)(const QString&)) {
    qsizetype i = 0;
    while (i < characters.size() && predicate(characters.at(i)))
        ++i;
    return characters.mid(i);
}

bool isStandaloneSkippable(const QString& c) {
    return c == QStringLiteral(" ") || c == QStringLiteral("\u00A0") || c == QStringLiteral("、") ||
           c == QStringLiteral(".");
}

} // namespace

std::optional<ListMarker::Split> ListMarker::split(const QString& line) {
    const QStringList r = droppingLeading(Graphemes::split(line), isBlank);
    if (r.isEmpty())
        return std::nullopt;
    const QString c = r.first();
    if (isBullet(c)) {
        const QStringList after = r.mid(1);
        if (after.isEmpty() || !isBlank(after.first()))
            return std::nullopt;
        const QStringList body = droppingLeading(after, isBlank);
        if (body.isEmpty())
            return std::nullopt;
        return Split{c, body.join(QString())};
    }
    if (isStandalone(c)) {
        const QStringList body = droppingLeading(r.mid(1), isStandaloneSkippable);
        if (body.isEmpty())
            return std::nullopt;
        return Split{c, body.join(QString())};
    }
    const QStringList window = r.mid(0, 6);
    QStringList digits;
    std::optional<qsizetype> terminatorIndex;
    for (qsizetype i = 0; i < window.size(); ++i) {
        if (isMarkerCharacter(window.at(i))) {
            digits.append(window.at(i));
            if (digits.size() >= 5)
                return std::nullopt;
            continue;
        }
        terminatorIndex = i;
        break;
    }
    if (digits.isEmpty() || !terminatorIndex)
        return std::nullopt;
    const QString t = window.at(*terminatorIndex);
    const bool needsBlank = t == QStringLiteral(".") || t == QStringLiteral(")") || t == QStringLiteral("）");
    if (!needsBlank && t != QStringLiteral("、"))
        return std::nullopt;
    const QStringList after = r.mid(*terminatorIndex + 1);
    if (needsBlank && (after.isEmpty() || !isBlank(after.first())))
        return std::nullopt;
    if (digits.size() >= 2 && isAllLetters(digits)) {
        const QString roman = digits.join(QString()).toLower();
        if (roman != QStringLiteral("ii") && roman != QStringLiteral("iii") && roman != QStringLiteral("iv"))
            return std::nullopt;
    }
    const QStringList body = droppingLeading(after, isBlank);
    if (body.isEmpty())
        return std::nullopt;
    return Split{digits.join(QString()) + t, body.join(QString())};
}

bool ListMarker::startsListItem(const QString& line) {
    return split(line).has_value();
}

QString ListMarker::prefix(const QString& marker, const QString& body) {
    if (marker.isEmpty())
        return body;
    static const QStringList tight = {"、", "）", "。", "："};
    const QStringList characters = Graphemes::split(marker);
    if (!characters.isEmpty() && tight.contains(characters.last()))
        return marker + body;
    return marker + QLatin1Char(' ') + body;
}
