// The coordinator as switchboard of the long-running captures: the recorders' reports,
// the recording entries the tray and the hot keys call, and the scroll-capture road.
#include "app/coordinator/CaptureCoordinator.h"
#include "capture/card/CaptureCardPresenter.h"
#include "capture/output/CaptureOutputSink.h"
#include "capture/screenshot/ScreenshotDecoration.h"
#include "platform/ClipboardTypes.h"
#include "platform/PlatformServices.h"
#include "platform/PreferencesStore.h"
#include "platform/SystemLog.h"
#include "recording/audio/AudioRecordingHUDPresenting.h"
#include "screen/ScreenshotDiagnostics.h"
#include "scroll/ScrollCaptureController.h"
#include "shared/localization/Localization.h"
#include "shared/presentation/PresentationControlling.h"
#include "shared/settings/AppSettings.h"
#include "stickers/StickerPinning.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPointer>

using RecordingState = RecordingControlling::State;
using AudioState = AudioRecordingControlling::State;

// Each assignment replaces what the recorder held, so a second start() only re-assigns.
// The panel updates happen whether or not the coordinator still lives.
void CaptureCoordinator::wireRecorders() {
    const QPointer<CaptureCoordinator> self(this);
    RecordingControlling* recorder = services_.recorder;
    AudioRecordingControlling* audio = services_.audioRecorder;
    AudioRecordingHUDPresenting* hud = services_.audioHUD;

    recorder->onStateChange = [self] {
        if (self && self->onRecordingStateChange)
            self->onRecordingStateChange();
    };
    recorder->onTick = [self](double seconds) {
        if (self && self->onRecordingTick)
            self->onRecordingTick(seconds);
    };
    recorder->onPinCapture = [self](const QUrl& file, const QRectF& frame) {
        if (self)
            self->pinRecordedCapture(file, frame);
    };
    recorder->onDeliverFile = [self](const QUrl& file) {
        if (self)
            self->sink_.deliver(file);
    };

    audio->onStateChange = [self, hud](AudioState state) {
        hud->model().setPaused(state == AudioState::paused);
        if (state == AudioState::idle)
            hud->close();
        if (self && self->onRecordingStateChange)
            self->onRecordingStateChange();
    };
    audio->onTick = [self, hud](double seconds) {
        hud->model().setElapsed(seconds);
        if (self && self->onRecordingTick)
            self->onRecordingTick(seconds);
    };
    audio->onAudioLevel = [hud](float level) { hud->report(level); };
    audio->onFinished = [self](const QUrl& file) {
        if (self)
            self->sink_.deliver(file);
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
                self->sink_.deliver(png, true);
        };

    sink_.onDelivered = [self](const CaptureDelivery& delivery) {
        if (self)
            self->cardPresenter_->present(delivery);
    };
}

RecordingState CaptureCoordinator::recordingState() const {
    return services_.recorder->state();
}

AudioRecordingControlling::State CaptureCoordinator::audioRecordingState() const {
    return services_.audioRecorder->state();
}

bool CaptureCoordinator::isRecording() const {
    return RecordingControlling::isActive(recordingState());
}

bool CaptureCoordinator::isRecordingPaused() const {
    return recordingState() == RecordingState::paused;
}

bool CaptureCoordinator::isAudioRecordingActive() const {
    return audioRecordingState() != AudioState::idle;
}

bool CaptureCoordinator::isAudioRecordingPaused() const {
    return audioRecordingState() == AudioState::paused;
}

void CaptureCoordinator::toggleRecording() {
    const RecordingState state = recordingState();
    // This entry never starts a screen recording while audio records.
    const bool wouldStart = state == RecordingState::idle || state == RecordingState::stopping;
    if (wouldStart && isAudioRecordingActive())
        return;
    services_.recorder->toggle();
}

void CaptureCoordinator::recordFullScreen() {
    if (recordingState() == RecordingState::idle)
        services_.recorder->beginFullScreen();
}

void CaptureCoordinator::toggleRecordingPause() {
    if (isRecording())
        services_.recorder->togglePause();
}

void CaptureCoordinator::toggleAudioRecording() {
    AudioRecordingControlling* audio = services_.audioRecorder;
    AudioRecordingHUDPresenting* hud = services_.audioHUD;
    if (audio->state() == AudioState::idle) {
        if (isRecording())
            return;
        audio->start(settings_());
        const QPointer<CaptureCoordinator> self(this);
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

void CaptureCoordinator::toggleAudioRecordingPause() {
    AudioRecordingControlling* audio = services_.audioRecorder;
    if (audio->state() == AudioState::idle)
        return;
    audio->togglePause();
    services_.audioHUD->model().setPaused(audio->state() == AudioState::paused);
}

void CaptureCoordinator::discardAudioRecording() {
    AudioRecordingControlling* audio = services_.audioRecorder;
    AudioRecordingHUDPresenting* hud = services_.audioHUD;
    if (audio->state() == AudioState::idle)
        return;
    hud->model().setPaused(true);
    audio->confirmDiscard(nullptr, [hud] { hud->close(); });
    hud->model().setPaused(audio->state() == AudioState::paused);
}

void CaptureCoordinator::beginScrollSession(const QRectF& rect, std::optional<quint32> windowID) {
    const QPointer<CaptureCoordinator> self(this);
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

void CaptureCoordinator::deliverScrollCapture(const std::optional<QByteArray>& png, double scale,
                                              bool canceled) {
    if (canceled)
        return;
    if (!png) {
        services_.showToast(L(QStringLiteral("scroll.toast.empty")), cardToastSeconds);
        return;
    }
    if (decoration_->isEnabled())
        decorateAndDeliver(CaptureResult{QImage(), scale, std::nullopt, AnnotationAction::copy}, *png);
    else
        sink_.deliver(*png, true);
    // The decorated image may still be on its way.
    services_.showToast(L(QStringLiteral("scroll.toast.saved")), cardToastSeconds);
}

void CaptureCoordinator::pinRecordedCapture(const QUrl& file, const QRectF& frame) {
    const QString path = file.toLocalFile();
    const QString name = QFileInfo(path).fileName();
    ScreenshotDiagnostics::log(QStringLiteral("gifPin pinRecordedCapture: %1 frame=(%2, %3, %4, %5)")
                                   .arg(name)
                                   .arg(frame.x())
                                   .arg(frame.y())
                                   .arg(frame.width())
                                   .arg(frame.height()));
    StickerImagePayload payload;
    payload.title = name;
    payload.source = StickerImagePayload::Source::imageFile(path);
    payload.displayPointSize = frame.size();
    if (QFileInfo(path).suffix().toLower() == QStringLiteral("gif")) {
        QFile reading(path);
        const QByteArray data = reading.open(QIODevice::ReadOnly) ? reading.readAll() : QByteArray();
        const QImage image = QImage::fromData(data, "GIF");
        if (image.isNull()) {
            ScreenshotDiagnostics::log(QStringLiteral("gifPin pinRecordedCapture: gif decode FAILED"));
            return;
        }
        payload.image = image;
        payload.data = data;
        payload.pasteboardType = ClipboardTypes::gif;
    } else {
        const std::optional<QByteArray> png = services_.movieFirstFrame(path, pinnedMovieFramePixels);
        const QImage image = png ? QImage::fromData(*png, "PNG") : QImage();
        if (image.isNull())
            return;
        payload.image = image;
        payload.data = *png;
        payload.pasteboardType = ClipboardTypes::png;
        payload.videoPath = path;
    }
    stickers_->pin(StickerPayload::ofImage(payload), nullptr, true, frame, 0);
}
