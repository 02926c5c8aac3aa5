#include "shared/settings/FeatureChoices.h"

#include "shared/localization/Localization.h"

const char* titleKey(RecordingCameraShape shape) {
    switch (shape) {
    case RecordingCameraShape::circle:
        return "record.camera.shape.circle";
    case RecordingCameraShape::square:
        return "record.camera.shape.square";
    case RecordingCameraShape::wide:
        return "record.camera.shape.wide";
    case RecordingCameraShape::classic:
        return "record.camera.shape.classic";
    }
    return "";
}

const char* titleKey(RecordingCameraSizePreset preset) {
    switch (preset) {
    case RecordingCameraSizePreset::small:
        return "record.camera.size.small";
    case RecordingCameraSizePreset::medium:
        return "record.camera.size.medium";
    case RecordingCameraSizePreset::large:
        return "record.camera.size.large";
    }
    return "";
}

const char* titleKey(RecordingCameraBackground background) {
    switch (background) {
    case RecordingCameraBackground::none:
        return "record.camera.background.none";
    case RecordingCameraBackground::blur:
        return "record.camera.background.blur";
    case RecordingCameraBackground::remove:
        return "record.camera.background.remove";
    }
    return "";
}

const char* titleKey(RecordingCameraQuality quality) {
    switch (quality) {
    case RecordingCameraQuality::hd720:
        return "record.camera.quality.hd720";
    case RecordingCameraQuality::hd1080:
        return "record.camera.quality.hd1080";
    }
    return "";
}

const char* titleKey(AudioRecordingQuality quality) {
    switch (quality) {
    case AudioRecordingQuality::voice:
        return "audio.quality.voice";
    case AudioRecordingQuality::standard:
        return "audio.quality.standard";
    case AudioRecordingQuality::high:
        return "audio.quality.high";
    }
    return "";
}

const char* titleKey(LiveAnnotationBackdrop backdrop) {
    switch (backdrop) {
    case LiveAnnotationBackdrop::none:
        return "present.backdrop.none";
    case LiveAnnotationBackdrop::dim:
        return "present.backdrop.dim";
    case LiveAnnotationBackdrop::whiteboard:
        return "present.backdrop.whiteboard";
    case LiveAnnotationBackdrop::blackboard:
        return "present.backdrop.blackboard";
    }
    return "";
}

QString title(RecordingCameraShape shape) {
    return L(QString::fromLatin1(titleKey(shape)));
}

QString title(RecordingCameraSizePreset preset) {
    return L(QString::fromLatin1(titleKey(preset)));
}

QString title(RecordingCameraBackground background) {
    return L(QString::fromLatin1(titleKey(background)));
}

QString title(RecordingCameraQuality quality) {
    return L(QString::fromLatin1(titleKey(quality)));
}

QString title(LiveAnnotationBackdrop backdrop) {
    return L(QString::fromLatin1(titleKey(backdrop)));
}

QString localizedName(AudioRecordingQuality quality) {
    return L(QString::fromLatin1(titleKey(quality)));
}

const char* titleKey(RecordingCameraBorder border) {
    switch (border) {
    case RecordingCameraBorder::none:
        return "record.camera.border.none";
    case RecordingCameraBorder::white:
        return "record.camera.border.white";
    case RecordingCameraBorder::accent:
        return "record.camera.border.accent";
    }
    return "";
}

const char* titleKey(RecordingCameraCorner corner) {
    switch (corner) {
    case RecordingCameraCorner::topLeft:
        return "record.camera.corner.topLeft";
    case RecordingCameraCorner::topRight:
        return "record.camera.corner.topRight";
    case RecordingCameraCorner::bottomLeft:
        return "record.camera.corner.bottomLeft";
    case RecordingCameraCorner::bottomRight:
        return "record.camera.corner.bottomRight";
    }
    return "";
}

QString title(RecordingCameraBorder border) {
    return L(QString::fromLatin1(titleKey(border)));
}

QString title(RecordingCameraCorner corner) {
    return L(QString::fromLatin1(titleKey(corner)));
}
