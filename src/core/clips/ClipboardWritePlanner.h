#pragma once
// How a stored clip's representations go back onto a clipboard: one group per item.
// Several files become one item each; a legacy list of paths rides on the first item.
#include "core/clips/Representation.h"

#include <QStringList>

namespace ClipboardWritePlanner {
QList<Representations> itemGroups(const Representations& representations);
// The file-URL representation of a path ("file://" and the escaped path; a folder ends in "/").
Representation fileURLRepresentation(const QString& path);
// An XML property list of the paths; none for an empty list.
std::optional<Representation> filenamesPboardRepresentation(const QStringList& paths);
} // namespace ClipboardWritePlanner
