#pragma once
#include <QString>

class MovieFiles;

// Mixes the system-audio and microphone tracks of a recorded movie into one stereo AAC
// track, copying the video unchanged.
namespace RecordingAudioMixer {
// The label of the serial queue one mix runs its pumps on.
inline constexpr char queueLabel[] = "app.tovra.recording.audiomix";

// `movie` itself when it has fewer than two audio tracks or no video track (nothing is
// written then); otherwise a new movie in `temporaryFolder` with the first video track and
// the mixed audio. Never changes or deletes `movie`; a failed mix leaves its new file.
// Throws RecordingError (writerSetupFailed, writerFailed) or MovieFileError. Blocks: call
// it off the main thread.
QString mixIfNeeded(MovieFiles& files, const QString& movie, const QString& temporaryFolder);
} // namespace RecordingAudioMixer
