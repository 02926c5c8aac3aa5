#pragma once
// Clipboard text from bytes: strict UTF-8, UTF-16 with or without a byte-order mark,
// and prefixes of large representations that may end inside a character.
#include "core/clips/Representation.h"

#include <QStringList>
#include <optional>

namespace PlainTextDecoding {
// The text types, most preferred first.
const QStringList& preferredTextTypes();

std::optional<QString> text(const Representations& representations);
std::optional<QByteArray> utf8Data(const Representations& representations);
std::optional<QString> decode(const QByteArray& data, const QString& uti);
std::optional<QString> decodeUTF16(const QByteArray& data);
// Strict UTF-8; invalid bytes give nothing rather than replacement characters.
std::optional<QString> decodeUTF8(const QByteArray& data);
std::optional<QString> decodePrefix(const QByteArray& data, const QString& uti);
} // namespace PlainTextDecoding
