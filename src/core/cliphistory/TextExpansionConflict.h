#pragma once
// Keeps abbreviations unambiguous: no abbreviation may equal, begin or be begun by another
// clip's. Always compared without regard to case and without the prefix.
#include "core/cliphistory/TextExpansionConfig.h"

#include <QList>
#include <QString>
#include <optional>

namespace TextExpansionConflict {

std::optional<TextExpansionTrigger> conflicting(const QString& abbreviation, qint64 clipID,
                                                const QList<TextExpansionTrigger>& triggers);

// The text with every white-space and line-end character removed.
QString sanitized(const QString& text);

} // namespace TextExpansionConflict
