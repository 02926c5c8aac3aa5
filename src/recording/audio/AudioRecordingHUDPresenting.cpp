#include "recording/audio/AudioRecordingHUDPresenting.h"

#include <algorithm>
#include <cmath>

void AudioRecordingHUDPresenting::report(float level) {
    if (model_.isPaused())
        return;
    model_.setLevel(std::max(model_.level() * levelDecay, level));
}

namespace {

class ModelOnlyHUD final : public AudioRecordingHUDPresenting {
public:
    void show(Actions actions) override {
        actions_ = std::move(actions);
        model().setElapsed(0);
        model().setPaused(false);
        model().setLevel(0);
        shown_ = true;
    }
    void close() override {
        actions_ = {};
        shown_ = false;
    }
    bool isShown() const override { return shown_; }

private:
    Actions actions_;
    bool shown_ = false;
};

} // namespace

std::unique_ptr<AudioRecordingHUDPresenting> AudioRecordingHUDPresenting::makeModelOnly() {
    return std::make_unique<ModelOnlyHUD>();
}
