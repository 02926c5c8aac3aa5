#pragma once
#include <QString>
#include <optional>

// The one-line summary of a file or folder shown under its name: its size (or
// "Folder"), its kind and its modification date, joined by " · ".
namespace FileMetadata {
// None when the path does not exist or nothing can be said about it.
std::optional<QString> describe(const QString& path);
// The extension of the path's last component in upper case; none without one.
std::optional<QString> kindDescription(const QString& path);
} // namespace FileMetadata
