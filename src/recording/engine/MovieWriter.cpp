#include "recording/engine/MovieWriter.h"

#include "platform/MovieFiles.h"
#include "recording/engine/RecordingError.h"

#include <QFile>
#include <algorithm>
#include <cmath>

namespace {

constexpr int audioSampleRate = 48000;
constexpr int audioChannels = 2;
constexpr int audioBitRate = 128000;
// Audio held after a resume while no frame comes (a stalled source) is bounded.
constexpr double maximumHeldSeconds = 2.0;
// Silence is handed on in pieces of at most this many seconds.
constexpr double silencePieceSeconds = 1.0;

MovieSampleInput* addAudioInput(MovieFileWriter& writer) {
    MovieAudioSettings settings;
    settings.sampleRate = audioSampleRate;
    settings.channels = audioChannels;
    settings.bitRate = audioBitRate;
    settings.realTime = true;
    // A refused audio input only leaves that track out.
    return writer.addAudioInput(settings);
}

} // namespace

MovieWriter::MovieWriter(MovieFiles& files, QString path, int width, int height, int fps, double bitrate,
                         bool hasSystemAudio, bool hasMicrophone, std::optional<double> startTime)
    : timeline_(fps), outputPath_(std::move(path)) {
    writer_ = files.makeWriter(outputPath_, MovieContainer::quickTime, fragmentSeconds);
    video_ = writer_->addVideoInput(videoSettings(width, height, fps, bitrate));
    if (!video_) {
        const QString refusal = writer_->error().value_or(
            QStringLiteral("the movie writer refused a %1x%2 video track").arg(width).arg(height));
        writer_.reset();
        QFile::remove(outputPath_);
        throw RecordingError(RecordingError::Case::writerSetupFailed, refusal);
    }
    if (hasSystemAudio)
        systemAudio_.input = addAudioInput(*writer_);
    if (hasMicrophone)
        microphone_.input = addAudioInput(*writer_);
    if (!writer_->startWriting()) {
        const auto error = writer_->error();
        writer_.reset();
        QFile::remove(outputPath_);
        throw RecordingError::writerFailed(error);
    }
    if (startTime) {
        if (const MediaTime start = MediaTime::fromSeconds(*startTime); start.isValid())
            startSession(start);
    }
}

MovieVideoSettings MovieWriter::videoSettings(int width, int height, int fps, double bitrate) {
    MovieVideoSettings video;
    video.width = width;
    video.height = height;
    video.fps = std::max(fps, 1);
    video.averageBitRate = bitrate;
    video.maxKeyFrameInterval = 2 * video.fps;
    video.realTime = true;
    return video;
}

void MovieWriter::startSession(const MediaTime& time) {
    writer_->startSession(time);
    sessionStarted_ = true;
    firstPTS_ = time;
}

MovieWriter::~MovieWriter() {
    if (writer_ && !ended_ && writer_->status() == MovieFileWriter::Status::writing)
        writer_->cancelWriting();
}

double MovieWriter::capturedDuration() const {
    if (!firstPTS_.isValid() || !lastPTS_.isValid())
        return 0;
    return (lastPTS_ - firstPTS_).seconds();
}

bool MovieWriter::isReadyForMoreVideo() const {
    // Before the first frame the session has not started, and the first frame always goes in.
    return !ended_ && (!sessionStarted_ || video_->isReadyForMoreMediaData());
}

void MovieWriter::markResumeBoundary() {
    timeline_.markResumeBoundary();
}

void MovieWriter::append(const ScreenFrame& frame) {
    // A frame the stream could not fill is neither written nor dropped.
    if (!frame.complete || ended_)
        return;
    const MediaTime pts = MediaTime::fromSeconds(frame.time);
    if (!pts.isValid()) {
        ++droppedFrames_;
        return;
    }
    MediaTime adjusted = timeline_.adjusted(pts);
    if (!sessionStarted_)
        startSession(adjusted);
    // The first frame written shows what was on the screen from the movie's start: the
    // grab comes back a moment after the recording began.
    if (!lastPTS_.isValid() && adjusted > firstPTS_)
        adjusted = firstPTS_;
    // Never queued or retried: a frame the input has no room for is dropped.
    MovieSample sample;
    sample.time = adjusted;
    sample.image = frame.image;
    if (video_->isReadyForMoreMediaData() && video_->append(sample)) {
        ++appendedFrames_;
        lastPTS_ = adjusted;
    } else {
        ++droppedFrames_;
    }
    // The offset after a resume is known now: the audio heard meanwhile can follow.
    writeHeldAudio(systemAudio_);
    writeHeldAudio(microphone_);
}

