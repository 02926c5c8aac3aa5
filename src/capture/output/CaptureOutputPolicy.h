#pragma once
#include "capture/output/CaptureSaveFolder.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

struct BuildTarget;

// The naming and writing rules every sink of the family shares.
namespace CaptureOutputPolicy {
// "<Product> Screenshot yyyy-MM-dd at HH.mm.ss.<ext>" in local time, whatever the locale.
QString screenshotFilename(const QDateTime& date, const BuildTarget& target, const QString& ext);
// The product folder under Pictures, created when missing; throws CaptureFolderError.
QString picturesFolder(const BuildTarget& target);
// Writes the PNG into the save folder under the screenshot name; a name already
// taken gets " (2)", " (3)" … before the extension, so no capture replaces another.
// The file appears whole or not at all. None when nothing could be written.
std::optional<QString> writePNGToDisk(const QByteArray& png, const QDateTime& date, const BuildTarget& target,
                                      PreferencesStore& defaults, const CaptureFileSystem& fileSystem);
// Writes the data into the folder under the name, or the first free numbered name.
std::optional<QString> writeExclusively(const QByteArray& data, const QString& folder,
                                        const QString& fileName);
} // namespace CaptureOutputPolicy
