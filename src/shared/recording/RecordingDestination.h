#pragma once
// Where finished recordings go, what they are called, and how lengths are written.
#include "shared/services/CaptureSaveFolder.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <utility>

class PreferencesStore;

// Recordings share the screenshots' save folder and its one stored choice.
namespace RecordingDestination {
inline const QString saveFolderBookmarkKey = QStringLiteral("capture.saveFolderBookmark");
inline const QString saveFolderKey = QStringLiteral("capture.saveFolder");

// The capture save folder, the same value screenshots use.
const CaptureSaveFolder& folder();

// "<Product> Recording yyyy-MM-dd at HH.mm.ss.<ext>" in the given zone, whatever the
// locale. Not unique: two calls within one second give one name.
QString fileName(const QDateTime& date, const QString& ext,
                 const QTimeZone& timeZone = QTimeZone::systemTimeZone());
// "<Product> Audio yyyy-MM-dd at HH.mm.ss.<ext>", as fileName.
QString audioFileName(const QDateTime& date, const QString& ext,
                      const QTimeZone& timeZone = QTimeZone::systemTimeZone());
// The length of a recording or media file wherever one is shown (library tiles and
// details, capture cards, stickers, the playback bar, toasts): minutes and two-digit
// seconds ("1:05"), the seconds rounded to the nearest whole second and negatives taken
// as 0; minutes are never folded into hours ("60:00"). A length that is not finite shows
// as "0:00".
QString durationString(double seconds);
// A running clock, not a length: whole seconds, rounded down and never below 0, "m:ss",
// from one hour on "h:mm:ss" (the audio recording bar while it records).
QString timeText(double seconds);

// The save folder's default, not created.
QString defaultMoviesFolder(const CaptureFileSystem& fileSystem);
// The default, created with its parents; throws CaptureFolderError.
QString defaultFolder(const CaptureFileSystem& fileSystem);
bool hasCustomSaveFolder(PreferencesStore& defaults);
// The chosen folder, or the default (not created) when none is stored or it cannot be read.
QString configuredSaveFolder(PreferencesStore& defaults, const CaptureFileSystem& fileSystem);
// Keeps a new choice; false, with the previous choice kept, when it cannot be kept.
bool setSaveFolder(const QString& folder, PreferencesStore& defaults);
void resetSaveFolder(PreferencesStore& defaults);

// Runs the body with the folder to write into; see CaptureSaveFolder::withFolder. Callers
// that must not block run it on a worker.
template <typename Body>
auto withSaveFolder(PreferencesStore& defaults, const CaptureFileSystem& fileSystem, Body&& body)
    -> decltype(body(QString())) {
    return folder().withFolder(defaults, fileSystem, std::forward<Body>(body));
}
} // namespace RecordingDestination
