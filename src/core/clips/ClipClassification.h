#pragma once
// The kind of clipboard content from its types and text, and the sub-kind of a text.
#include "core/clips/ClipKind.h"
#include "core/clips/ClipSubkind.h"

#include <QStringList>
#include <QUrl>
#include <optional>

namespace ClipKinds {
// The types of one item in clipboard order and, when known, its best plain text.
ClipKind classify(const QStringList& utis, const std::optional<QString>& plainText);
} // namespace ClipKinds

namespace ClipSubkinds {
// Only code, link, color, email, table or none.
ClipSubkind detect(ClipKind kind, const std::optional<QString>& plainText);
std::optional<QUrl> linkURL(const std::optional<QString>& text);

bool looksLikeURL(const QString& text);
bool looksLikeColor(const QString& text);
bool looksLikeEmail(const QString& text);
bool looksLikeCode(const QString& text);
} // namespace ClipSubkinds

// White space and line breaks removed from both ends, as the clipboard rules trim.
QString trimmedClipText(const QString& text);
