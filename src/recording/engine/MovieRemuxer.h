#pragma once
#include <QString>

class MovieFiles;

// Rewrites a recorded movie as an MPEG-4 file without re-encoding anything.
namespace MovieRemuxer {
// Replaces any file at `destination`; the source is never touched. Throws RecordingError:
// writerSetupFailed when the movie cannot be taken apart, writerFailed (with the
// library's text) when the copy fails; a failed remux leaves nothing at `destination`.
// Blocks: call it off the main thread.
void remuxToMP4(MovieFiles& files, const QString& source, const QString& destination);
} // namespace MovieRemuxer
