#pragma once
// Turns pasted text into the colours of a colour sticker: hexadecimal codes, rgb()/hsl()
// notations, optionally one label per line ("Primary: #3366FF", "--brand: #fff;", a
// JSON-like "accent": "#fff",). Strict: the whole text must be colours, or nothing is
// taken, so that prose or code never reads as a palette.
#include "stickers/model/StickerColor.h"

#include <QStringView>
#include <optional>

namespace StickerColorParser {
inline constexpr int maxColors = 24;

// The colours in text order; empty when any line is not colours or there are more than 24.
QList<StickerColor> parse(const QString& text);
std::optional<StickerColorPayload> payloadFrom(const QString& text);

// The inner steps.
// The index of the ":" or "=" that ends a line's label; none when a "(" or "#" comes first.
std::optional<qsizetype> labelSeparator(QStringView line);
// The colours of a value; none when anything in it is not a colour.
std::optional<QList<StickerColor>> colorsInLine(QStringView value);
// 3, 4, 6 or 8 hexadecimal digits without "#".
std::optional<StickerColor> hexColor(QStringView digits);
// "rgba(", "rgb(", "hsla(" or "hsl(" at the start of lower-case text.
std::optional<QString> functionPrefix(QStringView lowered);
std::optional<StickerColor> functionColor(const QString& name, QStringView arguments);
// "50%" gives percentScale × 0.5; "128" gives 128 / plainScale. Numbers read as strtod
// reads them in the C locale, the whole token or nothing.
std::optional<double> number(QStringView token, double percentScale, double plainScale);
} // namespace StickerColorParser
