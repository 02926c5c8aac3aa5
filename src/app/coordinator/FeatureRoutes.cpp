#include "app/coordinator/FeatureRoutes.h"

#include "app/coordinator/StickerRoute.h"
#include "capture/delivery/CaptureDeliveryPipeline.h"
#include "clipboard/OwnClipboard.h"
#include "platform/SystemLog.h"
#include "recording/audio/AudioRecordingHUDPresenting.h"
#include "scroll/ScrollCaptureController.h"
#include "shared/localization/Localization.h"
#include "shared/presentation/PresentationControlling.h"
#include "shared/settings/AppSettings.h"

#include <QCoreApplication>
#include <QPointer>

using RecordingState = RecordingControlling::State;
using AudioState = AudioRecordingControlling::State;

FeatureRoutes::FeatureRoutes(Services services) : services_(std::move(services)) {
    if (!services_.recorder || !services_.audioRecorder || !services_.audioHUD || !services_.scrollCapture ||
        !services_.translationCards || !services_.pipeline || !services_.stickers || !services_.showToast ||
        !services_.settings)
        qFatal("FeatureRoutes: a service was not given");
}

FeatureRoutes::~FeatureRoutes() = default;

// The panel updates happen whether or not the routes still live.
void FeatureRoutes::wire(PresentationControlling* presentation) {
    const QPointer<FeatureRoutes> self(this);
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
            self->services_.stickers->pinRecording(file, frame);
    };
    recorder->onDeliverFile = [self](const QUrl& file) {
        if (self)
            self->services_.pipeline->deliverMedia(file);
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
            self->services_.pipeline->deliverMedia(file);
    };
    // The panel goes; the person who asked for the recording reads why on screen.
    audio->onFailure = [hud, toast = services_.showToast](const QString& error) {
        consoleLine(QStringLiteral("audio recording failed: ") + error);
        hud->close();
        toast(error.isEmpty() ? L(QStringLiteral("audio.toast.failed"))
                              : L(QStringLiteral("audio.toast.failedBecause"), error),
              noticeToastSeconds);
    };

    // A snapshot goes where a copied screenshot goes: a file, the clipboard and a card.
    if (presentation)
        presentation->onSnapshot = [self](const QByteArray& png) {
            if (self)
                self->services_.pipeline->deliverEncoded(png, 1, false);
        };
}

RecordingState FeatureRoutes::recordingState() const {
    return services_.recorder->state();
}

AudioState FeatureRoutes::audioRecordingState() const {
    return services_.audioRecorder->state();
}

bool FeatureRoutes::isRecording() const {
    return RecordingControlling::isActive(recordingState());
}

bool FeatureRoutes::isRecordingPaused() const {
    return recordingState() == RecordingState::paused;
}

bool FeatureRoutes::isAudioRecordingActive() const {
    return audioRecordingState() != AudioState::idle;
}

bool FeatureRoutes::isAudioRecordingPaused() const {
    return audioRecordingState() == AudioState::paused;
}

void FeatureRoutes::toggleRecording() {
    const RecordingState state = recordingState();
    // This entry never starts a screen recording while audio records.
    const bool wouldStart = state == RecordingState::idle || state == RecordingState::stopping;
    if (wouldStart && isAudioRecordingActive())
        return;
    services_.recorder->toggle();
}

void FeatureRoutes::startRecordingFromPicker(const RecordingControlling::Pick& pick) {
    services_.recorder->startFromPicker(pick);
}

void FeatureRoutes::recordFullScreen() {
    if (recordingState() == RecordingState::idle)
        services_.recorder->beginFullScreen();
}

void FeatureRoutes::toggleRecordingPause() {
    if (isRecording())
        services_.recorder->togglePause();
}

void FeatureRoutes::toggleAudioRecording() {
    AudioRecordingControlling* audio = services_.audioRecorder;
    AudioRecordingHUDPresenting* hud = services_.audioHUD;
    if (audio->state() == AudioState::idle) {
        if (isRecording())
            return;
        audio->start(services_.settings());
        const QPointer<FeatureRoutes> self(this);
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

void FeatureRoutes::toggleAudioRecordingPause() {
    AudioRecordingControlling* audio = services_.audioRecorder;
    if (audio->state() == AudioState::idle)
        return;
    audio->togglePause();
    services_.audioHUD->model().setPaused(audio->state() == AudioState::paused);
}

void FeatureRoutes::discardAudioRecording() {
    AudioRecordingControlling* audio = services_.audioRecorder;
    AudioRecordingHUDPresenting* hud = services_.audioHUD;
    if (audio->state() == AudioState::idle)
        return;
    hud->model().setPaused(true);
    audio->confirmDiscard(nullptr, [hud] { hud->close(); });
    hud->model().setPaused(audio->state() == AudioState::paused);
}

void FeatureRoutes::beginScrollSession(const QRectF& rect, std::optional<quint32> windowID) {
    const QPointer<FeatureRoutes> self(this);
    services_.scrollCapture->start(rect, windowID,
                                   [self](std::optional<QByteArray> png, double scale, bool canceled) {
                                       // Delivered after the session's callback has returned.
                                       QMetaObject::invokeMethod(
                                           QCoreApplication::instance(),
                                           [self, png = std::move(png), scale, canceled] {
                                               if (self)
                                                   self->deliverScrollCapture(png, scale, canceled);
                                           },
                                           Qt::QueuedConnection);
                                   });
}

void FeatureRoutes::deliverScrollCapture(const std::optional<QByteArray>& png, double scale, bool canceled) {
    if (canceled)
        return;
    if (!png) {
        services_.showToast(L(QStringLiteral("scroll.toast.empty")), scrollToastSeconds);
        return;
    }
    services_.pipeline->deliverEncoded(*png, scale, true);
    // The decorated image may still be on its way.
    services_.showToast(L(QStringLiteral("scroll.toast.saved")), scrollToastSeconds);
}

void FeatureRoutes::presentTranslationCard(const QImage& image, const QRectF& rect) {
    services_.translationCards->present(image, rect, translationCardActions());
}

RegionTranslating::Actions FeatureRoutes::translationCardActions() {
    const QPointer<FeatureRoutes> self(this);
    RegionTranslating::Actions actions;
    actions.copyText = [](const QString& text) {
        OwnClipboard::writeString(OwnClipboardWrite::derived, text);
    };
    actions.pin = [self](const StickerPayload& payload, std::optional<QRectF> frame) {
        if (self)
            self->services_.stickers->pinAt(payload, frame);
    };
    return actions;
}

void FeatureRoutes::announceCapturedText(const QString& text) {
    const QString key = text.isEmpty() ? QStringLiteral("screenshot.captureText.empty")
                                       : QStringLiteral("screenshot.captureText.copied");
    QMetaObject::invokeMethod(
        this, [this, key] { services_.showToast(L(key), textToastSeconds); }, Qt::QueuedConnection);
}
