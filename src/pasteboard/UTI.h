#pragma once
#include <QString>

// Pasteboard type identifiers.
namespace UTI {
inline const QString plainText = QStringLiteral("public.utf8-plain-text");
inline const QString fileURL = QStringLiteral("public.file-url");
inline const QString png = QStringLiteral("public.png");
// Marker: its data is the bundle identifier of the program that wrote the entry (UTF-8).
inline const QString source = QStringLiteral("org.nspasteboard.source");
// Marker: the entry is short-lived and must not be recorded.
inline const QString transient = QStringLiteral("org.nspasteboard.TransientType");
} // namespace UTI
