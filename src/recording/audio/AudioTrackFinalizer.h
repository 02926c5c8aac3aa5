#pragma once
// Turns the temporary movie of an audio recording into the delivered M4A file: one track
// is copied as it was encoded, two are mixed into one stereo track.
#include <QString>

class MovieFiles;

namespace AudioTrackFinalizer {
// The label of the serial queue a mix passes its samples on.
inline constexpr char queueLabel[] = "app.tovra.audio.finalize";
// What a mix of two tracks is encoded with.
inline constexpr int mixSampleRate = 48000;
inline constexpr int mixChannels = 2;
inline constexpr int mixBitRate = 192000;

// Writes the file into `folder` under `fileName`, or under the first free name " (2)",
// " (3)" … when that one is taken, so no earlier file is ever replaced; deletes `source`
// on success and returns the path written. Throws RecordingError (noAudioCaptured for a
// movie without audio, writerSetupFailed, writerFailed) or MovieFileError; after a failure
// `source` is kept and nothing new is left in `folder`. Blocks: call it off the main thread.
QString finalize(MovieFiles& files, const QString& source, const QString& folder, const QString& fileName);
} // namespace AudioTrackFinalizer
