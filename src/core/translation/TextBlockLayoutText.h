#pragma once
#include "core/translation/TextBlock.h"

#include <QStringList>

// Blocks as one plain text that keeps the image's layout: blank lines between
// paragraphs that stand apart, indentation, and list markers.
namespace TextBlockLayoutText {
constexpr double paragraphGapRatio = 1.35;
inline const QString indentUnit = QStringLiteral("  ");

QString render(const QList<TextBlock>& blocks);
// Translation i in place of block i's text; blocks beyond the list keep their own.
QString render(const QList<TextBlock>& blocks, const QStringList& translations);
} // namespace TextBlockLayoutText
