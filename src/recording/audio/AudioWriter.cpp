#include "recording/audio/AudioWriter.h"

#include "platform/MovieFiles.h"
#include "recording/engine/RecordingError.h"

#include <QFile>

namespace {

MovieSampleInput* makeInput(MovieFileWriter& writer, const AudioWriter::Quality& quality) {
    MovieAudioSettings settings;
    settings.sampleRate = AudioWriter::sampleRate;
    settings.channels = quality.channels;
    settings.bitRate = quality.bitrate;
    settings.realTime = true;
    return writer.addAudioInput(settings);
}

} // namespace

AudioWriter::AudioWriter(MovieFiles& files, QString path, Quality quality, bool hasMicrophone,
                         bool hasSystemAudio)
    : outputPath_(std::move(path)) {
    if (!hasMicrophone && !hasSystemAudio)
        throw RecordingError(
            RecordingError::Case::writerSetupFailed,
            QStringLiteral("neither the microphone nor the system's sound is to be recorded"));
    writer_ = files.makeWriter(outputPath_, MovieContainer::quickTime, fragmentSeconds);
    // The microphone's track is added first, so it comes first in the file.
    if (hasMicrophone)
        micInput_ = makeInput(*writer_, quality);
    if (hasSystemAudio)
        systemAudioInput_ = makeInput(*writer_, quality);
    clock_ = hasMicrophone ? Clock::microphone : Clock::systemAudio;
    const auto abandon = [this] {
        writer_->cancelWriting();
        writer_.reset();
        QFile::remove(outputPath_);
    };
    if (!micInput_ && !systemAudioInput_) {
        const QString refusal =
            writer_->error().value_or(QStringLiteral("the movie writer refused the sound tracks"));
        abandon();
        throw RecordingError(RecordingError::Case::writerSetupFailed, refusal);
    }
    if (!writer_->startWriting()) {
        const auto error = writer_->error();
        abandon();
        throw RecordingError::writerFailed(error);
    }
}

AudioWriter::~AudioWriter() {
    if (writer_ && writer_->status() == MovieFileWriter::Status::writing)
        writer_->cancelWriting();
}

void AudioWriter::sourcesStarted(bool microphone, bool systemAudio) {
    if (sessionStarted_)
        return;
    if (!microphone && systemAudio && systemAudioInput_)
        clock_ = Clock::systemAudio;
    else if (microphone && !systemAudio && micInput_)
        clock_ = Clock::microphone;
}

void AudioWriter::appendMicrophone(TimedAudioBuffer buffer) {
    append(std::move(buffer), micInput_, Clock::microphone);
}

void AudioWriter::appendSystemAudio(TimedAudioBuffer buffer) {
    append(std::move(buffer), systemAudioInput_, Clock::systemAudio);
}

void AudioWriter::append(TimedAudioBuffer&& buffer, MovieSampleInput* input, Clock source) {
    if (!input || !writer_)
        return;
    const MediaTime time = MediaTime::fromSeconds(buffer.time);
    if (!sessionStarted_) {
        // The other source's buffers before the clock's first one are lost, uncounted.
        if (source != clock_)
            return;
        writer_->startSession(time);
        sessionStarted_ = true;
    }
    if (input->isReadyForMoreMediaData()) {
        MovieSample sample;
        sample.time = time;
        sample.audio = std::move(buffer.samples);
        sample.channels = buffer.channels;
        sample.sampleRate = buffer.sampleRate;
        if (input->append(sample)) {
            if (source == clock_)
                ++appendedPackets_;
            return;
        }
    }
    ++droppedPackets_;
}

void AudioWriter::finish() {
    if (!writer_)
        throw RecordingError(RecordingError::Case::noAudioCaptured);
    if (sessionStarted_ && appendedPackets_ >= 1) {
        if (micInput_)
            micInput_->markAsFinished();
        if (systemAudioInput_)
            systemAudioInput_->markAsFinished();
        if (writer_->finishWriting() != MovieFileWriter::Status::completed)
            throw RecordingError::writerFailed(writer_->error());
        return;
    }
    writer_->cancelWriting();
    QFile::remove(outputPath_);
    throw RecordingError(RecordingError::Case::noAudioCaptured);
}

void AudioWriter::cancel() {
    if (writer_ && writer_->status() == MovieFileWriter::Status::writing)
        writer_->cancelWriting();
    QFile::remove(outputPath_);
}
