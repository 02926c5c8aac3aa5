#include "capture/audio/AudioRecordingController.h"

namespace {

class IdleAudioRecorder final : public AudioRecordingController {
public:
    State state() const override { return State::idle; }
    void start(const AppSettings&) override {}
    void stop(Ending) override {}
    void togglePause() override {}
    void confirmDiscard(QWidget*, std::function<void()>) override {}
    std::optional<Finished> lastFinished() const override { return std::nullopt; }
};

} // namespace

std::unique_ptr<AudioRecordingController> AudioRecordingController::makeIdle() {
    return std::make_unique<IdleAudioRecorder>();
}
