#pragma once
#include "platform/DesktopFiles.h"

#include <QStringList>

// Opens files with their default application and shows files selected in the file
// manager, through the file-access gate. `unopened` hears of the path nothing could open.
namespace FileManagerReveal {
void open(const QString& path, DesktopFiles::Unopened unopened = {});
void select(const QString& path, DesktopFiles::Unopened unopened = {});
void select(const QStringList& paths, DesktopFiles::Unopened unopened = {});
// Whether the build may open the folders above a file: everywhere but the App Store channel.
bool canOpenAncestors();
// Long enough to read a path.
constexpr double unopenedToastSeconds = 4;
// What the user is told when no file manager could show the folder (the path: the folder
// itself or a file in it): the folder, by name.
QString unopenedFolderText(const QString& path);
} // namespace FileManagerReveal
