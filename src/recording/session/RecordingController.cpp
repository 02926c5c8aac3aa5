#include "recording/session/RecordingController.h"

namespace {

class IdleRecorder final : public RecordingController {
public:
    State state() const override { return State::idle; }
    void toggle() override {}
    void beginFullScreen() override {}
    void togglePause() override {}
};

} // namespace

bool RecordingController::isActive(State state) {
    return state == State::countingDown || state == State::starting || state == State::recording ||
           state == State::paused;
}

std::unique_ptr<RecordingController> RecordingController::makeIdle() {
    return std::make_unique<IdleRecorder>();
}
