#pragma once
// Choices of capture features that the settings value stores by raw value.
#include "platform/RawEnum.h"

#include <array>
#include <optional>

// Screen corner of the capture card.
enum class CaptureCardCorner { bottomRight, bottomLeft, topRight, topLeft };
constexpr std::array<std::pair<CaptureCardCorner, const char*>, 4> rawValueTable(CaptureCardCorner) {
    return {{{CaptureCardCorner::bottomRight, "bottomRight"},
             {CaptureCardCorner::bottomLeft, "bottomLeft"},
             {CaptureCardCorner::topRight, "topRight"},
             {CaptureCardCorner::topLeft, "topLeft"}}};
}

enum class RecordingCameraShape { circle, square, wide, classic };
constexpr std::array<std::pair<RecordingCameraShape, const char*>, 4> rawValueTable(RecordingCameraShape) {
    return {{{RecordingCameraShape::circle, "circle"},
             {RecordingCameraShape::square, "square"},
             {RecordingCameraShape::wide, "wide"},
             {RecordingCameraShape::classic, "classic"}}};
}

enum class RecordingCameraBackground { none, blur, remove };
constexpr std::array<std::pair<RecordingCameraBackground, const char*>, 3>
rawValueTable(RecordingCameraBackground) {
    return {{{RecordingCameraBackground::none, "none"},
             {RecordingCameraBackground::blur, "blur"},
             {RecordingCameraBackground::remove, "remove"}}};
}

enum class RecordingCameraQuality { hd720, hd1080 };
constexpr std::array<std::pair<RecordingCameraQuality, const char*>, 2>
rawValueTable(RecordingCameraQuality) {
    return {{{RecordingCameraQuality::hd720, "hd720"}, {RecordingCameraQuality::hd1080, "hd1080"}}};
}

enum class AudioRecordingQuality { voice, standard, high };
// What an audio recording's tracks are encoded with.
struct AudioWriterQuality {
    int channels = 1;
    int bitrate = 128000;
    bool operator==(const AudioWriterQuality&) const = default;

    static constexpr AudioWriterQuality voice() { return {1, 64000}; }
    static constexpr AudioWriterQuality standard() { return {1, 128000}; }
    static constexpr AudioWriterQuality high() { return {2, 256000}; }
};
constexpr AudioWriterQuality writerQuality(AudioRecordingQuality quality) {
    switch (quality) {
    case AudioRecordingQuality::voice:
        return AudioWriterQuality::voice();
    case AudioRecordingQuality::high:
        return AudioWriterQuality::high();
    case AudioRecordingQuality::standard:
        break;
    }
    return AudioWriterQuality::standard();
}
constexpr std::array<std::pair<AudioRecordingQuality, const char*>, 3> rawValueTable(AudioRecordingQuality) {
    return {{{AudioRecordingQuality::voice, "voice"},
             {AudioRecordingQuality::standard, "standard"},
             {AudioRecordingQuality::high, "high"}}};
}

// The board drawn behind live ink.
enum class LiveAnnotationBackdrop { none, dim, whiteboard, blackboard };
constexpr std::array<std::pair<LiveAnnotationBackdrop, const char*>, 4>
rawValueTable(LiveAnnotationBackdrop) {
    return {{{LiveAnnotationBackdrop::none, "none"},
             {LiveAnnotationBackdrop::dim, "dim"},
             {LiveAnnotationBackdrop::whiteboard, "whiteboard"},
             {LiveAnnotationBackdrop::blackboard, "blackboard"}}};
}

