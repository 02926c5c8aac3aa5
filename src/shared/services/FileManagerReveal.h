#pragma once
#include <QStringList>

// Opens files with their default application and shows files selected in the file
// manager, through the file-access gate.
namespace FileManagerReveal {
void open(const QString& path);
void select(const QString& path);
void select(const QStringList& paths);
// Whether the build may open the folders above a file: everywhere but the App Store channel.
bool canOpenAncestors();
} // namespace FileManagerReveal
