#include "core/text/Graphemes.h"

#include <QTextBoundaryFinder>
#include <algorithm>

QStringList Graphemes::split(const QString& text) {
    QStringList result;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        if (end > start)
            result.append(text.mid(start, end - start));
        start = end;
    }
    return result;
}

qsizetype Graphemes::count(const QString& text) {
    qsizetype n = 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        if (finder.position() > start)
            ++n;
        start = finder.position();
    }
    return n;
}

char32_t Graphemes::firstScalar(const QString& character) {
    if (character.isEmpty())
        return 0;
    const QChar high = character.at(0);
    if (high.isHighSurrogate() && character.size() > 1 && character.at(1).isLowSurrogate())
        return QChar::surrogateToUcs4(high, character.at(1));
    return high.unicode();
}

bool Graphemes::isBlankScalar(char32_t scalar) {
    return scalar == U'\t' || QChar::category(scalar) == QChar::Separator_Space;
}

QString Graphemes::trimmingBlanks(const QString& text) {
    // Text of the Basic Multilingual Plane alone trims in place, without the round trip
    // through code points that long dictionary entries would pay for every piece.
    if (std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSurrogate(); })) {
        qsizetype begin = 0;
        qsizetype end = text.size();
        while (begin < end && isBlankScalar(text.at(begin).unicode()))
            ++begin;
        while (end > begin && isBlankScalar(text.at(end - 1).unicode()))
            --end;
        return text.mid(begin, end - begin);
    }
    // Work on code points so that surrogate pairs are never split.
    const QList<uint> scalars = text.toUcs4();
    qsizetype begin = 0;
    qsizetype end = scalars.size();
    while (begin < end && isBlankScalar(scalars.at(begin)))
        ++begin;
    while (end > begin && isBlankScalar(scalars.at(end - 1)))
        --end;
    const QList<uint> kept = scalars.mid(begin, end - begin);
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(kept.constData()), kept.size());
}
