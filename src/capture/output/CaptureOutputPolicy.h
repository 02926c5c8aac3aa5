#pragma once
#include "capture/output/CaptureFileOutcome.h"
#include "shared/services/CaptureSaveFolder.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

struct BuildTarget;

// The naming and writing rules every sink of the family shares.
namespace CaptureOutputPolicy {
// "<Product> Screenshot yyyy-MM-dd at HH.mm.ss.<ext>" in local time, whatever the locale.
QString screenshotFilename(const QDateTime& date, const BuildTarget& target, const QString& ext);
// True for a name the running product's writers give a capture: "<Product> Screenshot",
// "Recording" or "Audio", the stamp, an optional " (n)", and that writer's extension.
bool isOwnCaptureFileName(const QString& fileName, const BuildTarget& target);
// The product folder under Pictures, created when missing; throws CaptureFolderError.
QString picturesFolder(const BuildTarget& target);
// Writes the PNG into the save folder under the screenshot name; a name already
// taken gets " (2)", " (3)" … before the extension, so no capture replaces another.
// The file appears whole or not at all. Without a path when nothing could be written.
CaptureFileOutcome writePNGToDisk(const QByteArray& png, const QDateTime& date, const BuildTarget& target,
                                  PreferencesStore& defaults, const CaptureFileSystem& fileSystem);
// Writes the data into the folder under the name, or the first free numbered name. On a
// failure `reason`, when given, gets the system's word for it.
std::optional<QString> writeExclusively(const QByteArray& data, const QString& folder,
                                        const QString& fileName, QString* reason = nullptr);
// The same for a file another writer makes: `write` fills the empty file at the path it is
// given (a hidden temporary name in the folder, ending in the name's extension), which then takes
// the name or the first free numbered one. When `write` fails (false, or an exception,
// which passes through) or the file cannot be named, nothing is left in the folder.
std::optional<QString> writeExclusively(const QString& folder, const QString& fileName,
                                        const std::function<bool(const QString& path)>& write,
                                        QString* reason = nullptr);
// Moves a finished file into the folder the same way: renamed on the same file system,
// copied from another. The source stays where it was unless the move succeeded.
std::optional<QString> moveExclusively(const QString& source, const QString& folder, const QString& fileName);
} // namespace CaptureOutputPolicy
