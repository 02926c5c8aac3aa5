#include "recording/session/RecordingControlling.h"

namespace {

class IdleRecorder final : public RecordingControlling {
public:
    State state() const override { return State::idle; }
    void toggle() override {}
    void beginFullScreen() override {}
    void togglePause() override {}
    void startFromPicker(const Pick&) override {}
};

} // namespace

bool RecordingControlling::isActive(State state) {
    return state == State::countingDown || state == State::starting || state == State::recording ||
           state == State::paused;
}

std::unique_ptr<RecordingControlling> RecordingControlling::makeIdle() {
    return std::make_unique<IdleRecorder>();
}
