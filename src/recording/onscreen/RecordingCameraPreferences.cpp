#include "recording/onscreen/RecordingCameraPreferences.h"

#include "platform/PreferencesStore.h"

#include <algorithm>
#include <cmath>

namespace {

const QString borderKey = QStringLiteral("recording.camera.border");
const QString shadowKey = QStringLiteral("recording.camera.shadow");
const QString centerStageKey = QStringLiteral("recording.camera.centerStage");
const QString relativeXKey = QStringLiteral("recording.camera.relativeX");
const QString relativeYKey = QStringLiteral("recording.camera.relativeY");

} // namespace

std::optional<double> RecordingCameraPreferences::finiteNumber(const QString& key) const {
    const std::optional<QVariant> stored = defaults_->objectForKey(key);
    if (!stored || !PreferencesStore::isNumber(*stored))
        return std::nullopt;
    const double value = stored->toDouble();
    // A NaN or an infinity would spread into every frame and crop computed from it.
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

RecordingCameraBorder RecordingCameraPreferences::border() const {
    const std::optional<QString> stored = defaults_->stringForKey(borderKey);
    if (stored == QStringLiteral("none"))
        return RecordingCameraBorder::none;
    if (stored == QStringLiteral("accent"))
        return RecordingCameraBorder::accent;
    return RecordingCameraBorder::white;
}

void RecordingCameraPreferences::setBorder(RecordingCameraBorder border) {
    defaults_->setString(borderKey, toRawValue(border));
}

bool RecordingCameraPreferences::shadow() const {
    const std::optional<QVariant> stored = defaults_->objectForKey(shadowKey);
    if (stored && PreferencesStore::kindOf(*stored) == PreferencesStore::Kind::Bool)
        return stored->toBool();
    return true;
}

void RecordingCameraPreferences::setShadow(bool shadow) {
    defaults_->setBool(shadowKey, shadow);
}

bool RecordingCameraPreferences::centerStage() const {
    return defaults_->boolForKey(centerStageKey);
}

void RecordingCameraPreferences::setCenterStage(bool on) {
    defaults_->setBool(centerStageKey, on);
}

QPointF RecordingCameraPreferences::position() const {
    const std::optional<double> x = finiteNumber(relativeXKey);
    if (!x)
        return {1, 0};
    return {*x, finiteNumber(relativeYKey).value_or(0)};
}

void RecordingCameraPreferences::setPosition(const QPointF& position) {
    defaults_->setDouble(relativeXKey, position.x());
    defaults_->setDouble(relativeYKey, position.y());
}

QString RecordingCameraPreferences::framingKey(const std::optional<QString>& deviceID,
                                               const QString& component) {
    return QStringLiteral("recording.camera.framing.") + deviceID.value_or(QStringLiteral("systemDefault")) +
           u'.' + component;
}

RecordingCameraPreferences::Framing
RecordingCameraPreferences::framingForDeviceID(const std::optional<QString>& deviceID) const {
    const std::optional<double> zoom = finiteNumber(framingKey(deviceID, QStringLiteral("zoom")));
    if (!zoom)
        return {};
    const double panX = finiteNumber(framingKey(deviceID, QStringLiteral("panX"))).value_or(0);
    const double panY = finiteNumber(framingKey(deviceID, QStringLiteral("panY"))).value_or(0);
    return {std::clamp(*zoom, 1.0, 2.5), QPointF(std::clamp(panX, -1.0, 1.0), std::clamp(panY, -1.0, 1.0))};
}

void RecordingCameraPreferences::setFramingForDeviceID(const Framing& framing,
                                                       const std::optional<QString>& deviceID) {
    defaults_->setDouble(framingKey(deviceID, QStringLiteral("zoom")), framing.zoom);
    defaults_->setDouble(framingKey(deviceID, QStringLiteral("panX")), framing.pan.x());
    defaults_->setDouble(framingKey(deviceID, QStringLiteral("panY")), framing.pan.y());
}
