#include "recording/audio/AudioCaptureEngine.h"

#include "platform/AudioCapture.h"
#include "platform/Platform.h"
#include "platform/SerialQueue.h"
#include "recording/audio/AudioWriter.h"
#include "recording/engine/CaptureEngine.h"
#include "recording/engine/RecordingError.h"

#include <algorithm>

namespace {

// Appends the buffer's frames in `channels` channels: averaged down to mono, a mono source
// doubled up to stereo.
void appendConverted(std::vector<float>& out, const TimedAudioBuffer& buffer, int channels) {
    const int in = std::max(buffer.channels, 1);
    const qsizetype frames = buffer.frameCount();
    if (in == channels) {
        out.insert(out.end(), buffer.samples.begin(), buffer.samples.begin() + frames * in);
        return;
    }
    out.reserve(out.size() + size_t(frames * channels));
    for (qsizetype f = 0; f < frames; ++f) {
        const float* frame = buffer.samples.data() + f * in;
        if (channels == 1) {
            float sum = 0;
            for (int c = 0; c < in; ++c)
                sum += frame[c];
            out.push_back(sum / float(in));
        } else {
            for (int c = 0; c < channels; ++c)
                out.push_back(frame[std::min(c, in - 1)]);
        }
    }
}

} // namespace

AudioCaptureEngine::AudioCaptureEngine(Services services)
    : services_(std::move(services)), sampleQueue_(std::make_unique<SerialQueue>(sampleQueueLabel)) {}

AudioCaptureEngine::~AudioCaptureEngine() {
    teardown();
}

QList<CaptureDevice> AudioCaptureEngine::availableMicrophones() {
    return Platform::captureDevices().microphones();
}

bool AudioCaptureEngine::prepareMicrophone(const AudioCapture& audio) {
    return audio.microphone(std::nullopt).has_value();
}

double AudioCaptureEngine::capturedDuration() const {
    return capturedSeconds_.load(std::memory_order_relaxed);
}

void AudioCaptureEngine::waitForHandedBuffers() {
    sampleQueue_->sync([] {});
}

void AudioCaptureEngine::start(const QString& path, AudioWriterQuality quality, bool microphone,
                               bool systemAudio, const std::optional<QString>& inputDeviceID) {
    const bool granted = microphone && prepareMicrophone(services_.audio);
    // With nothing else to record, the log says why the microphone is missing (no sound
    // server, no input device) rather than that the writer had no track.
    if (microphone && !granted && !systemAudio)
        throw AudioCaptureError(services_.audio.missingMicrophone());
    auto writer = std::make_unique<AudioWriter>(services_.movieFiles, path, quality, granted, systemAudio);
    AudioWriter* const opened = writer.get();
    channels_ = std::max(quality.channels, 1);
    // In place before any source starts, so the first buffers find it.
    sampleQueue_->sync([&] {
        writer_ = std::move(writer);
        capturedSeconds_ = 0;
    });
    capturesSystemAudio_ = systemAudio;

    const auto abandon = [this] {
        teardown();
        sampleQueue_->sync([this] {
            if (writer_)
                writer_->cancel();
            writer_.reset();
            capturedSeconds_ = 0;
        });
    };

    bool micRunning = false;
    std::optional<AudioCaptureFailure> micFailure;
    if (granted) {
        // An empty stored choice means the default microphone, as an unknown one does.
        const std::optional<QString> deviceID =
            inputDeviceID && !inputDeviceID->isEmpty() ? inputDeviceID : std::nullopt;
        AudioCapture::Opening opening = services_.audio.startMicrophone(
            deviceID, {[this](TimedAudioBuffer buffer) {
                           sampleQueue_->async(
                               [this, buffer = std::move(buffer)] { handle(buffer, Source::microphone); });
                       },
                       {}});
        micRunning = opening.stream != nullptr;
        micFailure = opening.failure;
        std::lock_guard lock(mutex_);
        micSession_ = std::move(opening.stream);
    }
    // Nothing runs yet when the microphone failed, so the clock can still move: system
    // audio then times the recording instead of being dropped for want of a first
    // microphone buffer.
    if (granted && !micRunning && systemAudio)
        opened->sourcesStarted(false, true);

    if (systemAudio) {
        AudioCapture::Opening opening =
            services_.audio.startSystemAudio({[this](TimedAudioBuffer buffer) {
                                                  sampleQueue_->async([this, buffer = std::move(buffer)] {
                                                      handle(buffer, Source::systemAudio);
                                                  });
                                              },
                                              {}});
        if (!opening.stream) {
            // A running microphone records on alone.
            if (!granted) {
                abandon();
                throw AudioCaptureError(opening.failure.value_or(AudioCaptureFailure{}));
            }
        } else {
            std::lock_guard lock(mutex_);
            systemAudio_ = std::move(opening.stream);
        }
    }

    bool running = false;
    {
        std::lock_guard lock(mutex_);
        running = micSession_ || systemAudio_;
    }
    if (!running) {
        abandon();
        // Only the microphone was asked for, and it did not open.
        if (micFailure)
            throw AudioCaptureError(*micFailure);
        throw RecordingError(RecordingError::Case::noAudioCaptured);
    }
}

