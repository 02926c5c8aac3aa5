#pragma once
// File-system paths from the file references of one clipboard item. Never touches
// the file system.
#include "core/clips/Representation.h"

#include <QStringList>
#include <optional>

namespace FileURLPathDecoder {
// The paths in order, each once, none empty.
QStringList paths(const Representations& representations);
// The path a textual file reference ("file://…" or "/…") stands for. A file URL's
// path is percent-decoded exactly once, so a literal "%41" in a file name survives.
std::optional<QString> filesystemPath(const QString& reference);
// The strings of a property list whose root is an array of strings (XML or binary);
// none when the bytes hold anything else.
std::optional<QStringList> propertyListStrings(const QByteArray& data);
// Percent escapes decoded once; none when an escape is malformed or the result is not UTF-8.
std::optional<QString> strictPercentDecoded(const QString& text);
} // namespace FileURLPathDecoder
