#pragma once
#include <QString>
#include <QStringList>

// User-perceived characters (extended grapheme clusters) of a text.
namespace Graphemes {
QStringList split(const QString& text);
qsizetype count(const QString& text);
// The first Unicode scalar of a character, 0 for an empty one.
char32_t firstScalar(const QString& character);
// The tab and every space separator (general category Zs).
bool isBlankScalar(char32_t scalar);
// `text` without leading and trailing tabs and space separators (line breaks stay).
QString trimmingBlanks(const QString& text);
} // namespace Graphemes
