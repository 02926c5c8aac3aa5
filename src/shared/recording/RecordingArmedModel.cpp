#include "shared/recording/RecordingArmedModel.h"

#include "platform/CaptureDevices.h"
#include "platform/Platform.h"
#include "platform/PlatformServices.h"
#include "platform/PreferencesStore.h"
#include "shared/settings/SettingsStore.h"

#include <QApplication>
#include <QFutureWatcher>

RecordingArmedModel::RecordingArmedModel(PreferencesStore& defaults, QObject* parent)
    : QObject(parent), defaults_(defaults) {
    format_ = RecordingFormats::loadPreferred(defaults_);
    pinAfterGIF_ = defaults_.boolForKey(pinAfterGIFKey);
    camera_ = SettingsStore(defaults_).load().recordingCameraEnabled;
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

void RecordingArmedModel::saveCameraSetting() const {
    // Over a fresh load, so that what another page changed meanwhile is kept.
    const SettingsStore store(defaults_);
    AppSettings settings = store.load();
    settings.recordingCameraEnabled = camera_;
    store.save(settings);
}

void RecordingArmedModel::setCamera(bool on) {
    camera_ = on;
    emit cameraChanged(camera_);
    saveCameraSetting();
    if (!on) {
        if (onCameraChanged)
            onCameraChanged(false);
        return;
    }
    // Opening a camera device can take a moment; the answer comes back here. The camera
    // asked is the one the bubble would open; the check holds the backend, which may still
    // be asking when the services that made it end.
    auto* watcher = new QFutureWatcher<bool>(this);
    connect(watcher, &QFutureWatcher<bool>::finished, this, [this, watcher] {
        watcher->deleteLater();
        cameraAnswered(watcher->result());
    });
    watcher->setFuture(
        CaptureDevices::prepareChosenCameraAsync(Platform::services().backend<CaptureDevices>(),
                                                 SettingsStore(defaults_).load().recordingCameraDeviceID));
}

void RecordingArmedModel::cameraAnswered(bool usable) {
    // Switched off again while the answer was on its way: that switch has reported already.
    if (!camera_)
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

QString RecordingArmedModel::armedStartLogLine() const {
    return QStringLiteral("gifPin armed start: format=%1 pin=%2")
        .arg(toRawValue(format_), pinAfterGIF_ ? QStringLiteral("true") : QStringLiteral("false"));
}
