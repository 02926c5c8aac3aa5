#pragma once
#include <QList>
#include <QString>
#include <variant>

// One argument of a formatted text.
using FormatArgument = std::variant<QString, qint64, double>;

// Formats table texts with the conversions the string tables use: %@ (text), %d, %i,
// %ld, %lld, %u, %lu (integers), %f and %.Nf (decimals), %% and positional forms
// such as %1$@. No locale: a point is the decimal separator and there is no grouping.
// A table file is data, so a wrong conversion or a missing argument never crashes
// or reads past the arguments: a missing argument renders as nothing and a
// mismatched one in its own natural form; an unknown conversion is kept as written.
namespace TextFormatter {
QString format(const QString& text, const QList<FormatArgument>& arguments);
}
