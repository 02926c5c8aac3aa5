#pragma once
#include "recording/audio/AudioHUDModel.h"

#include <QString>
#include <functional>
#include <memory>

// The floating panel of an audio recording, over its model: AudioRecordingHUDPanel draws
// it; the stand-in from makeModelOnly() keeps the model and draws nothing.
class AudioRecordingHUDPresenting {
public:
    struct Actions {
        std::function<void()> onPause;
        std::function<void()> onStop;
        std::function<void()> onDiscard;
    };

    virtual ~AudioRecordingHUDPresenting() = default;
    // Shows the panel with fresh values; its buttons call the actions.
    virtual void show(Actions actions) = 0;
    virtual void close() = 0;
    virtual bool isShown() const = 0;
    // A new level: the meter jumps up at once and falls by 28 % a report; ignored while
    // paused.
    void report(float level);
    static constexpr float levelDecay = 0.72f;
    AudioHUDModel& model() { return model_; }

    // The stand-in the composition root makes until the panel exists.
    static std::unique_ptr<AudioRecordingHUDPresenting> makeModelOnly();

private:
    AudioHUDModel model_;
};
