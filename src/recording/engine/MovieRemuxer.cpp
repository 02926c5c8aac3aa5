#include "recording/engine/MovieRemuxer.h"

#include "platform/MovieFiles.h"
#include "recording/engine/RecordingError.h"

#include <QFile>

void MovieRemuxer::remuxToMP4(MovieFiles& files, const QString& source, const QString& destination) {
    // A destination that cannot be removed surfaces as the remux's own failure.
    QFile::remove(destination);
    const MovieRemuxResult result = files.remux(source, destination, MovieContainer::mpeg4);
    switch (result.outcome) {
    case MovieRemuxResult::Outcome::completed:
        return;
    case MovieRemuxResult::Outcome::setupFailed:
        throw RecordingError(RecordingError::Case::writerSetupFailed, result.error);
    case MovieRemuxResult::Outcome::failed:
        break;
    }
    throw RecordingError::writerFailed(result.error);
}
