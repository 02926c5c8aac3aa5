#pragma once
// Records the microphone and the system's sound through the sound server into an
// AudioWriter. Every buffer of both sources passes one serial queue, re-cut there to
// 1024 sample frames in the recording's channel count, so that the writer's count of
// buffers is the recorded time.
#include "platform/CaptureDevices.h"
#include "platform/MediaSamples.h"
#include "recording/audio/AudioRecordingEngine.h"
#include "recording/engine/AudioPeakThrottle.h"

#include <QList>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class AudioCapture;
class AudioCaptureStream;
class AudioWriter;
class MovieFiles;
class SerialQueue;

class AudioCaptureEngine final : public AudioRecordingEngine {
public:
    struct Services {
        AudioCapture& audio;
        MovieFiles& movieFiles;
        // The clock level reports are throttled by.
        std::function<double()> mediaClock = mediaClockSeconds;
    };

    static inline const QString sampleQueueLabel = QStringLiteral("app.tovra.audio.samples");

    explicit AudioCaptureEngine(Services services);
    // Stops what still runs; a movie neither stopped nor cancelled stays where it is.
    ~AudioCaptureEngine() override;

    // The time as of the last buffer the sample queue handled; never waits for the queue.
    double capturedDuration() const override;
    void start(const QString& path, AudioWriterQuality quality, bool microphone, bool systemAudio,
               const std::optional<QString>& inputDeviceID) override;
    void pause() override;
    void resume() override;
    QString stop() override;
    void cancel() override;

    bool capturesSystemAudio() const { return capturesSystemAudio_; }
    // Waits until the buffers the sources handed over so far are handled. Blocks: not for
    // the main thread's periodic work.
    void waitForHandedBuffers();

    // Sound inputs in the sound server's order, monitors of outputs left out. Blocks
    // while the server is asked: call it on a worker, or use CaptureDevices::readLists.
    static QList<CaptureDevice> availableMicrophones();
    // Whether there is a microphone to record: a default source that is not the monitor of
    // an output. Blocks like availableMicrophones.
    static bool prepareMicrophone(const AudioCapture& audio);

private:
    enum class Source { microphone, systemAudio };
    // One source's samples not yet cut into a whole buffer.
    struct Recut {
        std::vector<float> pending;
        double startTime = 0;
    };

    void handle(const TimedAudioBuffer& buffer, Source source);
    void reportLevel(const TimedAudioBuffer& buffer);
    void teardown();

    Services services_;
    bool capturesSystemAudio_ = false;
    int channels_ = 1;
    // The running captures; guarded, as start and stop run on a worker.
    std::mutex mutex_;
    std::unique_ptr<AudioCaptureStream> micSession_;
    std::unique_ptr<AudioCaptureStream> systemAudio_;
    // Sample queue only (set and taken through it).
    std::unique_ptr<AudioWriter> writer_;
    // The writer's time, published by the sample queue for readers on other threads.
    std::atomic<double> capturedSeconds_ = 0;
    bool isPaused_ = false;
    // When the running pause began, and the length of the pauses before it.
    double pausedAt_ = 0;
    double pausedSeconds_ = 0;
    Recut micRecut_;
    Recut systemRecut_;
    AudioPeakThrottle levelThrottle_;
    // Last: destroyed first, running what is still queued while the rest lives.
    std::unique_ptr<SerialQueue> sampleQueue_;
};