// The tools of drawing on the live screen; the raw value is the case name.
enum class LiveAnnotationTool {
    pen,
    highlighter,
    arrow,
    line,
    rectangle,
    ellipse,
    text,
    step,
    laser,
    eraser
};
constexpr std::array<std::pair<LiveAnnotationTool, const char*>, 10> rawValueTable(LiveAnnotationTool) {
    return {{{LiveAnnotationTool::pen, "pen"},
             {LiveAnnotationTool::highlighter, "highlighter"},
             {LiveAnnotationTool::arrow, "arrow"},
             {LiveAnnotationTool::line, "line"},
             {LiveAnnotationTool::rectangle, "rectangle"},
             {LiveAnnotationTool::ellipse, "ellipse"},
             {LiveAnnotationTool::text, "text"},
             {LiveAnnotationTool::step, "step"},
             {LiveAnnotationTool::laser, "laser"},
             {LiveAnnotationTool::eraser, "eraser"}}};
}

// Colour of the cursor effects of recordings and presentations.
enum class EffectColor { yellow, red, green, blue, white };
constexpr std::array<std::pair<EffectColor, const char*>, 5> rawValueTable(EffectColor) {
    return {{{EffectColor::yellow, "yellow"},
             {EffectColor::red, "red"},
             {EffectColor::green, "green"},
             {EffectColor::blue, "blue"},
             {EffectColor::white, "white"}}};
}

// Size presets of the camera bubble; the raw value is the side in points, as stored.
enum class RecordingCameraSizePreset { small, medium, large };
constexpr std::array<RecordingCameraSizePreset, 3> allRecordingCameraSizePresets() {
    return {RecordingCameraSizePreset::small, RecordingCameraSizePreset::medium,
            RecordingCameraSizePreset::large};
}
constexpr int pointSize(RecordingCameraSizePreset preset) {
    switch (preset) {
    case RecordingCameraSizePreset::small:
        return 120;
    case RecordingCameraSizePreset::medium:
        return 160;
    case RecordingCameraSizePreset::large:
        return 220;
    }
    return 160;
}
// The preset of exactly that many points; none for any other size.
constexpr std::optional<RecordingCameraSizePreset> recordingCameraSizePresetForPoints(int points) {
    for (RecordingCameraSizePreset preset : allRecordingCameraSizePresets())
        if (pointSize(preset) == points)
            return preset;
    return std::nullopt;
}

// The line around the camera bubble.
enum class RecordingCameraBorder { none, white, accent };
constexpr std::array<std::pair<RecordingCameraBorder, const char*>, 3> rawValueTable(RecordingCameraBorder) {
    return {{{RecordingCameraBorder::none, "none"},
             {RecordingCameraBorder::white, "white"},
             {RecordingCameraBorder::accent, "accent"}}};
}

// Corners of the recorded region for the camera bubble; the raw value is the digit of the
// key 1 to 4 that moves the bubble there.
enum class RecordingCameraCorner { topLeft = 1, topRight = 2, bottomLeft = 3, bottomRight = 4 };
constexpr std::array<RecordingCameraCorner, 4> allRecordingCameraCorners() {
    return {RecordingCameraCorner::topLeft, RecordingCameraCorner::topRight,
            RecordingCameraCorner::bottomLeft, RecordingCameraCorner::bottomRight};
}
constexpr std::optional<RecordingCameraCorner> recordingCameraCornerForRawValue(int raw) {
    if (raw < 1 || raw > 4)
        return std::nullopt;
    return static_cast<RecordingCameraCorner>(raw);
}

// The localization keys of the choices' titles, and their texts.
const char* titleKey(RecordingCameraShape shape);
const char* titleKey(RecordingCameraSizePreset preset);
const char* titleKey(RecordingCameraBackground background);
const char* titleKey(RecordingCameraQuality quality);
const char* titleKey(AudioRecordingQuality quality);
const char* titleKey(LiveAnnotationBackdrop backdrop);
const char* titleKey(RecordingCameraBorder border);
const char* titleKey(RecordingCameraCorner corner);
QString title(RecordingCameraShape shape);
QString title(RecordingCameraSizePreset preset);
QString title(RecordingCameraBackground background);
QString title(RecordingCameraQuality quality);
QString title(LiveAnnotationBackdrop backdrop);
QString localizedName(AudioRecordingQuality quality);
QString title(RecordingCameraBorder border);
QString title(RecordingCameraCorner corner);
