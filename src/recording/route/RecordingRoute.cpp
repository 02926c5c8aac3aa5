#include "recording/route/RecordingRoute.h"

#include "capture/delivery/CaptureDelivering.h"
#include "platform/SystemLog.h"
#include "recording/audio/AudioRecordingHUDPresenting.h"
#include "shared/localization/Localization.h"
#include "shared/settings/AppSettings.h"

#include <QPointer>

using RecordingState = RecordingControlling::State;
using AudioState = AudioRecordingControlling::State;

RecordingRoute::RecordingRoute(Services services) : services_(std::move(services)) {
    if (!services_.recorder || !services_.audioRecorder || !services_.audioHUD || !services_.delivery ||
        !services_.pinRecording || !services_.showToast || !services_.settings)
        qFatal("RecordingRoute: a service was not given");
}

RecordingRoute::~RecordingRoute() = default;

// The panel updates happen whether or not the route still lives.
void RecordingRoute::wire() {
    const QPointer<RecordingRoute> self(this);
    RecordingControlling* recorder = services_.recorder;
    AudioRecordingControlling* audio = services_.audioRecorder;
    AudioRecordingHUDPresenting* hud = services_.audioHUD;

    recorder->onStateChange = [self] {
        if (self && self->onStateChange)
            self->onStateChange();
    };
    recorder->onTick = [self](double seconds) {
        if (self && self->onTick)
            self->onTick(seconds);
    };
    recorder->onPinCapture = [self](const QUrl& file, const QRectF& frame) {
        if (self)
            self->services_.pinRecording(file, frame);
    };
    recorder->onDeliverFile = [self](const QUrl& file) {
        if (self)
            self->services_.delivery->deliver(CaptureDeliveryRequest::media(file));
    };

    audio->onStateChange = [self, hud](AudioState state) {
        hud->model().setPaused(state == AudioState::paused);
        if (state == AudioState::idle)
            hud->close();
        if (self && self->onStateChange)
            self->onStateChange();
    };
    audio->onTick = [self, hud](double seconds) {
        hud->model().setElapsed(seconds);
        if (self && self->onTick)
            self->onTick(seconds);
    };
    audio->onAudioLevel = [hud](float level) { hud->report(level); };
    audio->onFinished = [self](const QUrl& file) {
        if (self)
            self->services_.delivery->deliver(CaptureDeliveryRequest::media(file));
    };
    // The panel goes; the person who asked for the recording reads why on screen.
    audio->onFailure = [hud, toast = services_.showToast](const QString& error) {
        consoleLine(QStringLiteral("audio recording failed: ") + error);
        hud->close();
        toast(error.isEmpty() ? L(QStringLiteral("audio.toast.failed"))
                              : L(QStringLiteral("audio.toast.failedBecause"), error),
              noticeToastSeconds);
    };
}

RecordingState RecordingRoute::recordingState() const {
    return services_.recorder->state();
}

AudioState RecordingRoute::audioRecordingState() const {
    return services_.audioRecorder->state();
}

bool RecordingRoute::isRecording() const {
    return RecordingControlling::isActive(recordingState());
}

bool RecordingRoute::isRecordingPaused() const {
    return recordingState() == RecordingState::paused;
}

bool RecordingRoute::isAudioRecordingActive() const {
    return audioRecordingState() != AudioState::idle;
}

bool RecordingRoute::isAudioRecordingPaused() const {
    return audioRecordingState() == AudioState::paused;
}

void RecordingRoute::toggleRecording() {
    const RecordingState state = recordingState();
    // This entry never starts a screen recording while audio records.
    const bool wouldStart = state == RecordingState::idle || state == RecordingState::stopping;
    if (wouldStart && isAudioRecordingActive())
        return;
    services_.recorder->toggle();
}

void RecordingRoute::startRecordingFromPicker(const RecordingControlling::Pick& pick) {
    services_.recorder->startFromPicker(pick);
}

void RecordingRoute::recordFullScreen() {
    if (recordingState() == RecordingState::idle)
        services_.recorder->beginFullScreen();
}

void RecordingRoute::toggleRecordingPause() {
    if (isRecording())
        services_.recorder->togglePause();
}

void RecordingRoute::toggleAudioRecording() {
    AudioRecordingControlling* audio = services_.audioRecorder;
    AudioRecordingHUDPresenting* hud = services_.audioHUD;
    if (audio->state() == AudioState::idle) {
        if (isRecording())
            return;
        audio->start(services_.settings());
        const QPointer<RecordingRoute> self(this);
        AudioRecordingHUDPresenting::Actions actions;
        actions.onPause = [audio] { audio->togglePause(); };
        actions.onStop = [self] {
            if (self)
                self->toggleAudioRecording();
        };
        actions.onDiscard = [self] {
            if (self)
                self->discardAudioRecording();
        };
        // Shown at once, without waiting for the recorder to report.
        hud->show(std::move(actions));
        return;
    }
    // The file arrives later through the recorder's finished report.
    audio->stop(AudioRecordingControlling::Ending::keep);
    hud->close();
}

void RecordingRoute::toggleAudioRecordingPause() {
    AudioRecordingControlling* audio = services_.audioRecorder;
    if (audio->state() == AudioState::idle)
        return;
    audio->togglePause();
    services_.audioHUD->model().setPaused(audio->state() == AudioState::paused);
}

void RecordingRoute::discardAudioRecording() {
    AudioRecordingControlling* audio = services_.audioRecorder;
    AudioRecordingHUDPresenting* hud = services_.audioHUD;
    if (audio->state() == AudioState::idle)
        return;
    hud->model().setPaused(true);
    audio->confirmDiscard(nullptr, [hud] { hud->close(); });
    hud->model().setPaused(audio->state() == AudioState::paused);
}
