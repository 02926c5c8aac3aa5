#include "recording/onscreen/RecordingHUDModel.h"

#include "shared/localization/Localization.h"
#include "shared/recording/RecordingDestination.h"

#include <algorithm>

RecordingHUDModel::RecordingHUDModel(RecordingFormat format, std::optional<QString> stopShortcutHint,
                                     bool showsAudioMeter, std::optional<QString> annotateHoldSymbol,
                                     bool cameraAvailable, bool cameraOn, QObject* parent)
    : QObject(parent), isCameraOn_(cameraOn && cameraAvailable), format_(format),
      showsAudioMeter_(showsAudioMeter), stopShortcutHint_(std::move(stopShortcutHint)),
      annotateHoldSymbol_(std::move(annotateHoldSymbol)), cameraAvailable_(cameraAvailable) {}

template <typename T> void RecordingHUDModel::assign(T& field, T value) {
    if (field == value)
        return;
    field = value;
    emit changed();
}

void RecordingHUDModel::setElapsed(double seconds) {
    assign(elapsed_, seconds);
}

void RecordingHUDModel::setPaused(bool paused) {
    if (paused)
        audioLevel_ = 0;
    isPaused_ = paused;
    emit changed();
}

void RecordingHUDModel::setAnnotating(bool annotating) {
    assign(isAnnotating_, annotating);
}

void RecordingHUDModel::setAnnotateAvailable(bool available) {
    assign(isAnnotateAvailable_, available);
}

void RecordingHUDModel::setEffectsOn(bool on) {
    assign(isEffectsOn_, on);
}

void RecordingHUDModel::setCameraOn(bool on) {
    assign(isCameraOn_, on);
}

void RecordingHUDModel::setAudioLevel(double level) {
    assign(audioLevel_, level);
}

QString RecordingHUDModel::annotateCaption() const {
    if (!isAnnotateAvailable_)
        return L(QStringLiteral("record.bar.annotatePresenting"));
    const QString annotate = L(QStringLiteral("record.bar.annotate"));
    if (!annotateHoldSymbol_)
        return annotate;
    return annotate + QStringLiteral(" \u00B7 ") +
           L(QStringLiteral("record.bar.annotateHold"), *annotateHoldSymbol_);
}

QString RecordingHUDModel::cameraCaption() const {
    return L(cameraAvailable_ ? QStringLiteral("record.bar.camera")
                              : QStringLiteral("record.bar.cameraUnavailable"));
}

QString RecordingHUDModel::stopCaption() const {
    const QString stop = L(QStringLiteral("record.bar.stop"));
    return stopShortcutHint_ ? stop + QStringLiteral(" (") + *stopShortcutHint_ + QLatin1Char(')') : stop;
}

QString RecordingHUDModel::pauseCaption() const {
    return L(isPaused_ ? QStringLiteral("record.bar.resume") : QStringLiteral("record.bar.pause"));
}

QString RecordingHUDModel::elapsedText() const {
    return RecordingDestination::durationString(elapsed_);
}
