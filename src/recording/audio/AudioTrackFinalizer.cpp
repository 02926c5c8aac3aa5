#include "recording/audio/AudioTrackFinalizer.h"

#include "capture/output/CaptureOutputPolicy.h"
#include "platform/DispatchGroup.h"
#include "platform/MovieFiles.h"
#include "platform/SerialQueue.h"
#include "recording/engine/RecordingError.h"
#include "recording/engine/SamplePump.h"

#include <QFile>

namespace {

// Copies the output into the input until the reader is done, then closes the file.
void run(MovieFileReader& reader, MovieFileWriter& writer, MovieSampleOutput& output,
         MovieSampleInput& input) {
    // Writing is not attempted when reading does not start.
    if (!reader.startReading() || !writer.startWriting()) {
        const auto error = writer.error() ? writer.error() : reader.error();
        throw RecordingError::writerFailed(error);
    }
    writer.startSession(MediaTime::zero());
    {
        SerialQueue queue(QString::fromLatin1(AudioTrackFinalizer::queueLabel));
        DispatchGroup group;
        // The pump enters the group itself.
        SamplePump::start(input, output, reader, queue, group);
        group.wait();
        // Runs whatever the input still queued before the queue and the group go.
        queue.sync([] {});
    }
    const MovieFileReader::Status read = reader.status();
    if (read != MovieFileReader::Status::completed && read != MovieFileReader::Status::reading) {
        writer.cancelWriting();
        throw RecordingError::writerFailed(reader.error());
    }
    if (writer.finishWriting() != MovieFileWriter::Status::completed)
        throw RecordingError::writerFailed(writer.error());
}

// One track: its encoded packets unchanged, copied straight from file to file (a pass
// through the sample queues cost five times the time of the copy itself).
void passthrough(MovieFiles& files, const QString& source, const QString& destination) {
    const MovieRemuxResult result = files.remux(source, destination, MovieContainer::appleM4A);
    switch (result.outcome) {
    case MovieRemuxResult::Outcome::completed:
        return;
    case MovieRemuxResult::Outcome::setupFailed:
        throw RecordingError(RecordingError::Case::writerSetupFailed);
    case MovieRemuxResult::Outcome::failed:
        break;
    }
    throw RecordingError::writerFailed(result.error);
}

// Several tracks: decoded, summed and encoded anew as one stereo track.
void downmix(MovieFiles& files, MovieFileReader& reader, const QString& destination) {
    MovieSampleOutput* output =
        reader.addAudioMixOutput(AudioTrackFinalizer::mixSampleRate, AudioTrackFinalizer::mixChannels);
    if (!output)
        throw RecordingError(RecordingError::Case::writerSetupFailed);
    const std::unique_ptr<MovieFileWriter> writer =
        files.makeWriter(destination, MovieContainer::appleM4A, 0);
    MovieAudioSettings settings;
    settings.sampleRate = AudioTrackFinalizer::mixSampleRate;
    settings.channels = AudioTrackFinalizer::mixChannels;
    settings.bitRate = AudioTrackFinalizer::mixBitRate;
    settings.realTime = false;
    MovieSampleInput* input = writer->addAudioInput(settings);
    if (!input)
        throw RecordingError(RecordingError::Case::writerSetupFailed);
    run(reader, *writer, *output, *input);
}

} // namespace

QString AudioTrackFinalizer::finalize(MovieFiles& files, const QString& source, const QString& folder,
                                      const QString& fileName) {
    const std::unique_ptr<MovieFileReader> reader = files.makeReader(source);
    const int tracks = reader->audioTrackCount();
    if (tracks == 0)
        throw RecordingError(RecordingError::Case::noAudioCaptured);
    const std::optional<QString> written =
        CaptureOutputPolicy::writeExclusively(folder, fileName, [&](const QString& path) {
            if (tracks == 1)
                passthrough(files, source, path);
            else
                downmix(files, *reader, path);
            return true;
        });
    if (!written)
        throw RecordingError::writerFailed(QStringLiteral("cannot write %1 into %2").arg(fileName, folder));
    QFile::remove(source);
    return *written;
}
