#include "recording/engine/RecordingAudioMixer.h"

#include "platform/DispatchGroup.h"
#include "platform/MovieFiles.h"
#include "platform/SerialQueue.h"
#include "recording/engine/RecordingError.h"
#include "recording/engine/SamplePump.h"

#include <QDir>
#include <QUuid>

namespace {
constexpr int sampleRate = 48000;
constexpr int channels = 2;
constexpr int bitRate = 128000;
} // namespace

QString RecordingAudioMixer::mixIfNeeded(MovieFiles& files, const QString& movie,
                                         const QString& temporaryFolder) {
    const std::unique_ptr<MovieFileReader> reader = files.makeReader(movie);
    // Movies that need no mixing come back before anything is written.
    if (reader->audioTrackCount() < 2 || !reader->hasVideoTrack())
        return movie;

    // Each refusal names the step, with the backend's reason where it gives one.
    const auto refused = [](const std::optional<QString>& reason, const QString& step) {
        return RecordingError(RecordingError::Case::writerSetupFailed,
                              reason ? step + QStringLiteral(": ") + *reason : step);
    };
    MovieSampleOutput* videoOutput = reader->addVideoPassthroughOutput();
    if (!videoOutput)
        throw refused(reader->error(), QStringLiteral("the recording's video track cannot be read"));
    MovieSampleOutput* audioOutput = reader->addAudioMixOutput(sampleRate, channels);
    if (!audioOutput)
        throw refused(reader->error(), QStringLiteral("the recording's sound tracks cannot be mixed"));

    const QString mixed =
        QDir(temporaryFolder).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + ".mov");
    const std::unique_ptr<MovieFileWriter> writer = files.makeWriter(mixed, MovieContainer::quickTime, 0);
    MovieSampleInput* videoInput = writer->addPassthroughInput(*videoOutput);
    if (!videoInput)
        throw refused(writer->error(), QStringLiteral("the mixed movie refused the video track"));
    MovieAudioSettings audio;
    audio.sampleRate = sampleRate;
    audio.channels = channels;
    audio.bitRate = bitRate;
    audio.realTime = false;
    MovieSampleInput* audioInput = writer->addAudioInput(audio);
    if (!audioInput)
        throw refused(writer->error(), QStringLiteral("the mixed movie refused the sound track"));

    // Writing is not attempted when reading does not start.
    if (!reader->startReading() || !writer->startWriting()) {
        const auto error = writer->error() ? writer->error() : reader->error();
        throw RecordingError::writerFailed(error);
    }
    writer->startSession(reader->videoTrackStart());

    {
        SerialQueue queue(QString::fromLatin1(queueLabel));
        DispatchGroup group;
        SamplePump::start(*videoInput, *videoOutput, *reader, queue, group);
        SamplePump::start(*audioInput, *audioOutput, *reader, queue, group);
        group.wait();
        // Runs whatever the inputs still queued (they find their blocks gone) before the
        // queue and the group go.
        queue.sync([] {});
    }

    const MovieFileReader::Status readStatus = reader->status();
    if (readStatus != MovieFileReader::Status::completed && readStatus != MovieFileReader::Status::reading) {
        writer->cancelWriting();
        throw RecordingError::writerFailed(reader->error());
    }
    if (writer->finishWriting() != MovieFileWriter::Status::completed)
        throw RecordingError::writerFailed(writer->error());
    return mixed;
}
