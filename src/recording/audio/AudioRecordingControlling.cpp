#include "recording/audio/AudioRecordingControlling.h"

namespace {

class IdleAudioRecorder final : public AudioRecordingControlling {
public:
    State state() const override { return State::idle; }
    void start(const AppSettings&) override {}
    void stop(Ending) override {}
    void togglePause() override {}
    void confirmDiscard(QWidget*, std::function<void()>) override {}
    std::optional<Finished> lastFinished() const override { return std::nullopt; }
};

} // namespace

std::unique_ptr<AudioRecordingControlling> AudioRecordingControlling::makeIdle() {
    return std::make_unique<IdleAudioRecorder>();
}

std::optional<QList<float>> AudioRecordingControlling::waveform(const QUrl& file) const {
    const std::optional<Finished> last = lastFinished();
    if (!last || last->url != file)
        return std::nullopt;
    return last->waveform;
}

std::optional<double> AudioRecordingControlling::duration(const QUrl& file) const {
    const std::optional<Finished> last = lastFinished();
    if (!last || last->url != file)
        return std::nullopt;
    return last->duration;
}

QString AudioRecordingControlling::menuTitleKey(std::optional<State> state) {
    const bool active = state && *state != State::idle;
    return active ? QStringLiteral("menu.recordAudioStop") : QStringLiteral("menu.recordAudio");
}
