#include "shared/recording/RecordingArmedModel.h"

#include "platform/CaptureDevices.h"
#include "platform/Platform.h"
#include "platform/PlatformServices.h"
#include "platform/PreferencesStore.h"
#include "shared/settings/SettingsStore.h"

#include <QApplication>
#include <QFutureWatcher>
#include <algorithm>
#include <limits>

namespace {
int toInt(qint64 value) {
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
} // namespace

RecordingArmedModel::RecordingArmedModel(PreferencesStore& defaults,
                                         std::shared_ptr<const CaptureDevices> devices, QObject* parent)
    : QObject(parent), defaults_(defaults), deviceLists_(std::make_unique<QObject>()) {
    format_ = RecordingFormats::loadPreferred(defaults_);
    pinAfterGIF_ = defaults_.boolForKey(pinAfterGIFKey);
    const AppSettings settings = SettingsStore(defaults_).load();
    fps_ = toInt(settings.recordingFPS);
    gifFPS_ = toInt(settings.recordingGIFFPS);
    scale_ = toInt(settings.recordingScale);
    showsCursor_ = settings.recordingShowsCursor;
    countdown_ = toInt(settings.recordingCountdown);
    systemAudio_ = settings.recordingCaptureSystemAudio;
    mic_ = settings.recordingCaptureMic;
    camera_ = settings.recordingCameraEnabled;
    // Listing the devices can take a moment; the switch says "no camera" once it is known.
    if (devices)
        CaptureDevices::readLists(std::move(devices), deviceLists_.get(),
                                  [this](const CaptureDevices::Lists& lists) {
                                      const bool has = !lists.cameras.isEmpty();
                                      if (has == hasCamera_)
                                          return;
                                      hasCamera_ = has;
                                      emit hasCameraChanged(hasCamera_);
                                  });
    // Through the assignment, so that every offered effect's key exists from now on.
    Effects effects;
    for (RecordingEffect effect : RecordingEffects::offered())
        effects.insert(effect, defaults_.boolForKey(RecordingEffects::prefKey(effect)));
    setEffects(effects);
}

void RecordingArmedModel::saveSetting(const std::function<void(AppSettings&)>& change) const {
    const SettingsStore store(defaults_);
    AppSettings settings = store.load();
    change(settings);
    store.save(settings);
}

void RecordingArmedModel::setFormat(RecordingFormat format) {
    format_ = format;
    emit formatChanged(format_);
    RecordingFormats::savePreferred(format_, defaults_);
}

void RecordingArmedModel::setPinAfterGIF(bool pin) {
    pinAfterGIF_ = pin;
    emit pinAfterGIFChanged(pinAfterGIF_);
    defaults_.setBool(pinAfterGIFKey, pinAfterGIF_);
}

void RecordingArmedModel::setFps(int fps) {
    fps_ = fps;
    emit fpsChanged(fps_);
    saveSetting([fps](AppSettings& s) { s.recordingFPS = fps; });
}

void RecordingArmedModel::setGifFPS(int fps) {
    gifFPS_ = fps;
    emit gifFPSChanged(gifFPS_);
    saveSetting([fps](AppSettings& s) { s.recordingGIFFPS = fps; });
}

void RecordingArmedModel::setScale(int scale) {
    scale_ = scale;
    emit scaleChanged(scale_);
    saveSetting([scale](AppSettings& s) { s.recordingScale = scale; });
}

void RecordingArmedModel::setShowsCursor(bool shows) {
    showsCursor_ = shows;
    emit showsCursorChanged(showsCursor_);
    saveSetting([shows](AppSettings& s) { s.recordingShowsCursor = shows; });
}

void RecordingArmedModel::setCountdown(int seconds) {
    countdown_ = seconds;
    emit countdownChanged(countdown_);
    saveSetting([seconds](AppSettings& s) { s.recordingCountdown = seconds; });
}

void RecordingArmedModel::setSystemAudio(bool on) {
    systemAudio_ = on;
    emit systemAudioChanged(systemAudio_);
    saveSetting([on](AppSettings& s) { s.recordingCaptureSystemAudio = on; });
}

void RecordingArmedModel::setMic(bool on) {
    mic_ = on;
    emit micChanged(mic_);
    saveSetting([on](AppSettings& s) { s.recordingCaptureMic = on; });
}

void RecordingArmedModel::setCamera(bool on) {
    camera_ = on;
    emit cameraChanged(camera_);
    saveSetting([on](AppSettings& s) { s.recordingCameraEnabled = on; });
    // Any answer still on its way belongs to an older switch now.
    const quint64 check = ++cameraCheck_;
    if (!on) {
        if (onCameraChanged)
            onCameraChanged(false);
        return;
    }
    // Opening a camera device can take a moment; the answer comes back here. The camera
    // asked is the one the bubble would open; the check holds the backend, which may still
    // be asking when the services that made it end.
    auto* watcher = new QFutureWatcher<bool>(this);
    connect(watcher, &QFutureWatcher<bool>::finished, this, [this, watcher, check] {
        watcher->deleteLater();
        cameraAnswered(check, watcher->result());
    });
    watcher->setFuture(
        CaptureDevices::prepareChosenCameraAsync(Platform::services().backend<CaptureDevices>(),
                                                 SettingsStore(defaults_).load().recordingCameraDeviceID));
}

void RecordingArmedModel::cameraAnswered(quint64 check, bool usable) {
    // Switched again while the answer was on its way: the later switch has reported, or
    // will with its own answer.
    if (check != cameraCheck_ || !camera_)
        return;
    if (usable) {
        if (onCameraChanged)
            onCameraChanged(true);
        return;
    }
    if (alertSound)
        alertSound();
    else
        QApplication::beep();
    setCamera(false);
}

void RecordingArmedModel::setEffects(const Effects& effects) {
    const Effects previous = effects_;
    effects_ = effects;
    emit effectsChanged();
    for (auto it = effects.cbegin(); it != effects.cend(); ++it) {
        const auto old = previous.constFind(it.key());
        if (old == previous.cend() || old.value() != it.value())
            defaults_.setBool(RecordingEffects::prefKey(it.key()), it.value());
    }
    if (onEffectsChanged)
        onEffectsChanged();
}

void RecordingArmedModel::setEffect(RecordingEffect effect, bool on) {
    Effects copy = effects_;
    copy.insert(effect, on);
    setEffects(copy);
}

QString RecordingArmedModel::armedStartLogLine() const {
    return QStringLiteral("gifPin armed start: format=%1 pin=%2")
        .arg(toRawValue(format_), pinAfterGIF_ ? QStringLiteral("true") : QStringLiteral("false"));
}
