#pragma once
// Sound captured while it plays: the system's output (what the speakers play, our own
// sounds included) and the microphone, each as 32-bit float stereo at 48 kHz stamped on
// the media clock. Screen recordings and audio recordings capture through this.
#include "platform/AudioCaptureFailure.h"
#include "platform/MediaSamples.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

// One running capture; it stops when it goes.
class AudioCaptureStream {
public:
    virtual ~AudioCaptureStream() = default;
    // Ends the capture: no handler runs once this returns. Not from a handler.
    virtual void stop() = 0;
    // The sound server's name of the source captured.
    virtual QString sourceName() const = 0;
};

class AudioCapture {
public:
    static constexpr int sampleRate = 48000;
    static constexpr int channels = 2;

    struct Handlers {
        // Every buffer, on the capture's own thread. Its time is when its first sample was
        // heard: the time it was read less the latency the server reports.
        std::function<void(TimedAudioBuffer)> onBuffer;
        // The capture ended by itself (the server went, the source was removed), with the
        // reason; on the capture's thread, after the last buffer.
        std::function<void(AudioCaptureFailure)> onStopped;
    };

    struct Opening {
        // The running capture; none when it could not start.
        std::unique_ptr<AudioCaptureStream> stream;
        // Why, when it could not; none when it runs.
        std::optional<AudioCaptureFailure> failure;
    };

    virtual ~AudioCapture() = default;

    // The microphone a capture would open: the source `deviceID` names when it is one of the
    // microphones of CaptureDevices, else the server's default source unless that is the
    // monitor of an output (no microphone then). None without a sound server. Blocks for as
    // long as the server takes to answer (bounded); not on the main thread.
    virtual std::optional<QString> microphone(const std::optional<QString>& deviceID) const = 0;
    // Why microphone() finds none: no sound server answers, it has no microphone, or its
    // default source is a monitor. Blocks like microphone().
    virtual AudioCaptureFailure missingMicrophone() const = 0;

    // Starts capturing what the default output plays. Blocks like microphone().
    virtual Opening startSystemAudio(Handlers handlers) = 0;
    // Starts capturing the microphone chosen as microphone() chooses it; fails when there is
    // none. Blocks like microphone().
    virtual Opening startMicrophone(const std::optional<QString>& deviceID, Handlers handlers) = 0;
};