void MovieWriter::appendSystemAudio(const TimedAudioBuffer& buffer) {
    appendAudio(buffer, systemAudio_);
}

void MovieWriter::appendMicrophone(const TimedAudioBuffer& buffer) {
    appendAudio(buffer, microphone_);
}

void MovieWriter::appendAudio(const TimedAudioBuffer& buffer, AudioTrack& track) {
    // Audio before the first frame is discarded.
    if (!track.input || !sessionStarted_ || !firstPTS_.isValid() || ended_)
        return;
    if (buffer.channels <= 0 || buffer.sampleRate <= 0 || buffer.frameCount() == 0)
        return;
    if (timeline_.isResumePending()) {
        // Shifted by the old offset this audio would land a whole pause late; it waits
        // for the frame that moves the timeline.
        track.held.push_back(buffer);
        track.heldFrames += buffer.frameCount();
        while (track.heldFrames > qint64(maximumHeldSeconds * buffer.sampleRate) && track.held.size() > 1) {
            track.heldFrames -= track.held.front().frameCount();
            track.held.pop_front();
        }
        return;
    }
    writeHeldAudio(track);
    writeAudio(buffer, track);
}

void MovieWriter::writeHeldAudio(AudioTrack& track) {
    if (timeline_.isResumePending())
        return;
    while (!track.held.empty()) {
        const TimedAudioBuffer buffer = std::move(track.held.front());
        track.held.pop_front();
        writeAudio(buffer, track);
    }
    track.heldFrames = 0;
}

void MovieWriter::writeAudio(const TimedAudioBuffer& buffer, AudioTrack& track) {
    const MediaTime pts = MediaTime::fromSeconds(buffer.time);
    if (!pts.isValid())
        return;
    const MediaTime offset = timeline_.currentOffset();
    const MediaTime adjusted = offset == MediaTime::zero() ? pts : pts - offset;
    if (adjusted < firstPTS_)
        return;
    if (!track.input->isReadyForMoreMediaData())
        return;

    // Where the buffer belongs, in sample frames from the movie's start. The encoder takes
    // one continuous stream, so a track follows on from what it has written while the
    // buffer is close to that, and is padded or cut where the clocks have parted.
    const int rate = buffer.sampleRate;
    const qint64 target = (adjusted - firstPTS_).rescaled(rate);
    const qint64 slack = qint64(std::llround(audioSlackSeconds * rate));
    qint64 start = track.writtenFrames < 0 ? 0 : track.writtenFrames;
    qint64 silence = 0;
    qint64 cut = 0;
    if (track.writtenFrames < 0 || target - start > slack)
        silence = std::max<qint64>(0, target - start);
    else if (start - target > slack)
        cut = start - target;
    if (cut >= buffer.frameCount())
        return;

    while (silence > 0) {
        MovieSample pad;
        const qint64 frames = std::min(silence, qint64(silencePieceSeconds * rate));
        pad.time = firstPTS_ + MediaTime{start, rate};
        pad.channels = buffer.channels;
        pad.sampleRate = rate;
        pad.audio.assign(size_t(frames * buffer.channels), 0.0f);
        if (!track.input->append(pad))
            return;
        start += frames;
        silence -= frames;
        track.writtenFrames = start;
    }
    MovieSample sample;
    sample.time = firstPTS_ + MediaTime{start, rate};
    sample.channels = buffer.channels;
    sample.sampleRate = rate;
    if (cut > 0)
        sample.audio.assign(buffer.samples.begin() + cut * buffer.channels, buffer.samples.end());
    else
        sample.audio = buffer.samples;
    if (track.input->append(sample))
        track.writtenFrames = start + sample.audioFrameCount();
}

void MovieWriter::finish() {
    if (ended_)
        return;
    ended_ = true;
    if (sessionStarted_ && appendedFrames_ >= 1) {
        video_->markAsFinished();
        for (AudioTrack* track : {&systemAudio_, &microphone_})
            if (track->input)
                track->input->markAsFinished();
        if (writer_->finishWriting() != MovieFileWriter::Status::completed)
            throw RecordingError::writerFailed(writer_->error());
        return;
    }
    writer_->cancelWriting();
    QFile::remove(outputPath_);
    throw RecordingError(RecordingError::Case::noFramesCaptured);
}

void MovieWriter::cancel() {
    if (!ended_ && writer_->status() == MovieFileWriter::Status::writing)
        writer_->cancelWriting();
    ended_ = true;
    QFile::remove(outputPath_);
}