void AudioCaptureEngine::handle(const TimedAudioBuffer& buffer, Source source) {
    if (isPaused_)
        return;
    Recut& recut = source == Source::microphone ? micRecut_ : systemRecut_;
    // Stamped on a timeline without the pauses, so that a source whose first sound comes
    // after a pause is placed beside the other one's, not a pause later.
    if (recut.pending.empty())
        recut.startTime = buffer.time - pausedSeconds_;
    appendConverted(recut.pending, buffer, channels_);
    const size_t whole = size_t(AudioWriter::framesPerBuffer) * size_t(channels_);
    size_t offset = 0;
    while (recut.pending.size() - offset >= whole) {
        TimedAudioBuffer cut;
        cut.channels = channels_;
        cut.sampleRate = AudioWriter::sampleRate;
        cut.time = recut.startTime;
        cut.samples.assign(recut.pending.begin() + qsizetype(offset),
                           recut.pending.begin() + qsizetype(offset + whole));
        offset += whole;
        recut.startTime += double(AudioWriter::framesPerBuffer) / AudioWriter::sampleRate;
        if (writer_) {
            if (source == Source::microphone)
                writer_->appendMicrophone(std::move(cut));
            else
                writer_->appendSystemAudio(std::move(cut));
        }
    }
    recut.pending.erase(recut.pending.begin(), recut.pending.begin() + qsizetype(offset));
    if (writer_)
        capturedSeconds_.store(writer_->capturedDuration(), std::memory_order_relaxed);
    reportLevel(buffer);
}

void AudioCaptureEngine::reportLevel(const TimedAudioBuffer& buffer) {
    if (!onAudioLevel)
        return;
    if (const auto level = levelThrottle_.take(buffer, services_.mediaClock))
        onAudioLevel(*level);
}

// The clock is read when asked, not when the sample queue gets to it.
void AudioCaptureEngine::pause() {
    const double now = services_.mediaClock();
    sampleQueue_->async([this, now] {
        if (isPaused_)
            return;
        isPaused_ = true;
        pausedAt_ = now;
    });
}

void AudioCaptureEngine::resume() {
    const double now = services_.mediaClock();
    sampleQueue_->async([this, now] {
        if (!isPaused_)
            return;
        isPaused_ = false;
        pausedSeconds_ += std::max(0.0, now - pausedAt_);
    });
}

void AudioCaptureEngine::teardown() {
    std::unique_ptr<AudioCaptureStream> system;
    std::unique_ptr<AudioCaptureStream> mic;
    {
        std::lock_guard lock(mutex_);
        system = std::move(systemAudio_);
        mic = std::move(micSession_);
    }
    if (system)
        system->stop();
    if (mic)
        mic->stop();
    // After this no buffer already queued can still reach the writer.
    sampleQueue_->sync([] {});
}

QString AudioCaptureEngine::stop() {
    teardown();
    std::unique_ptr<AudioWriter> writer;
    sampleQueue_->sync([&] {
        writer = std::move(writer_);
        capturedSeconds_ = 0;
    });
    if (!writer)
        throw RecordingError(RecordingError::Case::noAudioCaptured);
    writer->finish();
    return writer->outputPath();
}

void AudioCaptureEngine::cancel() {
    teardown();
    std::unique_ptr<AudioWriter> writer;
    sampleQueue_->sync([&] {
        writer = std::move(writer_);
        capturedSeconds_ = 0;
    });
    if (writer)
        writer->cancel();
}
