#pragma once
// What the audio recording controller drives: one engine per recording, which captures
// the sources, writes the temporary movie and reports levels.
#include "shared/settings/FeatureChoices.h"

#include <QString>
#include <functional>
#include <optional>

// Calling order: set onAudioLevel; start(); any pause()/resume(); then stop() or cancel().
// start, stop and cancel block: callers run them off the main thread.
class AudioRecordingEngine {
public:
    virtual ~AudioRecordingEngine() = default;

    // The peak level (0 to 1) since the previous report, at most every 50 ms, on the
    // engine's own thread.
    std::function<void(float)> onAudioLevel;

    // Seconds of audio written, paused time left out. Any thread but the engine's own.
    virtual double capturedDuration() const = 0;
    // Opens the movie at `path` and starts the sources asked for; returns once at least one
    // runs. Throws RecordingError, MovieFileError or ScreenCaptureError (AudioCaptureError when
    // the sound asked for would not start), leaving no file and nothing running.
    virtual void start(const QString& path, AudioWriterQuality quality, bool microphone, bool systemAudio,
                       const std::optional<QString>& inputDeviceID) = 0;
    // From now on incoming buffers are dropped / written again.
    virtual void pause() = 0;
    virtual void resume() = 0;
    // Stops the sources and completes the movie; its path. Throws RecordingError
    // (noAudioCaptured when nothing was started or written, writerFailed).
    virtual QString stop() = 0;
    // Stops the sources and deletes the movie. Never throws.
    virtual void cancel() = 0;
};
