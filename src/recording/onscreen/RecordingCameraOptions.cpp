#include "recording/onscreen/RecordingCameraOptions.h"

#include "recording/onscreen/RecordingCameraPreferences.h"
#include "shared/settings/AppSettings.h"

#include <algorithm>
#include <cmath>

double RecordingCameraShapes::aspectRatio(RecordingCameraShape shape) {
    switch (shape) {
    case RecordingCameraShape::circle:
    case RecordingCameraShape::square:
        return 1.0;
    case RecordingCameraShape::wide:
        return 0.5625;
    case RecordingCameraShape::classic:
        return 0.75;
    }
    return 1.0;
}

double RecordingCameraShapes::cornerRadius(RecordingCameraShape shape, const QSizeF& size) {
    const double shorter = std::min(size.width(), size.height());
    if (shape == RecordingCameraShape::circle)
        return shorter / 2;
    return std::min(shorter / 4, 14.0);
}

std::optional<RecordingCameraSizePreset> RecordingCameraSizePresets::fromRawValue(qint64 raw) {
    if (raw < 0 || raw > 1000)
        return std::nullopt;
    return recordingCameraSizePresetForPoints(int(raw));
}

std::optional<RecordingCameraSizePreset> RecordingCameraSizePresets::matching(double points) {
    if (!std::isfinite(points))
        return std::nullopt;
    return fromRawValue(qint64(std::round(points)));
}

RecordingCameraSizePreset RecordingCameraSizePresets::automatic(const QSizeF& region) {
    const double shorter = std::min(region.width(), region.height());
    if (shorter < 500)
        return RecordingCameraSizePreset::small;
    if (shorter < 1000)
        return RecordingCameraSizePreset::medium;
    return RecordingCameraSizePreset::large;
}

bool RecordingCameraBackgrounds::needsSegmentation(RecordingCameraBackground background) {
    return background != RecordingCameraBackground::none;
}

double RecordingCameraBorders::width(RecordingCameraBorder border) {
    return border == RecordingCameraBorder::none ? 0 : 3;
}

std::optional<QColor> RecordingCameraBorders::color(RecordingCameraBorder border, const QColor& accent) {
    switch (border) {
    case RecordingCameraBorder::none:
        return std::nullopt;
    case RecordingCameraBorder::white:
        return QColor::fromRgbF(1, 1, 1, 0.92f);
    case RecordingCameraBorder::accent:
        return accent;
    }
    return std::nullopt;
}

QPointF RecordingCameraCorners::relativePosition(RecordingCameraCorner corner) {
    switch (corner) {
    case RecordingCameraCorner::topLeft:
        return {0, 1};
    case RecordingCameraCorner::topRight:
        return {1, 1};
    case RecordingCameraCorner::bottomLeft:
        return {0, 0};
    case RecordingCameraCorner::bottomRight:
        return {1, 0};
    }
    return {1, 0};
}

RecordingCameraOptions RecordingCameraOptions::fromSettings(const AppSettings& settings,
                                                            const RecordingCameraPreferences& preferences) {
    const RecordingCameraPreferences::Framing framing =
        preferences.framingForDeviceID(settings.recordingCameraDeviceID);
    RecordingCameraOptions options;
    options.enabled = settings.recordingCameraEnabled;
    options.deviceID = settings.recordingCameraDeviceID;
    options.size = double(settings.recordingCameraSize);
    options.shape = settings.recordingCameraShape;
    options.mirrored = settings.recordingCameraMirrored;
    options.zoom = framing.zoom;
    options.pan = framing.pan;
    options.background = settings.recordingCameraBackground;
    options.border = preferences.border();
    options.shadow = preferences.shadow();
    options.centerStage = preferences.centerStage();
    options.quality = settings.recordingCameraQuality;
    return options;
}

double RecordingCameraOptions::resolvedSize(const QSizeF& region) const {
    if (size > 0)
        return size;
    return pointSize(RecordingCameraSizePresets::automatic(region));
}

RecordingCameraQuality RecordingCameraOptions::effectiveQuality() const {
    return zoom > 1 ? RecordingCameraQuality::hd1080 : quality;
}

std::optional<QString> RecordingCameraOptions::listedDeviceID(const std::optional<QString>& deviceID,
                                                              const QList<CaptureDevice>& cameras) {
    if (!deviceID)
        return std::nullopt;
    for (const CaptureDevice& camera : cameras)
        if (camera.id == *deviceID)
            return deviceID;
    return std::nullopt;
}

size_t qHash(const RecordingCameraOptions& o, size_t seed) {
    return qHashMulti(seed, o.enabled, o.deviceID.value_or(QString()), o.deviceID.has_value(), o.size,
                      int(o.shape), o.mirrored, o.zoom, o.pan.x(), o.pan.y(), int(o.background),
                      int(o.border), o.shadow, o.centerStage, int(o.quality));
}
